#include "windows/play/PlayWindow.h"

#include "cards/CardClass.h"
#include "cards/CardbackClass.h"
#include "cards/StackClass.h"
#include "engine/EngineGlobals.h"
#include "engine/GameClass.h"
#include "engine/GameDetailsClass.h"
#include "engine/GameFinderInterface.h"
#include "engine/TableClass.h"
#include "platform/CardSizes.h"
#include "platform/MainMenuBar.h"
#include "platform/MessageDialog.h"
#include "platform/Sound.h"
#include "platform/SystemInfo.h"
#include "platform/Termination.h"
#include "platform/WindowFunctions.h"
#include "platform/WindowGeometry.h"
#include "platform/WindowMenuItem.h"
#include "platform/WindowPlacement.h"
#include "store/GlobalPrefsClass.h"
#include "store/PrefKeys.h"
#include "store/StoreGlobals.h"
#include "store/StoreProblemText.h"
#include "store/WindowFramePrefs.h"
#include "windows/play/BackdropCanvas.h"
#include "windows/play/PaddedEditField.h"
#include "windows/play/PlayGameNumberWindow.h"
#include "windows/play/PlayWindowToolbarClass.h"
#include "windows/play/RulesSidebarTimerClass.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

namespace {

// Design values of the content area (780 x 520).
constexpr int kSidebarBottomGap = PlayWindow::kDesignHeight - 490; // the sidebar and the table end 30 above the bottom
constexpr int kStatusTextLeft = 20;
constexpr int kStatusTextTop = 498 - 489; // on the status bar
constexpr int kStatusTextRightGap = PlayWindow::kDesignWidth - 20 - 756;
constexpr int kStatusTextHeight = 14;
constexpr int kSmallSystemPixels = 11;
// The content area's minimum while no game is on the table.
constexpr int kSmallestContent = 64;
// How long a frame stands still before the window manager is taken to be
// done with it.
constexpr int kFrameSettleMs = 250;

const QColor kSidebarColor(0xD2, 0xD2, 0xD2);
const QColor kSidebarBorderColor(0x66, 0x66, 0x66);

const QString kSeparator = QStringLiteral("        "); // eight blanks
const QString kRedealToken = QStringLiteral("<REDEAL_TEXT>");

void SetItemEnabled(const MenuItemName& item, bool enabled)
{
    MainMenuBar::Instance()->SetItemEnabled(item, enabled);
}

bool StoredShowRulesSidebar()
{
    if (!Globals::gPrefsDatabase)
        return false;
    // One whose state cannot be read now starts shut.
    return PrefsDatabaseClass::PrefToBoolean(
        Globals::gPrefsDatabase->GetPref(QLatin1String(PrefKeys::kShowRulesSidebar)).ValueOr(QVariant()), false);
}

void StoreShowRulesSidebar(bool open)
{
    if (Globals::gPrefsDatabase)
        Globals::gPrefsDatabase->SetPref(QLatin1String(PrefKeys::kShowRulesSidebar), open);
}

} // namespace

// =============================================================================
// Construction
// =============================================================================

PlayWindow::PlayWindow()
{
    // The entry stands in the Window menu before the window is first
    // activated, named as the window is.
    mWindowMenuItem = std::make_shared<WindowMenuItem>(this);
    mWindowMenuItem->SetText(SystemInfo::ProgramName());
    if (MenuItem* windowMenu = MainMenuBar::Instance()->Child(MenuNames::kWindowMenu))
        windowMenu->Append(mWindowMenuItem);

    // The sidebar opens as the player last left it.
    mRulesSidebarOpen = StoredShowRulesSidebar();
    mUnmaximizeSettling.setSingleShot(true);
    mUnmaximizeSettling.setInterval(kFrameSettleMs);
    connect(&mUnmaximizeSettling, &QTimer::timeout, this, [this] { CheckRoomAfterUnmaximize(); });
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
    // The controls' Open events, then the window's (the table has run its
    // own in its constructor).
    RulesPaddedEditField_Open();
    PlayWindowToolbar_Open();
    Event_Open();
    AddMenuHandlers();
}

PlayWindow::~PlayWindow()
{
    // A window dropped without closing (a hidden one at quit) still leaves
    // the menu and the globals clean.
    if (mWindowMenuItem)
        mWindowMenuItem->RemoveFromMenu();
    mRulesSidebarTimer.reset();
    if (Globals::gTable && Globals::gTable == mTable)
        Globals::gTable = nullptr;
    if (Globals::gPlayWindow == this)
        Globals::gPlayWindow = nullptr;
}

PlayWindow* PlayWindow::Instance()
{
    return dynamic_cast<PlayWindow*>(Globals::gPlayWindow);
}

void PlayWindow::Layout()
{
    MainMenuBar::Instance()->InstallOn(this);
    setObjectName(QStringLiteral("PlayWindow"));
    // Until a game is on the table the window carries the program's name.
    setWindowTitle(SystemInfo::ProgramName());
}

void PlayWindow::CreateControls()
{
    _CreateControls0();
}

void PlayWindow::_CreateControls0()
{
    mContent = new QWidget(this);
    mContent->setObjectName(QStringLiteral("PlayWindowContent"));
    mContent->setMinimumSize(kSmallestContent, kSmallestContent);
    setCentralWidget(mContent);

    mToolbar = new PlayWindowToolbarClass(this);
    addToolBar(Qt::TopToolBarArea, mToolbar);
    connect(mToolbar, &QToolBar::actionTriggered, this, [this](QAction* item) { PlayWindowToolbar_Action(item); });

    // The window at its designed size before the table measures it.
    resize(kDesignWidth, kDesignHeight + TopExtra());
    mContent->setGeometry(0, TopExtra(), kDesignWidth, kDesignHeight);

    mRulesPaddedEditField = new PaddedEditField(mContent);
    mRulesPaddedEditField->setObjectName(QStringLiteral("RulesPaddedEditField"));
    mRulesPaddedEditField->setGeometry(520, 0, kSidebarWidth, 490);

    mStatusBarBgCanvas = new BackdropCanvas(mContent);
    mStatusBarBgCanvas->setObjectName(QStringLiteral("StatusBarBgCanvas"));
    mStatusBarBgCanvas->SetBackdrop(QStringLiteral("ui_statusbar_long"));
    mStatusBarBgCanvas->setGeometry(0, 489, kDesignWidth, kStatusBarHeight);

    mStatusText = new QLabel(mStatusBarBgCanvas);
    mStatusText->setObjectName(QStringLiteral("StatusText"));
    mStatusText->setTextFormat(Qt::PlainText);
    mStatusText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    mStatusText->setWordWrap(false);
    QFont small = QApplication::font();
    small.setPixelSize(kSmallSystemPixels);
    mStatusText->setFont(small);
    QPalette palette = mStatusText->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    mStatusText->setPalette(palette);
    mStatusText->setGeometry(kStatusTextLeft, kStatusTextTop, 756, kStatusTextHeight);

    // The table comes last, so that it lies in front of the sidebar, and
    // beside it when it is open.
    mTable = new TableClass(mContent);
    mTableGap = mRulesSidebarOpen ? kSidebarWidth : 0;
    mTable->setGeometry(0, 0, kDesignWidth - mTableGap, 490);
    // The status bar keeps its top row (its rule) in front of the table's
    // bottom row.
    mStatusBarBgCanvas->raise();

    mContent->installEventFilter(this);
    mTable->installEventFilter(this);
}

void PlayWindow::RulesPaddedEditField_Open()
{
    mRulesPaddedEditField->setVisible(mRulesSidebarOpen);
    mRulesPaddedEditField->SetBackgroundColor(kSidebarColor);
    mRulesPaddedEditField->SetPadding(15, 7, 12, 0);
    mRulesPaddedEditField->SetBorderLeftColor(kSidebarBorderColor);
}

void PlayWindow::PlayWindowToolbar_Open()
{
    if (mRulesSidebarOpen) {
        const QSignalBlocker blocker(mToolbar->RulesSidebarToolItem);
        mToolbar->RulesSidebarToolItem->setChecked(true);
    }
}

void PlayWindow::AddMenuHandlers()
{
    using namespace MenuNames;
    AddMenuHandler(kWindowMinimize, [this] { return _WindowMinimize_Action(); });
    AddMenuHandler(kEditUndo, [this] { return _EditUndo_Action(); });
    AddMenuHandler(kGameNew, [this] { return _GameNew_Action(); });
    AddMenuHandler(kGameRestart, [this] { return _GameRestart_Action(); });
    AddMenuHandler(kHelpGameRules, [this] { return _HelpGameRules_Action(); });
    AddMenuHandler(kViewStatistics, [this] { return _ViewStatistics_Action(); });
    AddMenuHandler(kViewSmallCards, [this] { return _ViewSmallCards_Action(); });
    AddMenuHandler(kViewMediumCards, [this] { return _ViewMediumCards_Action(); });
    AddMenuHandler(kViewLargeCards, [this] { return _ViewLargeCards_Action(); });
    AddMenuHandler(kGameCloseWindow, [this] { return _GameCloseWindow_Action(); });
    AddMenuHandler(kEditAutoPlay, [this] { return _EditAutoPlay_Action(); });
    AddMenuHandler(kGamePlayGameNumber, [this] { return _GamePlayGameNumber_Action(); });
}

// =============================================================================
// Window events
// =============================================================================

void PlayWindow::Event_Open()
{
    const WindowFrameKeys& keys = WindowFramePrefs::kPlayWindow;
    int left = 0, top = 0, width = kDesignWidth, height = kDesignHeight;
    bool unread = false;
    // Each part that has a stored value; one that cannot be read now keeps
    // the design's.
    const auto read = [&unread](const char* key, int& value) {
        const StoreRead<std::optional<int>> stored = WindowFramePrefs::ReadInteger(key);
        unread = unread || !stored.IsRead();
        const std::optional<int> number = stored.ValueOr(std::nullopt);
        if (number)
            value = *number;
        return number.has_value();
    };
    const bool hasLeft = read(keys.left, left);
    const bool hasTop = read(keys.top, top);
    read(keys.width, width);
    read(keys.height, height);
    const int extra = TopExtra();

    // Where a window without a stored position goes: centred in the main
    // screen's available area, the window manager's frame counted.
    if (!hasLeft || !hasTop) {
        const QRect centred =
            WindowGeometry::Centred(QSize(width, height + extra), WindowPlacement::WindowSystemMargins(this),
                                    WindowPlacement::MainScreen().available);
        if (!hasLeft)
            left = centred.left();
        if (!hasTop)
            top = centred.top() + extra;
    }
    // The whole window comes up inside the screen as it is now: a smaller
    // or removed monitor, or a screen lower than the design, leaves neither
    // the menu bar nor the status line out of reach.
    WindowPlacement::SetContentFrame(this, QRect(left, top, width, height));
    WindowPlacement::Track(this, WindowPlacement::Rule::KeepInside);
    mFrameTakenUnread.reset();
    if (unread)
        mFrameTakenUnread = Frame();

    mMinimized = false;
    mRulesSidebarTimer = std::make_unique<RulesSidebarTimerClass>();
}

void PlayWindow::Show()
{
    Platform::ShowWindow(this);
}

void PlayWindow::showEvent(QShowEvent* event)
{
    mEverShown = true;
    QMainWindow::showEvent(event);
}

void PlayWindow::closeEvent(QCloseEvent* event)
{
    if (mClosed) {
        event->accept();
        return;
    }
    if (!mCloseAllowed && Event_CancelClose(false)) {
        event->ignore();
        return;
    }
    Event_Close();
    event->accept();
}

void PlayWindow::Event_Close()
{
    mClosed = true;
    // A frame taken because the stored one could not be read is written
    // only once the player has changed it: the file may hold another.
    if (mEverShown && (!mFrameTakenUnread || *mFrameTakenUnread != Frame()))
        WindowFramePrefs::StoreRect(Frame(), WindowFramePrefs::kPlayWindow);
    if (mWindowMenuItem) {
        mWindowMenuItem->RemoveFromMenu();
        mWindowMenuItem.reset();
    }
    mRulesSidebarTimer.reset();
    if (Globals::gTable)
        Globals::gTable->InitializeStacks();
    // The game's clock stops with the window: nothing counts on behind it.
    StopClock();
    Globals::gTable = nullptr;
    if (Globals::gPlayWindow == this)
        Globals::gPlayWindow = nullptr;
}

void PlayWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            Event_Activate();
        else
            Event_Deactivate();
    } else if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        const bool was = change->oldState() & Qt::WindowMinimized;
        const bool now = windowState() & Qt::WindowMinimized;
        if (now && !was)
            Event_Minimize();
        else if (was && !now)
            Event_Restore();
        constexpr Qt::WindowStates kMaximized = Qt::WindowMaximized | Qt::WindowFullScreen;
        const bool wasMaximized = change->oldState() & kMaximized;
        const bool nowMaximized = windowState() & kMaximized;
        // Qt keeps the frame the window had before (the one the window
        // manager gives back) as its normal geometry while it is maximised.
        if (nowMaximized && !wasMaximized)
            mUnmaximizedFrame = normalGeometry().adjusted(0, TopExtra(), 0, 0);
        else if (wasMaximized && !nowMaximized && !now)
            Event_Unmaximize();
    }
}

void PlayWindow::Event_Activate()
{
    if (mWindowMenuItem && !mMinimized)
        mWindowMenuItem->SetChecked(true);
}

void PlayWindow::Event_Deactivate()
{
    if (mWindowMenuItem)
        mWindowMenuItem->SetChecked(false);
}

void PlayWindow::Event_Minimize()
{
    if (mWindowMenuItem)
        mWindowMenuItem->SetChecked(false);
    mMinimized = true;
    StopClock();
}

void PlayWindow::Event_Unmaximize()
{
    // The window manager has put the window back in its old frame (it tells
    // the new state once it has, under Openbox with the size but before
    // Qt knows the place, which is therefore taken from the frame kept):
    // cards made larger, another game or the sidebar opened meanwhile get
    // their room now, as if they had come in that frame. Queued, so that it
    // comes after what the window manager did.
    const QRect before = std::exchange(mUnmaximizedFrame, QRect());
    QMetaObject::invokeMethod(
        this,
        [this, before] {
            if (MakeRoomForTableFrom(before.isValid() ? before : Frame())) {
                // The window manager may still be busy putting the window
                // back (Openbox answers with its own frame after ours, and
                // the placement keeps that inside the screen): once the
                // frame has stood still, a frame other than the one asked
                // for is asked for again.
                mRoomAfterUnmaximize = Frame();
                mUnmaximizeSettling.start();
            }
        },
        Qt::QueuedConnection);
}

void PlayWindow::CheckRoomAfterUnmaximize()
{
    const QRect asked = std::exchange(mRoomAfterUnmaximize, QRect());
    if (!asked.isValid() || isMinimized() || isMaximized() || isFullScreen() || Frame() == asked)
        return;
    WindowPlacement::SetContentFrame(this, asked);
}

void PlayWindow::Event_Restore()
{
    mMinimized = false;
    // Only the clock of a game still in play runs on, and not while a sheet
    // about it waits for its answer.
    RunClockIfPlaying();
}

// =============================================================================
// Frame and layout
// =============================================================================

int PlayWindow::TopExtra() const
{
    // The menu bar and the toolbar, as the window's layout stacks them.
    return WindowPlacement::TopExtra(this);
}

QRect PlayWindow::Frame() const
{
    return WindowPlacement::ContentFrame(this);
}

void PlayWindow::SetFrame(const QRect& frame)
{
    const int extra = TopExtra();
    setGeometry(frame.x(), frame.y() - extra, frame.width(), frame.height() + extra);
}

int PlayWindow::ContentWidth() const
{
    return mContent->width();
}

int PlayWindow::ContentHeight() const
{
    return mContent->height();
}

int PlayWindow::TableWidth() const
{
    return mTable->width();
}

void PlayWindow::SetTableWidth(int width)
{
    width = std::max(0, width);
    mTableGap = ContentWidth() - width;
    mTable->resize(width, mTable->height());
}

QSize PlayWindow::NeededTableSize() const
{
    return TableSizeFor(true);
}

QSize PlayWindow::SmallestTableSize() const
{
    return TableSizeFor(false);
}

QSize PlayWindow::TableSizeFor(bool fannedInFull) const
{
    GameClass* game = CurrentGame();
    if (!game || !mTable)
        return QSize();
    game->SetStackPositions();
    const int cardWidth = mTable->GetCardWidth();
    const int cardHeight = mTable->GetCardHeight();
    int left = INT_MAX;
    int right = INT_MIN;
    int bottom = INT_MIN;
    for (const StackRef& stack : mTable->mStacks) {
        // Stacks kept off the table (cards set aside) lie at negative places.
        if (!stack || stack->mPosX < 0 || stack->mPosY < 0)
            continue;
        // The pile with its fan at full steps, as it lies when there is room,
        // or closed up from top to bottom as far as a short table closes it
        // (StackClass::FitFanSteps: 2 pixels a card).
        StackClass::FanSteps steps = stack->GetFanSteps(cardWidth, cardHeight);
        if (!fannedInFull) {
            steps.upY = std::min(steps.upY, 2);
            steps.downY = std::min(steps.downY, 2);
        }
        int x = stack->mPosX;
        int y = stack->mPosY;
        for (const CardClass* card = stack->mBottomCard.get(); card && card->mNextCard; card = card->mNextCard.get()) {
            x += card->mFace == 1 ? steps.upX : steps.downX;
            y += card->mFace == 1 ? steps.upY : steps.downY;
        }
        left = std::min(left, stack->mPosX);
        right = std::max(right, x + cardWidth);
        bottom = std::max(bottom, y + cardHeight);
    }
    if (left > right)
        return QSize();
    constexpr int kMargin = 5; // the layouts keep stacks this far from the edges
    // Below, the room the fan's fit keeps under a column's top card: a table
    // of this height shows every column at the steps counted.
    return QSize(right - left + 2 * kMargin, bottom + StackClass::kFitMargin);
}

void PlayWindow::MakeRoomForTable()
{
    MakeRoomForTableFrom(Frame());
}

bool PlayWindow::MakeRoomForTableFrom(const QRect& frame)
{
    if (!mTable || isMinimized() || isMaximized() || isFullScreen())
        return false;
    const QSize needed = NeededTableSize();
    if (needed.isEmpty())
        return false;
    const bool sidebar = mRulesPaddedEditField->isVisibleTo(this);
    const int wantedWidth = needed.width() + (sidebar ? kSidebarWidth : 0);
    const int wantedHeight = needed.height() + kSidebarBottomGap;
    if (frame.width() >= wantedWidth && frame.height() >= wantedHeight)
        return false;
    // Larger, as far as the screen allows (with the window manager's frame
    // around it); moved left or up when an edge would leave the screen.
    WindowPlacement::SetContentFrame(this, QRect(frame.topLeft(), QSize(std::max(frame.width(), wantedWidth),
                                                                        std::max(frame.height(), wantedHeight))));
    return true;
}

void PlayWindow::UpdateMinimumSize()
{
    QSize minimum(kSmallestContent, kSmallestContent);
    const QSize table = SmallestTableSize();
    if (!table.isEmpty()) {
        minimum = minimum.expandedTo(
            QSize(table.width() + (mRulesSidebarOpen ? kSidebarWidth : 0), table.height() + kSidebarBottomGap));
        // Never more than the screen holds: the whole window, with the
        // window manager's frame, the menu bar and the toolbar, fits its
        // work area (a game too wide for the screen keeps what fits). The
        // frame counted is the one around the window in its normal state,
        // which a maximised window (with no borders) gets back.
        QMargins margins = WindowPlacement::WindowSystemMargins(this);
        if (isMaximized() || isFullScreen())
            margins = mNormalFrameMargins.value_or(margins);
        else
            mNormalFrameMargins = margins;
        const QRect area = WindowPlacement::AvailableAreaFor(geometry().marginsAdded(margins));
        if (!area.isEmpty())
            minimum = minimum.boundedTo(QSize(area.width() - margins.left() - margins.right(),
                                              area.height() - margins.top() - margins.bottom() - TopExtra())
                                            .expandedTo(QSize(kSmallestContent, kSmallestContent)));
    }
    // The content's minimum is the window's, with the menu bar and the
    // toolbar above it: the layout passes it on at once (and with it the
    // window manager's hints).
    if (mContent->minimumSize() == minimum)
        return;
    mContent->setMinimumSize(minimum);
    if (QLayout* windowLayout = layout())
        windowLayout->activate();
}

void PlayWindow::FitWindowToGame()
{
    MakeRoomForTable();
    UpdateMinimumSize();
    // A window the screen holds no wider keeps its size: the sidebar fits
    // itself to the new piles here.
    LayoutContent(mContent->size());
}

int PlayWindow::SidebarWidthFor(int contentWidth) const
{
    const QSize table = SmallestTableSize();
    if (table.isEmpty())
        return kSidebarWidth;
    return std::clamp(contentWidth - table.width(), kNarrowestSidebarWidth, kSidebarWidth);
}

void PlayWindow::LayoutContent(const QSize& size)
{
    const int w = size.width();
    const int h = size.height();
    const int sidebarWidth = SidebarWidthFor(w);
    // A table that stands beside the open sidebar stays beside it at the
    // sidebar's new width; a slide goes on from where it is to that width.
    const bool sliding = mRulesSidebarTimer && mRulesSidebarTimer->isActive();
    if (mRulesSidebarOpen && !sliding && mTableGap == mRulesPaddedEditField->width())
        mTableGap = sidebarWidth;
    const int upperHeight = std::max(0, h - kSidebarBottomGap);
    mRulesPaddedEditField->setGeometry(w - sidebarWidth, 0, sidebarWidth, upperHeight);
    mStatusBarBgCanvas->setGeometry(0, h - kStatusBarHeight, w, kStatusBarHeight);
    mStatusText->setGeometry(kStatusTextLeft, kStatusTextTop, std::max(0, w - kStatusTextLeft - kStatusTextRightGap),
                             kStatusTextHeight);
    // The table keeps its distance to the right edge: the sidebar's width
    // while it is open, none while it is shut, the slide's width during a
    // slide; never less than no width at all.
    mTable->setGeometry(0, 0, std::max(0, w - mTableGap), upperHeight);
}

bool PlayWindow::event(QEvent* event)
{
    // The frame asked for after an un-maximise is looked at again once the
    // frame has stopped changing.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && mRoomAfterUnmaximize.isValid())
        mUnmaximizeSettling.start();
    return QMainWindow::event(event);
}

bool PlayWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mContent && event->type() == QEvent::Resize) {
        LayoutContent(static_cast<QResizeEvent*>(event)->size());
    } else if (watched == mTable) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Leave:
            // After the table has handled the event.
            QMetaObject::invokeMethod(
                this,
                [self = QPointer<PlayWindow>(this)] {
                    if (self)
                        self->UpdateToolbarForClickLock();
                },
                Qt::QueuedConnection);
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QWidget* PlayWindow::StatusBarBgCanvas() const
{
    return mStatusBarBgCanvas;
}

// =============================================================================
// Games and click lock
// =============================================================================

GameClass* PlayWindow::CurrentGame() const
{
    return mTable ? mTable->mCurrentGame.get() : nullptr;
}

bool PlayWindow::ClickLockCycle() const
{
    return mTable && mTable->CheckForClickLockCycle();
}

void PlayWindow::UpdateToolbarForClickLock()
{
    // The whole bar goes grey while cards wait for their second click; the
    // buttons keep their own enabled states for afterwards.
    if (mToolbar)
        mToolbar->setEnabled(!ClickLockCycle());
}

// =============================================================================
// Menu commands
// =============================================================================

bool PlayWindow::_WindowMinimize_Action()
{
    showMinimized();
    mMinimized = true;
    if (mWindowMenuItem)
        mWindowMenuItem->SetChecked(false);
    StopClock();
    return false;
}

bool PlayWindow::_EditUndo_Action()
{
    if (CurrentGame())
        mTable->GameUndo();
    return false;
}

bool PlayWindow::_GameNew_Action()
{
    if (GameClass* game = CurrentGame())
        mTable->NewGame(QString(game->mName), 0);
    return false;
}

bool PlayWindow::_GameRestart_Action()
{
    if (CurrentGame())
        mTable->GameRestart();
    return false;
}

bool PlayWindow::_HelpGameRules_Action()
{
    ToggleRulesDrawer();
    return false;
}

bool PlayWindow::_ViewStatistics_Action()
{
    const QString name = CurrentGame() ? CurrentGame()->mName : QString();
    Globals::ShowGameFinderWindow(1);
    if (Globals::gGameFinderWindow && !name.isEmpty())
        Globals::gGameFinderWindow->SelectGame(name);
    return false;
}

bool PlayWindow::_ViewSmallCards_Action()
{
    ChangeCardSize(1);
    return false;
}

bool PlayWindow::_ViewMediumCards_Action()
{
    ChangeCardSize(2);
    return false;
}

bool PlayWindow::_ViewLargeCards_Action()
{
    ChangeCardSize(3);
    return false;
}

bool PlayWindow::_GameCloseWindow_Action()
{
    close();
    return false;
}

bool PlayWindow::_EditAutoPlay_Action()
{
    if (CurrentGame())
        mTable->GameAutoPlay();
    return false;
}

bool PlayWindow::_GamePlayGameNumber_Action()
{
    if (!CurrentGame())
        return false;
    if (ClickLockCycle()) {
        Platform::Beep();
        return false;
    }
    QPointer<PlayWindow> self(this);
    QPointer<PlayGameNumberWindow> sheet = PlayGameNumberWindow::Instance(this);
    int result = QDialog::Rejected;
    {
        // The sheet holds the window as the questions about the game do:
        // nothing starts or changes a game on it, and the clock stands,
        // until the sheet is answered.
        const SheetUp up(this);
        const Platform::AnswerWait wait;
        result = sheet->exec();
    }
    const int number = sheet ? sheet->Number() : 0;
    delete sheet.data();
    if (!self)
        return false;
    // The sheet is closed before the deal starts, so that the table's own
    // sheets show on the window afterwards.
    if (result == QDialog::Accepted && number > 0) {
        if (GameClass* game = CurrentGame())
            mTable->NewGame(QString(game->mName), number);
    }
    return false;
}

void PlayWindow::Event_EnableMenuItems()
{
    if (mMinimized)
        return;
    GameClass* game = CurrentGame();

    using namespace MenuNames;
    SetItemEnabled(kEditUndo, game && !game->mUndo.empty());
    SetItemEnabled(kEditAutoPlay, game && !game->mWon && game->mGameDetails && game->mGameDetails->mUsesAutoplay);
    SetItemEnabled(kGameRestart, game && !game->mWon);
    SetItemEnabled(kWindowMinimize, true);
    SetItemEnabled(kHelpGameRules, true);
    if (!game) {
        // Nothing to play on yet: the game commands would do nothing.
        SetItemEnabled(kGameNew, false);
        SetItemEnabled(kGamePlayGameNumber, false);
        for (const MenuItemName& item : kCardSizeItems)
            SetItemEnabled(item, false);
    }

    if (ClickLockCycle()) {
        // Cards are held: every command but Quit would act on a table in
        // mid-move (a new deal by number would pull the held cards away).
        for (const MenuItemName& item : kAllItems) {
            if (item.item != kFileQuit.item)
                SetItemEnabled(item, false);
        }
    }
    UpdateToolbarForClickLock();
}

// =============================================================================
// Sheets about the game: the guard, the questions and notices
// =============================================================================

namespace {

const QString kCancelText = QStringLiteral("Cancel");
const QString kLoseText = QStringLiteral("Lose");
const QString kDontSaveText = QStringLiteral("Don't Save");
const QString kNotSavedLost = QStringLiteral("If you don't save, the current game will be lost.");

// A notice with one button.
Platform::MessageDialog Notice(Platform::MessageIcon icon, const QString& message, const QString& explanation,
                               const QString& actionText = QStringLiteral("OK"))
{
    Platform::MessageDialog dialog;
    dialog.icon = icon;
    dialog.message = message;
    dialog.explanation = explanation;
    dialog.actionText = actionText;
    return dialog;
}

// A question about the game in progress, answered with the action, the
// alternate (when given) or Cancel.
Platform::MessageDialog GameQuestion(const QString& message, const QString& explanation, const QString& actionText,
                                     const QString& alternateText = QString())
{
    Platform::MessageDialog dialog;
    dialog.icon = Platform::MessageIcon::Question;
    dialog.message = message;
    dialog.explanation = explanation;
    dialog.actionText = actionText;
    dialog.alternateText = alternateText;
    dialog.cancelText = kCancelText;
    return dialog;
}

// The question after a failed save of the game named game. When trying again
// can help: "Try Again" (the action), the alternate (which gives the game up:
// "Lose" when the window closes, "Don't Save" before another game) and
// "Cancel" (keeps the game, the default). Else the action gives the game up,
// and Cancel keeps it. consequence says what giving it up does.
Platform::MessageDialog SaveFailedSheet(const QString& game, const StoreReport& why, const QString& alternateText,
                                        const QString& consequence)
{
    Platform::MessageDialog dialog;
    dialog.icon = Platform::MessageIcon::Caution;
    dialog.message = QStringLiteral("Your game of ") + game + QStringLiteral(" could not be saved.");
    QStringList parts = {StoreProblemText::Cause(why)};
    if (const QString remedy = StoreProblemText::Remedy(why); !remedy.isEmpty())
        parts << remedy;
    parts << consequence;
    dialog.explanation = parts.join(QLatin1Char(' '));
    if (why.canRetry) {
        dialog.actionText = QStringLiteral("Try Again");
        dialog.alternateText = alternateText;
    } else {
        dialog.actionText = alternateText;
    }
    dialog.cancelText = kCancelText;
    // Giving the game up cannot be undone: Return keeps it.
    dialog.cancelIsDefault = true;
    return dialog;
}

} // namespace

PlayWindow::SheetUp::SheetUp(PlayWindow* window) : mWindow(window)
{
    ++mWindow->mSheetsUp;
    mWindow->StopClock();
}

PlayWindow::SheetUp::~SheetUp()
{
    // The window may have gone while the sheet waited.
    if (!mWindow || --mWindow->mSheetsUp > 0)
        return;
    mWindow->RunClockIfPlaying();
}

bool PlayWindow::SheetIsUp() const
{
    return mSheetsUp > 0;
}

void PlayWindow::StopClock()
{
    if (GameClass* game = CurrentGame(); game && game->mTimer)
        game->mTimer->Pause();
}

void PlayWindow::RunClockIfPlaying()
{
    // The clock counts time played: not while a sheet waits for the player,
    // the window is minimised or closed, nor before the first move or after
    // the win.
    if (mSheetsUp > 0 || mMinimized || mClosed)
        return;
    if (GameClass* game = CurrentGame(); game && game->IsInProgress() && game->mTimer)
        game->mTimer->Resume();
}

Platform::MessageAnswer PlayWindow::ShowSheet(const Platform::MessageDialog& dialog)
{
    const SheetUp up(this);
    return Platform::ShowMessageDialog(this, dialog);
}

std::optional<Platform::MessageAnswer> PlayWindow::AskAboutGame(GameClass* game, const Platform::MessageDialog& dialog)
{
    QPointer<PlayWindow> self(this);
    const Platform::MessageAnswer answer = ShowSheet(dialog);
    if (!self || CurrentGame() != game)
        return std::nullopt;
    return answer;
}

bool PlayWindow::AskToRestart()
{
    return ShowSheet(GameQuestion(QStringLiteral("Restart this game from the beginning?"),
                                  QStringLiteral("The current game will not count as a loss."),
                                  QStringLiteral("Restart")))
           == Platform::MessageAnswer::Action;
}

void PlayWindow::TellNoSuchGame(const QString& name)
{
    ShowSheet(
        Notice(Platform::MessageIcon::Caution, QStringLiteral("There is no game named \"%1\".").arg(name), QString()));
}

void PlayWindow::AnnounceWin(const QString& name, int wins)
{
    ShowSheet(Notice(Platform::MessageIcon::Note, QStringLiteral("You won ") + name + QStringLiteral("!"),
                     wins == 1 ? QStringLiteral("Congratulations! This is your first win.")
                               : QStringLiteral("You have won this game ") + QString::number(wins)
                                     + QStringLiteral(" times.")));
}

void PlayWindow::TellSavedGameUnrestorable(const QString& name)
{
    ShowSheet(Notice(Platform::MessageIcon::Caution,
                     QStringLiteral("The saved game of ") + name + QStringLiteral(" could not be restored."),
                     QStringLiteral("It was damaged and has been removed. A new game will be dealt.")));
}

void PlayWindow::TellSavedGameLoaded(const QString& name, bool winnable, const QDateTime& savedAt)
{
    const QLocale locale;
    const QDateTime when = savedAt.isValid() ? savedAt : QDateTime::currentDateTime();
    ShowSheet(Notice(
        Platform::MessageIcon::Note,
        (winnable ? QStringLiteral("Loaded a winnable saved game of ") : QStringLiteral("Loaded a saved game of "))
            + name + QStringLiteral("."),
        QStringLiteral("Last played on ") + locale.toString(when.date(), QLocale::LongFormat) + QStringLiteral(" at ")
            + locale.toString(when.time(), QLocale::ShortFormat) + QStringLiteral("."),
        QStringLiteral("Play")));
}

void PlayWindow::ShowNotice(const QString& message, const QString& explanation)
{
    ShowSheet(Notice(Platform::MessageIcon::Note, message, explanation));
}

// =============================================================================
// Settling the game in progress: closing and a new game
// =============================================================================

PlayWindow::Settled PlayWindow::SettleAsSaveGamesSays(GameClass* game, const SettleTexts& texts)
{
    const SaveGames saveGames = Globals::gPrefs ? Globals::gPrefs->GetSaveGames() : GlobalPrefsClass::kDefaultSaveGames;
    if (saveGames == SaveGames::Never) {
        mTable->RecordGameAsLost();
        return Settled::Lost;
    }
    // The session is ending: nobody can answer a question now, so the game
    // is saved rather than lost, as far as the file takes it in the time
    // left.
    if (Platform::SessionEnding()) {
        StoreReport why;
        if (!mTable->SaveGame(&why))
            qWarning("Quintell: the game of %s was not saved: %s", qUtf8Printable(game->mName),
                     qUtf8Printable(StoreProblemText::Cause(why)));
        return Settled::Saved;
    }
    if (saveGames == SaveGames::Ask) {
        const std::optional<Platform::MessageAnswer> answer =
            AskAboutGame(game, GameQuestion(texts.question, kNotSavedLost, QStringLiteral("Save"), texts.giveUp));
        if (!answer)
            return Settled::Gone;
        if (*answer == Platform::MessageAnswer::Cancel)
            return Settled::Kept;
        if (*answer == Platform::MessageAnswer::Alternate) {
            mTable->RecordGameAsLost();
            return Settled::Lost;
        }
    }
    // "Always" saves without asking; a save the file did not take asks why
    // it failed and what to do, so the game is never dropped unsaved.
    return SaveOrAsk(game, texts);
}

PlayWindow::Settled PlayWindow::SaveOrAsk(GameClass* game, const SettleTexts& texts)
{
    StoreReport why;
    while (!mTable->SaveGame(&why)) {
        // Not in the file: the player hears why and chooses; the game is
        // never dropped unasked.
        const std::optional<Platform::MessageAnswer> answer =
            AskAboutGame(game, SaveFailedSheet(game->mName, why, texts.giveUp, texts.consequence));
        if (!answer)
            return Settled::Gone;
        // A logout that answered the sheet saves the game itself, as far as
        // the file lets it.
        if (Platform::SessionEnding() || *answer == Platform::MessageAnswer::Cancel)
            return Settled::Kept;
        if (*answer == Platform::MessageAnswer::Alternate || !why.canRetry) {
            mTable->RecordGameAsLost();
            return Settled::Lost;
        }
    }
    return Settled::Saved;
}

bool PlayWindow::Event_CancelClose(bool /*appQuitting*/)
{
    // A sheet of this window is waiting for its answer: the code that shows
    // it still runs on the table, which must stay. At a logout the window
    // never refuses: a sheet that did not go away when the quit answered it
    // (a loop that is not ours) leaves the game as it is, and it is saved.
    if (!Platform::SessionEnding() && SheetIsUp()) {
        Platform::Beep();
        Show();
        return true;
    }
    GameClass* game = CurrentGame();
    if (!game || !game->IsInProgress())
        return false;
    // The clock stands while the game is settled: neither the questions nor
    // a wait for the file count as time played.
    const SheetUp up(this);

    // The size the game is played at, as the program restates it: the
    // player's choice was stored when it was made, so nothing waits here.
    if (Globals::gPrefsDatabase) {
        GameDetailsClass details;
        details.SetGameDetails(game->mName);
        Globals::gPrefsDatabase->RestateCardSize(game->mName, mTable->mCardSize, details.mDefaultCardSize);
    }

    const Settled settled = SettleAsSaveGamesSays(
        game, {QStringLiteral("Do you want to save ") + game->mName + QStringLiteral(" before closing?"), kLoseText,
               QStringLiteral("If you close the window without saving, the current game will be lost.")});
    return settled == Settled::Kept;
}

bool PlayWindow::SettleGameForNewGame(const QString& name)
{
    GameClass* current = CurrentGame();
    if (!current || !current->IsInProgress())
        return true;
    const SheetUp up(this);
    const QString kept = current->mName;

    // The same game again: confirmed (as the preferences say), then lost.
    if (name == kept) {
        if (!Globals::gPrefs || Globals::gPrefs->GetConfirmNewGame()) {
            const std::optional<Platform::MessageAnswer> answer = AskAboutGame(
                current, GameQuestion(QStringLiteral("Are you sure you want to play a new game of ") + name
                                          + QStringLiteral("?"),
                                      QStringLiteral("The current game will be lost."), QStringLiteral("Play")));
            if (answer != Platform::MessageAnswer::Action)
                return false;
        }
        mTable->RecordGameAsLost();
        return true;
    }

    // Another game: saved, lost or asked about, as "Save games" says. The
    // save goes before the new game; a game kept keeps the table.
    const Settled settled = SettleAsSaveGamesSays(
        current,
        {QStringLiteral("Do you want to save ") + kept + QStringLiteral(" before starting a different game?"),
         kDontSaveText,
         QStringLiteral("If you start ") + name + QStringLiteral(" without saving, the current game will be lost.")});
    return settled == Settled::Saved || settled == Settled::Lost;
}

// =============================================================================
// Status interface
// =============================================================================

void PlayWindow::SetTitle(const QString& title)
{
    setWindowTitle(title);
    if (mWindowMenuItem)
        mWindowMenuItem->SetText(title);
    // The table titles the window once a new game is laid out (and again
    // after every undo, which must not resize the window).
    GameClass* game = CurrentGame();
    const QString dealt = game ? game->mName + QLatin1Char('#') + QString::number(game->mGameNumber) : QString();
    if (game && (game != mRoomMadeFor || dealt != mRoomMadeForDeal)) {
        mRoomMadeFor = game;
        mRoomMadeForDeal = dealt;
        FitWindowToGame();
    }
}

void PlayWindow::SetMovesText(const QString& text)
{
    const QString part = QStringLiteral("Moves: ") + text;
    if (part == mMovesText)
        return;
    mMovesText = part;
    ResetStatusText();
}

void PlayWindow::SetScoreText(const QString& text)
{
    const QString part = QStringLiteral("Score: ") + text;
    if (part == mScoreText)
        return;
    mScoreText = part;
    ResetStatusText();
}

void PlayWindow::SetTimerText(const QString& text)
{
    const QString part = QStringLiteral("Time: ") + text;
    if (part == mTimerText)
        return;
    mTimerText = part;
    ResetStatusText();
}

void PlayWindow::SetStockText(const QString& text)
{
    // No count, no part: a game without a stock shows no "Stock: ".
    const QString part = text.isEmpty() ? QString() : QStringLiteral("Stock: ") + text;
    if (part == mStockText)
        return;
    mStockText = part;
    ResetStatusText();
}

void PlayWindow::SetStackText(const QString& text)
{
    if (text == mStackText)
        return;
    QString shown = text;
    if (const qsizetype at = shown.indexOf(kRedealToken); at >= 0) {
        GameClass* game = CurrentGame();
        shown.replace(at, kRedealToken.size(), QString::number(game ? game->GetNumRedealsLeft() : 0));
    }
    mStackText = shown;
    ResetStatusText();
}

void PlayWindow::ResetStatusText()
{
    GlobalPrefsClass* prefs = Globals::gPrefs.get();
    QString line;
    if (!prefs || prefs->GetShowMoves())
        line += mMovesText + kSeparator;
    if (!prefs || prefs->GetShowScore())
        line += mScoreText + kSeparator;
    if (!prefs || prefs->GetShowTimer())
        line += mTimerText + kSeparator;
    if (!mStockText.isEmpty())
        line += mStockText + kSeparator;
    line += mStackText;
    if (line == mStatusString)
        return;
    mStatusText->setText(line);
    mStatusText->repaint();
    mStatusString = line;
}

QAction* PlayWindow::GetToolbarButton(const QString& name)
{
    return mToolbar ? mToolbar->Item(name) : nullptr;
}

void PlayWindow::EnableUndoButton()
{
    mToolbar->UndoToolItem->setEnabled(true);
}

void PlayWindow::DisableUndoButton()
{
    mToolbar->UndoToolItem->setEnabled(false);
}

void PlayWindow::SetAutoPlayEnabled(bool enabled)
{
    mToolbar->AutoPlayToolItem->setEnabled(enabled);
}

void PlayWindow::SetGameButtonsEnabled(bool enabled)
{
    for (QAction* button : {mToolbar->NewGameToolItem, mToolbar->CardsSmallToolItem, mToolbar->CardsMediumToolItem,
                            mToolbar->CardsLargeToolItem})
        button->setEnabled(enabled);
}

void PlayWindow::MarkCardSize(int size)
{
    // The menus are every window's: the marks show wherever they do.
    for (int code = CardSizes::kSmall; code <= CardSizes::kLarge; ++code)
        MainMenuBar::Instance()->SetItemChecked(MenuNames::kCardSizeItems[code - CardSizes::kSmall], code == size);
}

void PlayWindow::SetRulesText(const QString& styledText)
{
    if (mRulesPaddedEditField)
        mRulesPaddedEditField->SetStyledText(styledText);
}

// =============================================================================
// Preferences that apply at once
// =============================================================================

namespace {

void Redraw(TableClass* table)
{
    // A full paint: laid out, the stacks and a held run drawn again.
    if (table->isVisible())
        table->repaint();
    else
        table->Draw(false);
}

} // namespace

void PlayWindow::ApplyTableColor(const QColor& color)
{
    if (!mTable)
        return;
    mTable->SetBackgroundColor(color);
    Redraw(mTable);
}

void PlayWindow::ApplyCardBack(int back)
{
    if (!mTable || !mTable->mCardback)
        return;
    mTable->mCardback->ChangeCardback(back);
    Redraw(mTable);
}

void PlayWindow::ApplyScoreDisplay()
{
    if (GameClass* game = CurrentGame(); game && game->mScore)
        game->mScore->UpdateDisplay();
}

void PlayWindow::ApplyClickLock()
{
    if (mTable)
        mTable->ClickLockPreferenceChanged();
    UpdateToolbarForClickLock();
}

// =============================================================================
// Toolbar and rules sidebar
// =============================================================================

void PlayWindow::PlayWindowToolbar_Action(QAction* item)
{
    if (!item)
        return;
    if (ClickLockCycle()) {
        // Cards wait for their second click: nothing may pull them away.
        Platform::Beep();
        const QSignalBlocker blocker(mToolbar->RulesSidebarToolItem);
        mToolbar->RulesSidebarToolItem->setChecked(mRulesPaddedEditField->isVisible());
        return;
    }
    GameClass* game = CurrentGame();
    if (item == mToolbar->GameFinderToolItem) {
        Globals::ShowGameFinderWindow(-1);
    } else if (item == mToolbar->NewGameToolItem) {
        if (game)
            mTable->NewGame(QString(game->mName), 0);
    } else if (item == mToolbar->CardsSmallToolItem) {
        ChangeCardSize(1);
    } else if (item == mToolbar->CardsMediumToolItem) {
        ChangeCardSize(2);
    } else if (item == mToolbar->CardsLargeToolItem) {
        ChangeCardSize(3);
    } else if (item == mToolbar->UndoToolItem) {
        if (game)
            mTable->GameUndo();
    } else if (item == mToolbar->AutoPlayToolItem) {
        // No help tag pops up over the cards while they move.
        QPointer<QAction> button(item);
        const QString helpTag = item->toolTip();
        item->setToolTip(QString());
        if (game)
            mTable->GameAutoPlay();
        if (button)
            button->setToolTip(helpTag);
    } else if (item == mToolbar->RulesSidebarToolItem) {
        ToggleRulesDrawer();
    }
}

void PlayWindow::ToggleRulesDrawer()
{
    if (mRulesPaddedEditField->isVisibleTo(this))
        HideRulesDrawer();
    else
        ShowRulesDrawer();
}

void PlayWindow::ChangeCardSize(int size)
{
    if (!CurrentGame())
        return;
    mTable->ChangeCardSize(size);
    FitWindowToGame();
    // Another pile may lie under the pointer now.
    mTable->ShowStackHelpUnderPointer();
}

void PlayWindow::ShowRulesDrawer()
{
    mRulesSidebarOpen = true;
    mRulesPaddedEditField->setVisible(true);
    // The table keeps the room its game needs beside the sidebar: the
    // window grows, and the sidebar takes its width in the room there is.
    FitWindowToGame();
    StoreShowRulesSidebar(true);
    {
        const QSignalBlocker blocker(mToolbar->RulesSidebarToolItem);
        mToolbar->RulesSidebarToolItem->setChecked(true);
    }
    if (mRulesSidebarTimer)
        mRulesSidebarTimer->Start();
}

void PlayWindow::HideRulesDrawer()
{
    mRulesSidebarOpen = false;
    // The window may be made narrower at once; the table widens as the
    // sidebar slides shut.
    UpdateMinimumSize();
    StoreShowRulesSidebar(false);
    {
        const QSignalBlocker blocker(mToolbar->RulesSidebarToolItem);
        mToolbar->RulesSidebarToolItem->setChecked(false);
    }
    if (mRulesSidebarTimer)
        mRulesSidebarTimer->Start();
}

#include "windows/play/PlayWindow.h"

#include "cards/CardClass.h"
#include "cards/CardbackClass.h"
#include "cards/StackClass.h"
#include "engine/EngineGlobals.h"
#include "engine/GameClass.h"
#include "engine/GameDetailsClass.h"
#include "engine/GameFinderInterface.h"
#include "store/StoreProblemText.h"
#include "engine/TableClass.h"
#include "platform/MainMenuBar.h"
#include "platform/MessageDialog.h"
#include "platform/Mouse.h"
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
#include <optional>
#include <climits>

namespace {

// Design values of the content area (780 x 520).
constexpr int kSidebarBottomGap = PlayWindow::kDesignHeight - 490;  // the sidebar and the table end 30 above the bottom
constexpr int kStatusTextLeft = 20;
constexpr int kStatusTextTop = 498 - 489;  // on the status bar
constexpr int kStatusTextRightGap = PlayWindow::kDesignWidth - 20 - 756;
constexpr int kStatusTextHeight = 14;
constexpr int kSmallSystemPixels = 11;

const QColor kSidebarColor(0xD2, 0xD2, 0xD2);
const QColor kSidebarBorderColor(0x66, 0x66, 0x66);

const QString kSeparator = QStringLiteral("        ");  // eight blanks
const QString kRedealToken = QStringLiteral("<REDEAL_TEXT>");

void SetItemEnabled(const char* menu, const char* item, bool enabled)
{
    if (MenuItem* found = MainMenuBar::Instance()->FindItem(QLatin1String(menu), QLatin1String(item)))
        found->SetEnabled(enabled);
}

bool ShowRulesSidebarPref()
{
    if (!Globals::gPrefsDatabase)
        return false;
    return PrefsDatabaseClass::PrefToBoolean(
        Globals::gPrefsDatabase->GetPref(QLatin1String(PrefKeys::kShowRulesSidebar)), false);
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
    if (MenuItem* windowMenu = MainMenuBar::Instance()->Child(QStringLiteral("WindowMenu")))
        windowMenu->Append(mWindowMenuItem);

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
    mContent->setMinimumSize(64, 64);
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

    // The table comes last, so that it lies in front of the sidebar. Its
    // own Open event sizes it beside the sidebar when the sidebar is shown.
    mTable = new TableClass(mContent);
    mTable->setGeometry(0, 0, mTable->width(), 490);
    mTableGap = kDesignWidth - mTable->width();
    // The status bar keeps its top row (its rule) in front of the table's
    // bottom row.
    mStatusBarBgCanvas->raise();

    mContent->installEventFilter(this);
    mTable->installEventFilter(this);
}

void PlayWindow::RulesPaddedEditField_Open()
{
    mRulesPaddedEditField->setVisible(ShowRulesSidebarPref());
    mRulesPaddedEditField->SetBackgroundColor(kSidebarColor);
    mRulesPaddedEditField->SetPadding(15, 7, 12, 0);
    mRulesPaddedEditField->SetBorderLeftColor(kSidebarBorderColor);
}

void PlayWindow::PlayWindowToolbar_Open()
{
    if (ShowRulesSidebarPref()) {
        const QSignalBlocker blocker(mToolbar->RulesSidebarToolItem);
        mToolbar->RulesSidebarToolItem->setChecked(true);
    }
}

void PlayWindow::AddMenuHandlers()
{
    AddMenuHandler(QStringLiteral("WindowMinimize"), [this] { return _WindowMinimize_Action(); });
    AddMenuHandler(QStringLiteral("EditUndo"), [this] { return _EditUndo_Action(); });
    AddMenuHandler(QStringLiteral("GameNew"), [this] { return _GameNew_Action(); });
    AddMenuHandler(QStringLiteral("GameRestart"), [this] { return _GameRestart_Action(); });
    AddMenuHandler(QStringLiteral("HelpGameRules"), [this] { return _HelpGameRules_Action(); });
    AddMenuHandler(QStringLiteral("ViewStatistics"), [this] { return _ViewStatistics_Action(); });
    AddMenuHandler(QStringLiteral("ViewSmallCards"), [this] { return _ViewSmallCards_Action(); });
    AddMenuHandler(QStringLiteral("ViewMediumCards"), [this] { return _ViewMediumCards_Action(); });
    AddMenuHandler(QStringLiteral("ViewLargeCards"), [this] { return _ViewLargeCards_Action(); });
    AddMenuHandler(QStringLiteral("GameCloseWindow"), [this] { return _GameCloseWindow_Action(); });
    AddMenuHandler(QStringLiteral("EditAutoPlay"), [this] { return _EditAutoPlay_Action(); });
    AddMenuHandler(QStringLiteral("GamePlayGameNumber"), [this] { return _GamePlayGameNumber_Action(); });
}

// =============================================================================
// Window events
// =============================================================================

void PlayWindow::Event_Open()
{
    const WindowFrameKeys& keys = WindowFramePrefs::kPlayWindow;
    int left = 0, top = 0, width = kDesignWidth, height = kDesignHeight;
    const bool hasLeft = WindowFramePrefs::ReadInteger(keys.left, left);
    const bool hasTop = WindowFramePrefs::ReadInteger(keys.top, top);
    WindowFramePrefs::ReadInteger(keys.width, width);
    WindowFramePrefs::ReadInteger(keys.height, height);
    const int extra = TopExtra();

    // Where a window without a stored position goes: centred in the main
    // screen's available area, the window manager's frame counted.
    if (!hasLeft || !hasTop) {
        const QRect centred = WindowGeometry::Centred(QSize(width, height + extra),
                                                      WindowPlacement::WindowSystemMargins(this),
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
    if (mEverShown)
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
        // The pile with its fan at full steps, as it lies when there is room.
        const StackClass::FanSteps steps = stack->GetFanSteps(cardWidth, cardHeight);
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
    constexpr int kMargin = 5;  // the layouts keep stacks this far from the edges
    // Below, the room the fan's fit keeps under a column's top card: a table
    // of this height shows every column at its full steps.
    return QSize(right - left + 2 * kMargin, bottom + StackClass::kFitMargin);
}

void PlayWindow::MakeRoomForTable()
{
    if (!mTable || isMinimized() || isMaximized() || isFullScreen())
        return;
    const QSize needed = NeededTableSize();
    if (needed.isEmpty())
        return;
    const bool sidebar = mRulesPaddedEditField->isVisibleTo(this);
    const int wantedWidth = needed.width() + (sidebar ? mRulesPaddedEditField->width() : 0);
    const int wantedHeight = needed.height() + kSidebarBottomGap;
    const QRect frame = Frame();
    if (frame.width() >= wantedWidth && frame.height() >= wantedHeight)
        return;
    // Larger, as far as the screen allows (with the window manager's frame
    // around it); moved left or up when an edge would leave the screen.
    WindowPlacement::SetContentFrame(this, QRect(frame.topLeft(), QSize(std::max(frame.width(), wantedWidth),
                                                                        std::max(frame.height(), wantedHeight))));
}

void PlayWindow::LayoutContent(const QSize& size)
{
    const int w = size.width();
    const int h = size.height();
    const int sidebarWidth = mRulesPaddedEditField->width();
    const int upperHeight = std::max(0, h - kSidebarBottomGap);
    mRulesPaddedEditField->setGeometry(w - sidebarWidth, 0, sidebarWidth, upperHeight);
    mStatusBarBgCanvas->setGeometry(0, h - kStatusBarHeight, w, kStatusBarHeight);
    mStatusText->setGeometry(kStatusTextLeft, kStatusTextTop,
                             std::max(0, w - kStatusTextLeft - kStatusTextRightGap), kStatusTextHeight);
    // The table keeps its distance to the right edge: the sidebar's width
    // while it is open, none while it is shut, the slide's width during a
    // slide; never less than no width at all.
    mTable->setGeometry(0, 0, std::max(0, w - mTableGap), upperHeight);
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
            QMetaObject::invokeMethod(this, [self = QPointer<PlayWindow>(this)] {
                if (self)
                    self->UpdateToolbarForClickLock();
            }, Qt::QueuedConnection);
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
// Games, click lock and the mouse guard
// =============================================================================

GameClass* PlayWindow::CurrentGame() const
{
    return mTable ? mTable->mCurrentGame.get() : nullptr;
}

bool PlayWindow::ClickLockCycle() const
{
    return mTable && mTable->CheckForClickLockCycle();
}

bool PlayWindow::RefusedWhileMouseDown()
{
    if (!Platform::MouseButtonDown())
        return false;
    Platform::Beep();
    return true;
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
    if (RefusedWhileMouseDown())
        return false;
    showMinimized();
    mMinimized = true;
    if (mWindowMenuItem)
        mWindowMenuItem->SetChecked(false);
    StopClock();
    return false;
}

bool PlayWindow::_EditUndo_Action()
{
    if (RefusedWhileMouseDown())
        return false;
    if (CurrentGame())
        mTable->GameUndo();
    return false;
}

bool PlayWindow::_GameNew_Action()
{
    if (RefusedWhileMouseDown())
        return false;
    if (GameClass* game = CurrentGame())
        mTable->NewGame(QString(game->mName), 0);
    return false;
}

bool PlayWindow::_GameRestart_Action()
{
    if (RefusedWhileMouseDown())
        return false;
    if (CurrentGame())
        mTable->GameRestart();
    return false;
}

bool PlayWindow::_HelpGameRules_Action()
{
    if (RefusedWhileMouseDown())
        return false;
    ToggleRulesDrawer();
    return false;
}

bool PlayWindow::_ViewStatistics_Action()
{
    if (RefusedWhileMouseDown())
        return false;
    const QString name = CurrentGame() ? CurrentGame()->mName : QString();
    Globals::ShowGameFinderWindow(1);
    if (Globals::gGameFinderWindow && !name.isEmpty())
        Globals::gGameFinderWindow->SelectGame(name);
    return false;
}

bool PlayWindow::_ViewSmallCards_Action()
{
    if (RefusedWhileMouseDown())
        return false;
    ChangeCardSize(1);
    return false;
}

bool PlayWindow::_ViewMediumCards_Action()
{
    if (RefusedWhileMouseDown())
        return false;
    ChangeCardSize(2);
    return false;
}

bool PlayWindow::_ViewLargeCards_Action()
{
    if (RefusedWhileMouseDown())
        return false;
    ChangeCardSize(3);
    return false;
}

bool PlayWindow::_GameCloseWindow_Action()
{
    if (RefusedWhileMouseDown())
        return false;
    close();
    return false;
}

bool PlayWindow::_EditAutoPlay_Action()
{
    if (RefusedWhileMouseDown())
        return false;
    if (CurrentGame())
        mTable->GameAutoPlay();
    return false;
}

bool PlayWindow::_GamePlayGameNumber_Action()
{
    if (RefusedWhileMouseDown())
        return false;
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

    SetItemEnabled("EditMenu", "EditUndo", game && !game->mUndo.empty());
    SetItemEnabled("EditMenu", "EditAutoPlay",
                   game && !game->mWon && game->mGameDetails && game->mGameDetails->mUsesAutoplay);
    SetItemEnabled("GameMenu", "GameRestart", game && !game->mWon);
    SetItemEnabled("WindowMenu", "WindowMinimize", true);
    SetItemEnabled("HelpMenu", "HelpGameRules", true);
    if (!game) {
        // Nothing to play on yet: the game commands would do nothing.
        SetItemEnabled("GameMenu", "GameNew", false);
        SetItemEnabled("GameMenu", "GamePlayGameNumber", false);
        SetItemEnabled("ViewMenu", "ViewSmallCards", false);
        SetItemEnabled("ViewMenu", "ViewMediumCards", false);
        SetItemEnabled("ViewMenu", "ViewLargeCards", false);
    }

    if (ClickLockCycle()) {
        static const char* const kDisabled[][2] = {
            {"GameMenu", "GameNew"},
            {"GameMenu", "GameRestart"},
            {"GameMenu", "GameCloseWindow"},
            {"GameMenu", "ApplePreferences"},
            {"EditMenu", "EditUndo"},
            {"EditMenu", "EditAutoPlay"},
            {"ViewMenu", "ViewStatistics"},
            {"ViewMenu", "ViewSmallCards"},
            {"ViewMenu", "ViewMediumCards"},
            {"ViewMenu", "ViewLargeCards"},
            {"OnlineMenu", "OnlineVisitQuintell"},
            {"OnlineMenu", "OnlineCheckforUpdate"},
            {"OnlineMenu", "OnlineGetUpgradeNotices"},
            {"OnlineMenu", "OnlineTellFriends"},
            {"WindowMenu", "WindowMinimize"},
            {"WindowMenu", "WindowBringAlltoFront"},
            {"WindowMenu", "WindowResetAlltoDefaultPositions"},
            {"WindowMenu", "WindowGameFinder"},
            {"HelpMenu", "HelpQuintellHelp"},
            {"HelpMenu", "HelpGameRules"},
            {"HelpMenu", "HelpQuickStartGuide"},
            {"HelpMenu", "HelpContactCorvane"},
            {"HelpMenu", "AppleAboutQuintell"},
        };
        for (const auto& item : kDisabled)
            SetItemEnabled(item[0], item[1], false);
        // A new deal by number would pull the held cards away as well.
        SetItemEnabled("GameMenu", "GamePlayGameNumber", false);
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

PlayWindow::SheetUp::SheetUp(PlayWindow* window)
    : mWindow(window)
{
    if (mWindow->mSheetsUp++ == 0)
        mWindow->mModalDialogIsShowing = true;
    mWindow->StopClock();
}

PlayWindow::SheetUp::~SheetUp()
{
    // The window may have gone while the sheet waited.
    if (!mWindow || --mWindow->mSheetsUp > 0)
        return;
    mWindow->mModalDialogIsShowing = false;
    mWindow->RunClockIfPlaying();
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
    ShowSheet(Notice(Platform::MessageIcon::Caution, QStringLiteral("There is no game named \"%1\".").arg(name),
                     QString()));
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
    ShowSheet(Notice(Platform::MessageIcon::Note,
                     (winnable ? QStringLiteral("Loaded a winnable saved game of ")
                               : QStringLiteral("Loaded a saved game of "))
                         + name + QStringLiteral("."),
                     QStringLiteral("Last played on ") + locale.toString(when.date(), QLocale::LongFormat)
                         + QStringLiteral(" at ") + locale.toString(when.time(), QLocale::ShortFormat)
                         + QStringLiteral("."),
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
    if (!Platform::SessionEnding() && mModalDialogIsShowing) {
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

    if (Globals::gPrefsDatabase)
        Globals::gPrefsDatabase->SetCardSize(game->mName, mTable->mCardSize);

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
        current, {QStringLiteral("Do you want to save ") + kept + QStringLiteral(" before starting a different game?"),
                  kDontSaveText,
                  QStringLiteral("If you start ") + name
                      + QStringLiteral(" without saving, the current game will be lost.")});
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
        MakeRoomForTable();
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
    if (const int at = shown.indexOf(kRedealToken); at >= 0) {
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
    ++mStatusWriteCount;
}

QAction* PlayWindow::GetToolbarButton(const QString& name)
{
    return mToolbar ? mToolbar->Item(name) : nullptr;
}

void PlayWindow::EnableUndoButton()
{
    if (QAction* undo = GetToolbarButton(QStringLiteral("UndoToolItem")))
        undo->setEnabled(true);
}

void PlayWindow::DisableUndoButton()
{
    if (QAction* undo = GetToolbarButton(QStringLiteral("UndoToolItem")))
        undo->setEnabled(false);
}

void PlayWindow::SetAutoPlayEnabled(bool enabled)
{
    if (QAction* autoPlay = GetToolbarButton(QStringLiteral("AutoPlayToolItem")))
        autoPlay->setEnabled(enabled);
}

int PlayWindow::RulesSidebarWidth()
{
    return mRulesPaddedEditField ? mRulesPaddedEditField->width() : kSidebarWidth;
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
    const QString name = item->objectName();
    if (ClickLockCycle()) {
        // Cards wait for their second click: nothing may pull them away.
        Platform::Beep();
        const QSignalBlocker blocker(mToolbar->RulesSidebarToolItem);
        mToolbar->RulesSidebarToolItem->setChecked(mRulesPaddedEditField->isVisible());
        return;
    }
    GameClass* game = CurrentGame();
    if (name == QLatin1String("GameFinderToolItem")) {
        Globals::ShowGameFinderWindow(-1);
    } else if (name == QLatin1String("NewGameToolItem")) {
        if (game)
            mTable->NewGame(QString(game->mName), 0);
    } else if (name == QLatin1String("CardsSmallToolItem")) {
        ChangeCardSize(1);
    } else if (name == QLatin1String("CardsMediumToolItem")) {
        ChangeCardSize(2);
    } else if (name == QLatin1String("CardsLargeToolItem")) {
        ChangeCardSize(3);
    } else if (name == QLatin1String("UndoToolItem")) {
        if (game)
            mTable->GameUndo();
    } else if (name == QLatin1String("AutoPlayToolItem")) {
        // No help tag pops up over the cards while they move.
        QPointer<QAction> button(item);
        const QString helpTag = item->toolTip();
        item->setToolTip(QString());
        if (game)
            mTable->GameAutoPlay();
        if (button)
            button->setToolTip(helpTag);
    } else if (name == QLatin1String("RulesSidebarToolItem")) {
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
    MakeRoomForTable();
}

void PlayWindow::ShowRulesDrawer()
{
    mRulesPaddedEditField->setVisible(true);
    // The table keeps the room its game needs beside the sidebar.
    MakeRoomForTable();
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
    StoreShowRulesSidebar(false);
    {
        const QSignalBlocker blocker(mToolbar->RulesSidebarToolItem);
        mToolbar->RulesSidebarToolItem->setChecked(false);
    }
    if (mRulesSidebarTimer)
        mRulesSidebarTimer->Start();
}

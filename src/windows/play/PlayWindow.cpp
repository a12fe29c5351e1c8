#include "windows/play/PlayWindow.h"

#include "cards/CardbackClass.h"
#include "engine/EngineGlobals.h"
#include "engine/GameClass.h"
#include "engine/GameDetailsClass.h"
#include "engine/GameFinderInterface.h"
#include "engine/TableClass.h"
#include "platform/MainMenuBar.h"
#include "platform/Sound.h"
#include "platform/SystemInfo.h"
#include "platform/Termination.h"
#include "platform/WindowFunctions.h"
#include "platform/WindowGeometry.h"
#include "platform/WindowMenuItem.h"
#include "platform/WindowPlacement.h"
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
#include <QLabel>
#include <QPointer>

#include <optional>
#include <utility>

namespace {

constexpr int kSmallSystemPixels = 11;
// How long a frame stands still before the window manager is taken to be
// done with it.
constexpr int kFrameSettleMs = 250;

const QColor kSidebarColor(0xD2, 0xD2, 0xD2);
const QColor kSidebarBorderColor(0x66, 0x66, 0x66);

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
    mRulesSidebarTimer.reset();
    LeaveMenuAndGlobals();
}

void PlayWindow::LeaveMenuAndGlobals()
{
    if (mWindowMenuItem) {
        mWindowMenuItem->RemoveFromMenu();
        mWindowMenuItem.reset();
    }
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

void PlayWindow::Discard()
{
    hide();
    // Gone from the menu and the globals at once: nothing reaches it before
    // it is deleted.
    LeaveMenuAndGlobals();
    deleteLater();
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
    const TableClass::StillShowing still(mTable);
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
    if (!still.Alive())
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

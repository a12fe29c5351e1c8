// Playing in the play window: a drag, undo, restart, automatic play, the
// card sizes and their marks, the menu items' enabled states as the game
// goes, and the commands refused while the mouse button is down.

#include "PlayWindowFixture.h"

#include "cards/CardbackClass.h"
#include "engine/GameTimerClass.h"
#include "platform/MenuItem.h"
#include "platform/WindowMenuItem.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {

using PlayWindowPlay = PlayTest::Fixture;

using PlayTest::kFirstColumn;
using PlayTest::kFirstReserve;

TEST_F(PlayWindowPlay, DragUndoAndRestartThroughMenusAndToolbar)
{
    ASSERT_NE(Open(QStringLiteral("Free Cell"), 4242), nullptr);
    const QString moved = TopName(kFirstColumn);
    ASSERT_FALSE(moved.isEmpty());
    EXPECT_FALSE(Enabled("EditMenu", "EditUndo"));

    DragTopCard(kFirstColumn, kFirstReserve);
    EXPECT_EQ(TopName(kFirstReserve), moved);
    EXPECT_EQ(CardCount(kFirstColumn), 6);
    EXPECT_TRUE(Game()->mStarted);
    EXPECT_TRUE(Window()->StatusText()->text().startsWith(QStringLiteral("Moves: 1        ")));
    EXPECT_TRUE(Button(ToolItemNames::kUndoToolItem)->isEnabled());
    EXPECT_TRUE(Enabled("EditMenu", "EditUndo"));

    // Edit › Undo: back on its column, nothing left to undo.
    ASSERT_TRUE(Choose("EditMenu", "EditUndo"));
    Settle();
    EXPECT_EQ(TopName(kFirstColumn), moved);
    EXPECT_TRUE(Stack(kFirstReserve)->IsEmpty());
    EXPECT_TRUE(Window()->StatusText()->text().startsWith(QStringLiteral("Moves: 0        ")));
    EXPECT_FALSE(Button(ToolItemNames::kUndoToolItem)->isEnabled());
    EXPECT_FALSE(Enabled("EditMenu", "EditUndo"));

    // Two moves, the toolbar's Undo takes the last back.
    DragTopCard(kFirstColumn, kFirstReserve);
    DragTopCard(kFirstColumn + 1, kFirstReserve + 1);
    EXPECT_EQ(CardCount(kFirstReserve + 1), 1);
    ClickButton(ToolItemNames::kUndoToolItem);
    EXPECT_EQ(CardCount(kFirstReserve + 1), 0);
    EXPECT_EQ(CardCount(kFirstReserve), 1);

    // Game › Restart asks first; Cancel changes nothing, Restart deals again.
    AnswerSheets({Platform::MessageAnswer::Cancel});
    ASSERT_TRUE(Choose("GameMenu", "GameRestart"));
    Settle();
    ASSERT_FALSE(mSheets.empty());
    EXPECT_EQ(mSheets.back().message, QStringLiteral("Restart this game from the beginning?"));
    EXPECT_TRUE(mSheetFlags.back()); // flagged while it shows
    EXPECT_FALSE(Window()->SheetIsUp());
    EXPECT_EQ(CardCount(kFirstReserve), 1);
    AnswerSheets({Platform::MessageAnswer::Action});
    ASSERT_TRUE(Choose("GameMenu", "GameRestart"));
    Settle();
    EXPECT_EQ(CardCount(kFirstReserve), 0);
    EXPECT_EQ(CardCount(kFirstColumn), 7);
    EXPECT_TRUE(Window()->StatusText()->text().startsWith(QStringLiteral("Moves: 0        ")));
    EXPECT_EQ(Window()->windowTitle(), QStringLiteral("Free Cell - Deal #4242"));
}

// A Free Cell deal with an ace on top of a column, found among the first
// numbers (a deal that has not started is replaced without a question).
int DealWithAnAceOnTop()
{
    for (int number = 1; number < 400; ++number) {
        Globals::gTable->NewGame(QStringLiteral("Free Cell"), number);
        for (int id = kFirstColumn; id < kFirstColumn + 8; ++id)
            if (Globals::gTable->GetStackFromID(id)->mTopCard->mRank == 1)
                return number;
    }
    return 0;
}

TEST_F(PlayWindowPlay, AutoPlayFromTheToolbarAndTheMenu)
{
    ASSERT_NE(Open(QStringLiteral("Free Cell"), 1), nullptr);
    const int number = DealWithAnAceOnTop();
    ASSERT_GT(number, 0);
    Settle();
    EXPECT_FALSE(Game()->mStarted);
    const QString helpTag = Button(ToolItemNames::kAutoPlayToolItem)->toolTip();

    ClickButton(ToolItemNames::kAutoPlayToolItem);
    int onFoundations = 0;
    for (int id = 0; id < 4; ++id)
        onFoundations += CardCount(id);
    EXPECT_GE(onFoundations, 1);
    EXPECT_TRUE(Game()->mStarted); // automatic play starts the clock
    EXPECT_TRUE(Game()->mTimer->IsRunning());
    EXPECT_EQ(Button(ToolItemNames::kAutoPlayToolItem)->toolTip(), helpTag);
    // Every column top that fits a foundation has gone there.
    for (int id = kFirstColumn; id < kFirstColumn + 8; ++id) {
        if (const CardRef top = Stack(id)->mTopCard) {
            EXPECT_NE(top->mRank, 1) << "an ace left on column " << id;
        }
    }

    // Edit › Auto Play with nothing left to play changes nothing.
    const int before = onFoundations;
    ASSERT_TRUE(Enabled("EditMenu", "EditAutoPlay"));
    ASSERT_TRUE(Choose("EditMenu", "EditAutoPlay"));
    Settle();
    onFoundations = 0;
    for (int id = 0; id < 4; ++id)
        onFoundations += CardCount(id);
    EXPECT_EQ(onFoundations, before);
}

TEST_F(PlayWindowPlay, CardSizesFromTheToolbarAndTheViewMenu)
{
    ASSERT_NE(Open(QStringLiteral("Klondike Deal 1"), 99), nullptr);
    const struct
    {
        QLatin1StringView button;
        const char* menuItem;
        int size;
        int width;
        int height;
    } cases[] = {
        {ToolItemNames::kCardsSmallToolItem, "ViewSmallCards", 1, 60, 82},
        {ToolItemNames::kCardsLargeToolItem, "ViewLargeCards", 3, 110, 150},
        {ToolItemNames::kCardsMediumToolItem, "ViewMediumCards", 2, 80, 109},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button.data());
        ClickButton(c.button);
        EXPECT_EQ(Table()->mCardSize, c.size);
        EXPECT_EQ(Stack(4)->mTopCard->mWidth, c.width);
        EXPECT_EQ(Stack(4)->mTopCard->mHeight, c.height);
        EXPECT_EQ(Database().GetCardSize(QStringLiteral("Klondike Deal 1")), c.size);
        for (const auto& other : cases)
            EXPECT_EQ(Item("ViewMenu", other.menuItem)->Checked(), other.size == c.size) << other.menuItem;
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menuItem);
        ASSERT_TRUE(Choose("ViewMenu", c.menuItem));
        Settle();
        EXPECT_EQ(Table()->mCardSize, c.size);
        EXPECT_EQ(Stack(11)->GetRectangle().mWidth, c.width); // the stock
        EXPECT_TRUE(Item("ViewMenu", c.menuItem)->Checked());
    }
}

TEST_F(PlayWindowPlay, KeyboardShortcutsReachTheWindow)
{
    ASSERT_NE(Open(QStringLiteral("Free Cell"), 606), nullptr);
    DragTopCard(kFirstColumn, kFirstReserve);
    ASSERT_EQ(CardCount(kFirstReserve), 1);
    QApplication::setActiveWindow(Window());
    Settle();
    QTest::keyClick(Window(), Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(CardCount(kFirstReserve), 0);
    QTest::keyClick(Window(), Qt::Key_1, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(Table()->mCardSize, 1);
}

TEST_F(PlayWindowPlay, MenuItemsFollowTheGame)
{
    ASSERT_NE(Open(QStringLiteral("Spider"), 5), nullptr);
    // The Spider games play nothing automatically.
    EXPECT_FALSE(Enabled("EditMenu", "EditAutoPlay"));
    EXPECT_FALSE(Button(ToolItemNames::kAutoPlayToolItem)->isEnabled());
    EXPECT_TRUE(Enabled("GameMenu", "GameRestart"));
    EXPECT_TRUE(Enabled("GameMenu", "GamePlayGameNumber"));
    EXPECT_TRUE(Enabled("WindowMenu", "WindowMinimize"));
    EXPECT_TRUE(Enabled("HelpMenu", "HelpGameRules"));

    Table()->NewGame(QStringLiteral("Klondike Deal 3"), 5);
    Settle();
    EXPECT_TRUE(Enabled("EditMenu", "EditAutoPlay"));
    EXPECT_TRUE(Button(ToolItemNames::kAutoPlayToolItem)->isEnabled());

    // A won game: neither Auto Play nor Restart.
    Game()->mWon = true;
    EXPECT_FALSE(Enabled("EditMenu", "EditAutoPlay"));
    EXPECT_FALSE(Enabled("GameMenu", "GameRestart"));
    EXPECT_TRUE(Enabled("GameMenu", "GameNew"));
}

// What the play window's commands could change, seen from outside.
struct PlayLook
{
    const GameClass* game = nullptr;
    QString cards;
    int cardSize = 0;
    bool sidebar = false;
    bool shown = false;
    bool minimized = false;
    int finderShows = 0;
    std::size_t sheets = 0;

    bool operator==(const PlayLook&) const = default;
};

// Every command of the play window, chosen through the menus while the mouse
// button is down, only beeps: nothing of the game, the window or the other
// windows changes, and no sheet comes.
TEST_F(PlayWindowPlay, MenuCommandsRefuseWhileTheMouseButtonIsDown)
{
    PlayWindow* window = Open(QStringLiteral("Free Cell"), 77);
    ASSERT_NE(window, nullptr);
    DragTopCard(kFirstColumn, kFirstReserve);
    ASSERT_EQ(CardCount(kFirstReserve), 1);
    const auto look = [&] {
        PlayLook now;
        now.game = Game();
        for (const StackRef& stack : Table()->mStacks)
            now.cards += QString::number(stack->GetNumCards(3)) + TopName(stack->mStackID) + QLatin1Char(' ');
        now.cardSize = Table()->mCardSize;
        now.sidebar = window->RulesPaddedEditField()->isVisible();
        now.shown = window->isVisible();
        now.minimized = window->isMinimized() || window->mMinimized;
        now.finderShows = mFinder.mShowCount;
        now.sheets = mSheets.size();
        return now;
    };
    const PlayLook before = look();

    using namespace MenuNames;
    const MenuItemName commands[] = {
        kWindowMinimize, kEditUndo,        kGameNew,        kGameRestart,     kHelpGameRules, kViewStatistics,
        kViewSmallCards, kViewMediumCards, kViewLargeCards, kGameCloseWindow, kEditAutoPlay,  kGamePlayGameNumber,
    };
    // Each is the play window's own.
    ASSERT_EQ(window->MenuHandlerItems().size(), std::size(commands));
    Platform::SetMouseButtonOverride(true);
    for (const MenuItemName& command : commands) {
        SCOPED_TRACE(QString(command.item).toStdString());
        EXPECT_TRUE(window->HasMenuHandler(command.item));
        // Were a sheet to come after all, it goes again at once.
        QTimer::singleShot(0, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        const int beeps = Platform::BeepCount();
        ASSERT_TRUE(Choose(command.menu.data(), command.item.data()));
        Settle();
        EXPECT_EQ(Platform::BeepCount(), beeps + 1);
        EXPECT_TRUE(look() == before);
    }
    // The toolbar has no such guard.
    ClickButton(ToolItemNames::kUndoToolItem);
    EXPECT_EQ(CardCount(kFirstReserve), 0);
    Platform::SetMouseButtonOverride(false);
}

// Ctrl+1, Ctrl+2 and Ctrl+3 in the play window: the View menu marks the
// card size in use, and only it, in the window's own menu bar.
TEST_F(PlayWindowPlay, TheViewMenuMarksTheCardSizeChosenByKeyboard)
{
    PlayWindow* window = Open(QStringLiteral("Free Cell"), 606);
    ASSERT_NE(window, nullptr);
    QApplication::setActiveWindow(window);
    Settle();
    QMenu* view = nullptr;
    for (QAction* menu : window->menuBar()->actions())
        if (menu->text() == QLatin1String("&View"))
            view = menu->menu();
    ASSERT_NE(view, nullptr);
    // The items with a mark; and those with an empty box, which the card
    // sizes never show.
    const auto marked = [view] {
        QStringList texts;
        for (QAction* item : view->actions()) {
            if (item->isChecked())
                texts << item->text();
            else if (item->isCheckable())
                texts << QStringLiteral("empty box: ") + item->text();
        }
        return texts;
    };
    const struct
    {
        Qt::Key key;
        int size;
        const char* item;
    } keys[] = {
        {Qt::Key_1, 1, "&Small Cards"},
        {Qt::Key_3, 3, "&Large Cards"},
        {Qt::Key_2, 2, "&Medium Cards"},
        {Qt::Key_1, 1, "&Small Cards"},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.item);
        QTest::keyClick(window, k.key, Qt::ControlModifier);
        Settle();
        EXPECT_EQ(Table()->mCardSize, k.size);
        EXPECT_EQ(marked(), QStringList{QLatin1String(k.item)});
    }
    // Another game shows its own size, and the mark follows it.
    Database().SetCardSize(QStringLiteral("Spider"), 2);
    Table()->NewGame(QStringLiteral("Spider"), 4);
    Settle();
    EXPECT_EQ(Table()->mCardSize, 2);
    EXPECT_EQ(marked(), QStringList{QStringLiteral("&Medium Cards")});
}

TEST_F(PlayWindowPlay, NewGameStartsARandomDealOfTheSameGame)
{
    ASSERT_NE(Open(QStringLiteral("Spider One Suit"), 31), nullptr);
    ClickButton(ToolItemNames::kNewGameToolItem); // not started: no question
    EXPECT_EQ(Game()->mName, QStringLiteral("Spider One Suit"));
    EXPECT_NE(Game()->mWinnable, GameClass::Winnable::Yes);
    EXPECT_TRUE(mSheets.empty());

    // Started: the confirmation, flagged while it shows.
    Click(TopCardPoint(0));
    ASSERT_TRUE(Game()->mStarted);
    AnswerSheets({Platform::MessageAnswer::Cancel});
    ASSERT_TRUE(Choose("GameMenu", "GameNew"));
    Settle();
    ASSERT_EQ(mSheets.size(), 1u);
    EXPECT_EQ(mSheets[0].message, QStringLiteral("Are you sure you want to play a new game of Spider One Suit?"));
    EXPECT_TRUE(mSheetFlags[0]);
    EXPECT_TRUE(Game()->mStarted);
}

TEST_F(PlayWindowPlay, ViewStatisticsShowsTheFinderOnTheCurrentGame)
{
    ASSERT_NE(Open(QStringLiteral("Klondike Deal 3"), 8), nullptr);
    mFinder.mSelected = QStringLiteral("Free Cell");
    ASSERT_TRUE(Choose("ViewMenu", "ViewStatistics"));
    EXPECT_EQ(mFinder.mShowCount, 1);
    EXPECT_EQ(mFinder.mTab, 1);
    EXPECT_EQ(mFinder.mSelected, QStringLiteral("Klondike Deal 3"));
    ClickButton(ToolItemNames::kGameFinderToolItem);
    EXPECT_EQ(mFinder.mShowCount, 2);
    EXPECT_EQ(mFinder.mTab, 1); // the toolbar leaves the tab alone
}

TEST_F(PlayWindowPlay, MinimizingPausesTheClockOfAStartedGameOnly)
{
    PlayWindow* window = Open(QStringLiteral("Free Cell"), 12);
    ASSERT_NE(window, nullptr);
    // Not started: minimised and restored, the clock stays stopped.
    window->setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(window->mMinimized);
    EXPECT_FALSE(Game()->mTimer->IsRunning());
    window->setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(window->mMinimized);
    EXPECT_FALSE(Game()->mTimer->IsRunning());

    DragTopCard(kFirstColumn, kFirstReserve);
    ASSERT_TRUE(Game()->mTimer->IsRunning());
    window->setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(Game()->mTimer->IsRunning());
    EXPECT_FALSE(window->mWindowMenuItem->Checked());
    // Minimised, the window changes no menu item.
    Item("EditMenu", "EditUndo")->SetEnabled(false);
    window->Event_EnableMenuItems();
    EXPECT_FALSE(Item("EditMenu", "EditUndo")->Enabled());
    window->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(Game()->mTimer->IsRunning());

    // A won game's clock stays stopped when the window comes back.
    Game()->mWon = true;
    Game()->mTimer->Pause();
    window->setWindowState(Qt::WindowMinimized);
    window->setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(Game()->mTimer->IsRunning());
}

TEST_F(PlayWindowPlay, TheWindowMenuEntryIsCheckedWhileTheWindowIsActive)
{
    PlayWindow* window = Open(QStringLiteral("Free Cell"), 12);
    ASSERT_NE(window, nullptr);
    QApplication::setActiveWindow(window);
    Settle();
    EXPECT_TRUE(window->mWindowMenuItem->Checked());
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    Settle();
    EXPECT_FALSE(window->mWindowMenuItem->Checked());
}

} // namespace

// While click lock holds cards between their two clicks, the menus, the
// toolbar and "Play Deal Number…" leave them alone; a play window without a
// game does nothing with its game commands.

#include "PlayWindowFixture.h"

#include "platform/MenuItem.h"
#include "platform/WindowMenuItem.h"

namespace {

using ClickLock = PlayTest::Fixture;
using NoGame = PlayTest::Fixture;

// What stays usable while cards are held: Quit (which puts them back) and
// the Window menu's entries of the open windows (bringing one to the front).
bool UsableWhileHeld(const MenuItem* item)
{
    return item->Name() == QLatin1String("FileQuit") || dynamic_cast<const WindowMenuItem*>(item);
}

// "Menu/Item" for every item of the menu (or the bar) that is enabled but
// should not be while cards are held; separators are no items.
QStringList EnabledWhileHeld(const MenuItem* menu)
{
    QStringList enabled;
    for (int i = 0; i < menu->Count(); ++i) {
        const MenuItem* item = menu->Item(i);
        if (item->Count() > 0) {
            for (const QString& inner : EnabledWhileHeld(item))
                enabled << item->Name() + QLatin1Char('/') + inner;
        } else if (!item->IsSeparator() && item->Enabled() && !UsableWhileHeld(item)) {
            enabled << (item->Name().isEmpty() ? item->Text() : item->Name());
        }
    }
    return enabled;
}

TEST_F(ClickLock, HeldCardsDisableTheMenusTheToolbarAndPlayDealNumber)
{
    ASSERT_NE(Open(QStringLiteral("Free Cell"), 8), nullptr);
    Prefs().SetUseClickLock(true);
    Window()->ApplyClickLock();
    EXPECT_TRUE(Window()->Toolbar()->isEnabled());

    // The first click lifts the column's top card.
    Click(TopCardPoint(4));
    ASSERT_TRUE(Table()->CheckForClickLockCycle());
    MainMenuBar::Instance()->Refresh();
    ASSERT_TRUE(Enabled("GameMenu", "FileQuit"));
    EXPECT_EQ(EnabledWhileHeld(MainMenuBar::Instance()), QStringList());
    EXPECT_FALSE(Item("GameMenu", "GamePlayGameNumber")->Enabled());
    EXPECT_FALSE(Window()->Toolbar()->isEnabled());
    // The buttons keep their own states for afterwards.
    EXPECT_TRUE(Button(ToolItemNames::kAutoPlayToolItem)->isEnabled());
    // A toolbar command that still arrives is refused.
    const int size = Table()->mCardSize;
    const int beeps = Platform::BeepCount();
    Window()->PlayWindowToolbar_Action(Button(ToolItemNames::kCardsLargeToolItem));
    Window()->PlayWindowToolbar_Action(Button(ToolItemNames::kRulesSidebarToolItem));
    EXPECT_EQ(Platform::BeepCount(), beeps + 2);
    EXPECT_EQ(Table()->mCardSize, size);
    EXPECT_FALSE(Button(ToolItemNames::kRulesSidebarToolItem)->isChecked());
    EXPECT_FALSE(Window()->RulesPaddedEditField()->isVisibleTo(Window()));

    // The second click on a reserve drops it there; all is usable again.
    const RectClass reserve = Stack(12)->GetRectangle();
    const QPoint target(reserve.mPosX + reserve.mWidth / 2, reserve.mPosY + reserve.mHeight / 2);
    Move(target);
    Click(target);
    EXPECT_FALSE(Table()->CheckForClickLockCycle());
    EXPECT_EQ(CardCount(12), 1);
    EXPECT_TRUE(Window()->Toolbar()->isEnabled());
    EXPECT_TRUE(Enabled("GameMenu", "GamePlayGameNumber"));
    EXPECT_TRUE(Enabled("EditMenu", "EditUndo"));
}

TEST_F(NoGame, AWindowWithoutAGameDoesNothingWithItsGameCommands)
{
    Globals::ShowPlayWindow();
    PlayWindow* window = PlayWindow::Instance();
    ASSERT_NE(window, nullptr);
    window->Show();
    Settle();
    ASSERT_EQ(Game(), nullptr);

    EXPECT_FALSE(Enabled("EditMenu", "EditUndo"));
    EXPECT_FALSE(Enabled("EditMenu", "EditAutoPlay"));
    EXPECT_FALSE(Enabled("GameMenu", "GameRestart"));
    EXPECT_FALSE(Enabled("GameMenu", "GameNew"));
    EXPECT_FALSE(Enabled("GameMenu", "GamePlayGameNumber"));
    EXPECT_FALSE(Enabled("ViewMenu", "ViewLargeCards"));
    EXPECT_TRUE(Enabled("HelpMenu", "HelpGameRules"));

    // Handlers and buttons called anyway change nothing and break nothing.
    window->_EditUndo_Action();
    window->_GameNew_Action();
    window->_GameRestart_Action();
    window->_ViewMediumCards_Action();
    window->_EditAutoPlay_Action();
    window->_GamePlayGameNumber_Action();
    using namespace ToolItemNames;
    for (QLatin1StringView name : {kNewGameToolItem, kCardsSmallToolItem, kUndoToolItem, kAutoPlayToolItem})
        window->PlayWindowToolbar_Action(Button(name));
    window->setWindowState(Qt::WindowMinimized);
    window->setWindowState(Qt::WindowNoState);
    window->_WindowMinimize_Action();
    window->setWindowState(Qt::WindowNoState);
    EXPECT_EQ(Game(), nullptr);
    EXPECT_TRUE(mSheets.empty());

    // It closes without a question.
    EXPECT_TRUE(window->close());
    Settle();
    EXPECT_EQ(Globals::gPlayWindow, nullptr);
    EXPECT_TRUE(mSheets.empty());
}

// A game that cannot be made leaves the window without one: its title is
// the program's name, and the toolbar's buttons that act on a game (New
// Game, the card sizes, Undo, Auto Play) are off until a game is dealt.
TEST_F(NoGame, AWindowLeftWithoutAGameTurnsItsGameButtonsOff)
{
    ASSERT_NE(Open(QStringLiteral("Free Cell"), 8), nullptr);
    using namespace ToolItemNames;
    const QLatin1StringView kGameButtons[] = {kNewGameToolItem,    kCardsSmallToolItem, kCardsMediumToolItem,
                                              kCardsLargeToolItem, kUndoToolItem,       kAutoPlayToolItem};
    Globals::CreateGameObjectFromName = [](const QString&) { return std::unique_ptr<GameClass>(); };
    Table()->NewGame(QStringLiteral("Spider"), 0);
    Settle();
    EXPECT_EQ(Game(), nullptr);
    EXPECT_EQ(Window()->windowTitle(), QStringLiteral("Quintell"));
    for (QLatin1StringView name : kGameButtons)
        EXPECT_FALSE(Button(name)->isEnabled()) << name.data();
    EXPECT_TRUE(Button(ToolItemNames::kGameFinderToolItem)->isEnabled());
    EXPECT_TRUE(Button(ToolItemNames::kRulesSidebarToolItem)->isEnabled());

    Globals::CreateGameObjectFromName = &PlayTest::CreateGame;
    Table()->NewGame(QStringLiteral("Spider"), 0);
    Settle();
    ASSERT_NE(Game(), nullptr);
    for (QLatin1StringView name : {kNewGameToolItem, kCardsSmallToolItem, kCardsMediumToolItem, kCardsLargeToolItem})
        EXPECT_TRUE(Button(name)->isEnabled()) << name.data();
}

} // namespace

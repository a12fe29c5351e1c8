// The game list and the factory's matching of names.

#include "app/App.h"
#include "app/Globals.h"

#include "app/GameFactory.h"
#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "rules/klondike_freecell/FreeCellClass.h"
#include "rules/klondike_freecell/Klondike1Class.h"
#include "rules/klondike_freecell/Klondike3Class.h"
#include "rules/spider/SpiderClass.h"
#include "rules/spider/SpiderOneSuitClass.h"
#include "rules/spider/SpiderTwoSuitsClass.h"
#include "support/TableHarness.h"

#include <typeinfo>

#include <gtest/gtest.h>

namespace {

// Checks the game factory and the name helpers around it. GetGameList_All gives the six games in a
// fixed order and a new list on each call. FactoryIndex and IsGameName accept only an exact, whole
// name. Create builds the matching rules class, which sets up the table's stacks. An unknown name
// gives null and leaves the stacks as they were. App::Startup fills the CreateGameObjectFromName
// hook.
TEST(ShellFactory, GameListHoldsTheSixGamesInOrderAndEachCallIsNew)
{
    const QStringList expected = {"Klondike Deal 1", "Klondike Deal 3", "Free Cell",
                                  "Spider",          "Spider One Suit", "Spider Two Suits"};
    QStringList first = Globals::GetGameList_All();
    EXPECT_EQ(first, expected);
    // Removing the first name and renaming the next changes only this copy, so the next call must
    // still give all six names in order.
    first.removeFirst();
    first[0] = "changed";
    EXPECT_EQ(Globals::GetGameList_All(), expected);
}

TEST(ShellFactory, NamesMatchWholeAndExactly)
{
    // FactoryIndex numbers the names in its own order, with Free Cell at 0, not in the game list's
    // order. Near misses that differ by case, spacing, a missing word or a trailing newline must
    // give -1.
    const struct
    {
        const char* name;
        int index;
    } cases[] = {
        {"Free Cell", 0},
        {"Klondike Deal 1", 1},
        {"Klondike Deal 3", 2},
        {"Spider", 3},
        {"Spider One Suit", 4},
        {"Spider Two Suits", 5},
        {"", -1},
        {"Spider ", -1},
        {"spider", -1},
        {"Spider One", -1},
        {"Klondike Deal 2", -1},
        {" Free Cell", -1},
        {"FreeCell", -1},
        {"Spider Two Suits\n", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameFactory::FactoryIndex(QString::fromUtf8(c.name)), c.index) << '"' << c.name << '"';
        // IsGameName must agree with FactoryIndex: true exactly when the index is 0 or more.
        EXPECT_EQ(Globals::IsGameName(QString::fromUtf8(c.name)), c.index >= 0) << '"' << c.name << '"';
    }
    EXPECT_EQ(Globals::DefaultGameName(), QStringLiteral("Klondike Deal 1"));
}

TEST(ShellFactory, EachNameMakesItsOwnRulesObjectOnTheTable)
{
    TableHarness harness;
    const struct
    {
        const char* name;
        const std::type_info& type;
    } cases[] = {
        {"Free Cell", typeid(FreeCellClass)},
        {"Klondike Deal 1", typeid(Klondike1Class)},
        {"Klondike Deal 3", typeid(Klondike3Class)},
        {"Spider", typeid(SpiderClass)},
        {"Spider One Suit", typeid(SpiderOneSuitClass)},
        {"Spider Two Suits", typeid(SpiderTwoSuitsClass)},
    };
    for (const auto& c : cases) {
        harness.Table().InitializeStacks();
        std::unique_ptr<GameClass> game = GameFactory::Create(QString::fromUtf8(c.name));
        ASSERT_NE(game, nullptr) << c.name;
        // typeid on the dereferenced pointer gives the dynamic type, so this checks the concrete
        // rules class rather than GameClass alone.
        EXPECT_EQ(typeid(*game), c.type) << c.name;
        EXPECT_EQ(game->mName, QString::fromUtf8(c.name));
        EXPECT_FALSE(harness.Table().mStacks.empty()) << c.name << " built no stacks";
    }
}

TEST(ShellFactory, UnknownNamesMakeNothingAndLeaveTheTable)
{
    TableHarness harness;
    std::unique_ptr<GameClass> spider = GameFactory::Create(QStringLiteral("Spider"));
    ASSERT_NE(spider, nullptr);
    // The stacks set up for Spider are kept, so that each failed Create below can be shown to
    // leave them unchanged.
    const std::vector<StackRef> stacks = harness.Table().mStacks;
    for (const char* name : {"", "Spider ", "spider", "Solitaire", "Spider One"}) {
        EXPECT_EQ(GameFactory::Create(QString::fromUtf8(name)), nullptr) << '"' << name << '"';
        EXPECT_EQ(harness.Table().mStacks, stacks) << '"' << name << '"';
    }
}

TEST(ShellFactory, TheShellFillsTheFactoryHook)
{
    App::Startup();
    EXPECT_TRUE(bool(Globals::CreateGameObjectFromName));
    // A filled hook still gives null for a name that is not a game, here "Klondike Deal 2".
    EXPECT_EQ(Globals::CreateGameObjectFromName(QStringLiteral("Klondike Deal 2")), nullptr);
    App::Shutdown();
}

} // namespace

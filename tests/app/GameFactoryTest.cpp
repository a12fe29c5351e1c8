// The game list and the factory's matching of names.

#include "ShellTestSupport.h"

#include "app/GameFactory.h"

namespace {

TEST(ShellFactory, GameListHoldsTheSixGamesInOrderAndEachCallIsNew)
{
    const QStringList expected = {"Klondike Deal 1", "Klondike Deal 3", "Free Cell",
                                  "Spider",          "Spider One Suit", "Spider Two Suits"};
    QStringList first = Globals::GetGameList_All();
    EXPECT_EQ(first, expected);
    first.removeFirst();
    first[0] = "changed";
    EXPECT_EQ(Globals::GetGameList_All(), expected);
}

TEST(ShellFactory, NamesMatchWholeAndExactly)
{
    const struct {
        const char* name;
        int index;
    } cases[] = {
        {"Free Cell", 0},        {"Klondike Deal 1", 1}, {"Klondike Deal 3", 2},  {"Spider", 3},
        {"Spider One Suit", 4},  {"Spider Two Suits", 5}, {"", -1},               {"Spider ", -1},
        {"spider", -1},          {"Spider One", -1},      {"Klondike Deal 2", -1}, {" Free Cell", -1},
        {"FreeCell", -1},        {"Spider Two Suits\n", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameFactory::FactoryIndex(QString::fromUtf8(c.name)), c.index) << '"' << c.name << '"';
        EXPECT_EQ(Globals::IsGameName(QString::fromUtf8(c.name)), c.index >= 0) << '"' << c.name << '"';
    }
    EXPECT_EQ(Globals::DefaultGameName(), QStringLiteral("Klondike Deal 1"));
}

#if __has_include("engine/GameClass.h")
} // namespace
#include "engine/GameClass.h"
namespace {

TEST(ShellFactory, UnknownNamesMakeNothing)
{
    App::Startup();
    for (const char* name : {"", "Spider ", "spider", "Solitaire"})
        EXPECT_EQ(Globals::CreateGameObjectFromName(QString::fromUtf8(name)), nullptr) << name;
    App::Shutdown();
}
#endif

} // namespace

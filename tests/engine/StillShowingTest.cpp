// The guard a caller asks after a call that may run the event loop: whether
// the table, and the game it showed, are still there.
#include "support/TableHarness.h"

#include "engine/GameClass.h"
#include "engine/TableClass.h"

#include <gtest/gtest.h>

#include <memory>

TEST(StillShowing, TellsTheSameGameFromAnotherOneOnTheSameTable)
{
    TableHarness h;
    GameClass* first = h.NewGame("Klondike Deal 1", 7);
    ASSERT_NE(first, nullptr);
    const TableClass::StillShowing now(&h.Table());
    const TableClass::StillShowing given(&h.Table(), first);
    EXPECT_TRUE(now.Alive());
    EXPECT_TRUE(now.SameGame());
    EXPECT_TRUE(given.SameGame());

    // Another game in its place, whether or not it is made where the first
    // one was.
    for (const bool keepFirst : {true, false}) {
        SCOPED_TRACE(keepFirst ? "the first game kept" : "the first game deleted");
        std::unique_ptr<GameClass> kept = std::move(h.Table().mCurrentGame);
        if (!keepFirst)
            kept.reset();
        ASSERT_NE(h.NewGame("Klondike Deal 1", 8), nullptr);
        EXPECT_TRUE(now.Alive());
        EXPECT_FALSE(now.SameGame());
        EXPECT_FALSE(given.SameGame());
        EXPECT_TRUE(TableClass::StillShowing(&h.Table(), h.Game()).SameGame());
    }

    // No game at all is another game too.
    h.Table().mCurrentGame.reset();
    EXPECT_FALSE(given.SameGame());
}

TEST(StillShowing, SaysNoOnceTheTableIsGone)
{
    auto h = std::make_unique<TableHarness>();
    ASSERT_NE(h->NewGame("Free Cell", 3), nullptr);
    const TableClass::StillShowing still(&h->Table());
    ASSERT_TRUE(still.SameGame());

    h.reset();
    EXPECT_FALSE(still.Alive());
    EXPECT_FALSE(still.SameGame());
}

// Clearing a game's statistics while it is being played: the running total
// starts again from 0 and the game in progress keeps its own score.
#include "support/TableHarness.h"

#include "engine/GameClass.h"
#include "engine/GameScoreClass.h"
#include "store/GlobalPrefsClass.h"
#include "store/PrefsDatabaseClass.h"
#include "store/StatClass.h"

#include <gtest/gtest.h>

TEST(ClearStats, RunningTotalRestartsAndTheGameKeepsItsOwnScore)
{
    for (const bool cumulative : {false, true}) {
        TableHarness h;
        StatClass stored;
        stored.mScore = 1000;
        stored.mTotal = 7;
        h.Database().SetStats(QStringLiteral("Free Cell"), stored);
        h.Prefs().SetShowScoreCumulative(cumulative);
        GameClass* game = h.NewGame(QStringLiteral("Free Cell"), 3);
        ASSERT_NE(game, nullptr);
        game->mScore->AddCard();  // this game: -52 + 3

        game->ClearStats();

        EXPECT_EQ(game->mScore->GetScore(), 0) << cumulative;
        EXPECT_EQ(h.Window().mScoreText, cumulative ? QStringLiteral("0") : QStringLiteral("-49"));
        EXPECT_EQ(h.Database().GetStats(QStringLiteral("Free Cell")), StatClass());

        game->mScore->AddCard();
        EXPECT_EQ(h.Window().mScoreText, cumulative ? QStringLiteral("3") : QStringLiteral("-46"));
    }
}

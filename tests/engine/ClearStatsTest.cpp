// Clearing a game's statistics while it is being played: the running total
// starts again from 0 where the game began, the game keeps its own score
// (and charges it to the new total when it ends), its moves count from the
// clearing, and its undo levels agree with both.
#include "support/TableHarness.h"

#include "engine/GameClass.h"
#include "engine/GameScoreClass.h"
#include "engine/TableClass.h"
#include "store/GlobalPrefsClass.h"
#include "store/PrefsDatabaseClass.h"
#include "store/StatClass.h"

#include <gtest/gtest.h>

namespace {

// A move as the rules make one: an undo level, then the move counted and
// scored.
void ScoredMove(GameClass* game)
{
    game->UndoSave();
    game->mMoves->AddMove();
    game->mScore->AddCard();
}

} // namespace

TEST(ClearStats, TheGameKeepsItsOwnScoreAndItsUndoLevelsAgree)
{
    const struct
    {
        bool cumulative;
        qint32 storedTotal;
    } cases[] = {{false, 0}, {true, 0}, {false, 1000}, {true, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cumulative " << c.cumulative << ", stored total " << c.storedTotal);
        TableHarness h;
        StatClass stored;
        stored.mScore = c.storedTotal;
        stored.mTotal = 7;
        h.Database().SetStats(QStringLiteral("Free Cell"), stored);
        h.Prefs().SetShowScoreCumulative(c.cumulative);
        GameClass* game = h.NewGame(QStringLiteral("Free Cell"), 3);
        ASSERT_NE(game, nullptr);
        game->Start();
        ScoredMove(game); // this game: -52 + 3
        ScoredMove(game); // -46
        const QString dealt = h.Dump();
        EXPECT_EQ(h.Window().mScoreText, QString::number(c.cumulative ? c.storedTotal - 46 : -46));

        game->ClearStats();

        // The running total is this game's own score now: both displays
        // agree, and neither jumps for the game's own part.
        EXPECT_EQ(game->mScore->GetScore(), -46);
        EXPECT_EQ(h.Window().mScoreText, QStringLiteral("-46"));
        EXPECT_EQ(h.Window().mMovesText, QStringLiteral("0"));
        EXPECT_EQ(h.Database().GetStats(QStringLiteral("Free Cell")), StatClass());

        // A move after the clearing counts from 0; undoing it goes back to 0.
        ScoredMove(game);
        EXPECT_EQ(h.Window().mMovesText, QStringLiteral("1"));
        EXPECT_EQ(h.Window().mScoreText, QStringLiteral("-43"));
        h.Undo();
        EXPECT_EQ(h.Window().mMovesText, QStringLiteral("0"));
        EXPECT_EQ(h.Window().mScoreText, QStringLiteral("-46"));
        // Undoing the moves from before it: their scores as they were, their
        // moves not below 0.
        h.Undo();
        EXPECT_EQ(h.Window().mMovesText, QStringLiteral("0"));
        EXPECT_EQ(h.Window().mScoreText, QStringLiteral("-49"));
        h.Undo();
        EXPECT_EQ(h.Window().mMovesText, QStringLiteral("0"));
        EXPECT_EQ(h.Window().mScoreText, QStringLiteral("-52"));
        EXPECT_EQ(h.Dump(), dealt);
        EXPECT_FALSE(h.Window().mUndoEnabled);

        // Given up now, the game charges its deal to the new total.
        h.Table().RecordGameAsLost();
        const StatClass after = h.Database().GetStats(QStringLiteral("Free Cell")).Value();
        EXPECT_EQ(after.mTotal, 1);
        EXPECT_EQ(after.mWins, 0);
        EXPECT_EQ(after.mScore, -52);
        EXPECT_EQ(after.mLowestScore, -52);
        EXPECT_EQ(after.mHighestScore, 0);
    }
}

// A won game is counted before the clearing: the running total is then 0
// and the game still shows its own score.
TEST(ClearStats, AfterAWinTheTotalIsZeroAndTheGameShowsItsOwnScore)
{
    TableHarness h;
    StatClass stored;
    stored.mScore = 200;
    h.Database().SetStats(QStringLiteral("Free Cell"), stored);
    h.Prefs().SetShowScoreCumulative(false);
    GameClass* game = h.NewGame(QStringLiteral("Free Cell"), 3);
    ASSERT_NE(game, nullptr);
    game->Start();
    ScoredMove(game);
    game->mWon = true;
    h.Table().ShowWin();
    ASSERT_EQ(h.Database().GetStats(QStringLiteral("Free Cell")).Value().mScore, 151);

    game->ClearStats();
    EXPECT_EQ(game->mScore->GetScore(), 0);
    EXPECT_EQ(h.Window().mScoreText, QStringLiteral("-49"));
    EXPECT_EQ(h.Database().GetStats(QStringLiteral("Free Cell")), StatClass());
}

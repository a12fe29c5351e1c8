// Counting finished games into the statistics record.
#include "support/TableHarness.h"

#include "engine/GameClass.h"
#include "store/PrefsDatabaseClass.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Played
{
    bool won;
    bool usedUndo;
    bool winnable;
    qint32 seconds;
    qint32 score;
    qint32 moves;
};

struct Expect
{
    std::int32_t StatClass::*field;
    const char* name;
    std::int32_t value;
};

#define F(field) &StatClass::field, #field

constexpr Played Lost(qint32 seconds, qint32 score = -52) { return {false, false, false, seconds, score, 10}; }
constexpr Played Won(qint32 seconds, qint32 moves, qint32 score = 0) { return {true, false, false, seconds, score, moves}; }

} // namespace

TEST(Statistics, CountGameCases)
{
    const struct Case
    {
        const char* title;
        StatClass start;
        std::vector<Played> games;
        std::vector<Expect> expect;
    } cases[] = {
        {"first game lost after 30 s", StatClass(), {Lost(30)},
         {{F(mTotal), 1}, {F(mWins), 0}, {F(mCurrentStreak), 1}, {F(mCurrentStreakDirection), 1},
          {F(mLongestLossStreak), 1}, {F(mLongestWinStreak), 0}, {F(mTotalGameTime), 30}, {F(mTotalWinTime), 0},
          {F(mScore), -52}, {F(mHighestScore), 0}, {F(mLowestScore), -52}, {F(mShortestWinTime), 0}}},
        {"three wins after a loss", StatClass(), {Lost(5), Won(10, 20), Won(10, 20), Won(10, 20)},
         {{F(mTotal), 4}, {F(mWins), 3}, {F(mCurrentStreak), 3}, {F(mCurrentStreakDirection), 2},
          {F(mLongestWinStreak), 3}, {F(mLongestLossStreak), 1}, {F(mTotalWithoutUndo), 3}}},
        {"a loss after four wins", StatClass(), {Won(1, 5), Won(1, 5), Won(1, 5), Won(1, 5), Lost(2)},
         {{F(mCurrentStreak), 1}, {F(mCurrentStreakDirection), 1}, {F(mLongestWinStreak), 4},
          {F(mLongestLossStreak), 1}}},
        {"two losses in a row", StatClass(), {Lost(2), Lost(3)},
         {{F(mCurrentStreak), 2}, {F(mLongestLossStreak), 2}, {F(mTotalGameTime), 5}}},
        {"first win, 95 s and 80 moves", StatClass(), {Won(95, 80, 12)},
         {{F(mShortestWinTime), 95}, {F(mLongestWinTime), 95}, {F(mFewestWinMoves), 80},
          {F(mMostWinMoves), 80}, {F(mTotalWinTime), 95}, {F(mHighestScore), 12}, {F(mLowestScore), 0},
          {F(mCurrentStreakDirection), 2}, {F(mLongestWinStreak), 1}}},
        {"a later win in 120 s and 70 moves", StatClass(), {Won(95, 80), Won(120, 70)},
         {{F(mShortestWinTime), 95}, {F(mLongestWinTime), 120}, {F(mFewestWinMoves), 70},
          {F(mMostWinMoves), 80}, {F(mTotalWinTime), 215}, {F(mTotalGameTime), 215}}},
        {"a win after undo or restart", StatClass(), {{true, true, false, 50, 0, 30}},
         {{F(mWins), 1}, {F(mTotalWithoutUndo), 0}}},
        {"a win of a winnable deal", StatClass(), {{true, false, true, 50, 0, 30}, {false, false, true, 5, 0, 3}},
         {{F(mWins), 1}, {F(mWinnableGamesWins), 1}, {F(mTotal), 2}}},
        {"no streak kind yet but games counted: streak left alone",
         [] { StatClass s; s.mTotal = 5; return s; }(), {Lost(5)},
         {{F(mCurrentStreak), 0}, {F(mCurrentStreakDirection), 0}, {F(mTotal), 6}}},
    };
    for (const Case& c : cases) {
        StatClass stats = c.start;
        for (const Played& g : c.games)
            GameClass::CountGame(stats, g.won, g.usedUndo, g.winnable, g.seconds, g.score, g.moves);
        for (const Expect& e : c.expect)
            EXPECT_EQ(stats.*(e.field), e.value) << c.title << ": " << e.name;
    }
}

#undef F

TEST(Statistics, SaveStatsStoresAndClearStatsResets)
{
    TableHarness h;
    GameClass* game = h.NewGame("Klondike Deal 1", 4);
    game->mTimer->SetTime(30);
    game->SaveStats();
    StatClass stored = h.Database().GetStats("Klondike Deal 1");
    EXPECT_EQ(stored.mTotal, 1);
    EXPECT_EQ(stored.mScore, -52);
    EXPECT_EQ(stored.mTotalGameTime, 30);

    // The next game continues the running total.
    GameClass* next = h.NewGame("Klondike Deal 1", 5);
    EXPECT_EQ(next->mScore->GetScore(), -104);

    next->ClearStats();
    EXPECT_EQ(h.Database().GetStats("Klondike Deal 1"), StatClass());
    EXPECT_EQ(next->mScore->GetScore(), 0);
    EXPECT_EQ(h.Window().mMovesText, "0");
}

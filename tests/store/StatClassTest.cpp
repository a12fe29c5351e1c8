/*
 * Checks that a new StatClass and one reset by Initialize both equal a default-built one, with a
 * helper that adds up all seventeen fields.
 */
#include "store/StatClass.h"

#include <gtest/gtest.h>

namespace {

std::int32_t Sum(const StatClass& s)
{
    // A zero sum alone could hide fields that cancel each other, so the test also compares against
    // StatClass().
    return s.mTotal + s.mWins + s.mShortestWinTime + s.mLongestWinTime + s.mLongestWinStreak + s.mLongestLossStreak
           + s.mCurrentStreak + s.mScore + s.mHighestScore + s.mLowestScore + s.mCurrentStreakDirection
           + s.mTotalWithoutUndo + s.mTotalGameTime + s.mTotalWinTime + s.mWinnableGamesWins + s.mFewestWinMoves
           + s.mMostWinMoves;
}

TEST(StatClass, NewRecordAndInitializeHoldSeventeenZeros)
{
    StatClass stat;
    EXPECT_EQ(stat, StatClass());
    EXPECT_EQ(Sum(stat), 0);

    stat.mTotal = 4;
    // The negative value checks that Initialize resets signed fields too, not just positive
    // counters.
    stat.mLowestScore = -52;
    stat.mMostWinMoves = 9;
    EXPECT_NE(stat, StatClass());
    stat.Initialize();
    EXPECT_EQ(stat, StatClass());
}

} // namespace

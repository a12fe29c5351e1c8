/*
 * Builds a statistics record with every field zeroed through Initialize, which callers can also
 * use to reset a record.
 */
#include "store/StatClass.h"

StatClass::StatClass()
{
    Initialize();
}

void StatClass::Initialize()
{
    mTotal = 0;
    mWins = 0;
    mShortestWinTime = 0;
    mLongestWinTime = 0;
    mLongestWinStreak = 0;
    mLongestLossStreak = 0;
    mCurrentStreak = 0;
    mScore = 0;
    mHighestScore = 0;
    mLowestScore = 0;
    mCurrentStreakDirection = 0;
    mTotalWithoutUndo = 0;
    mTotalGameTime = 0;
    mTotalWinTime = 0;
    mWinnableGamesWins = 0;
    mFewestWinMoves = 0;
    mMostWinMoves = 0;
}

#pragma once

#include <cstdint>

// The statistics of one game name: seventeen integers, all 0 in a new record.
// The engine counts each finished game into it; the store keeps one per game
// name as a row of the Stats table, each field in the column of the same name
// without the "m".
class StatClass
{
public:
    StatClass();

    // Sets all seventeen fields to 0.
    void Initialize();

    bool operator==(const StatClass&) const = default;

    std::int32_t mTotal;                  // games counted, won or lost
    std::int32_t mWins;                   // games won
    std::int32_t mShortestWinTime;        // seconds of the quickest win; 0 while there is none
    std::int32_t mLongestWinTime;         // seconds of the slowest win; 0 while there is none
    std::int32_t mLongestWinStreak;       // longest run of consecutive wins
    std::int32_t mLongestLossStreak;      // longest run of consecutive losses
    std::int32_t mCurrentStreak;          // length of the current run of wins or losses
    std::int32_t mScore;                  // running total at the end of the last counted game
    std::int32_t mHighestScore;           // highest running total at a game's end; starts at 0
    std::int32_t mLowestScore;            // lowest running total at a game's end; starts at 0
    std::int32_t mCurrentStreakDirection; // 0 none yet, 1 losing, 2 winning
    std::int32_t mTotalWithoutUndo;       // games won without any undo or restart
    std::int32_t mTotalGameTime;          // seconds of all counted games
    std::int32_t mTotalWinTime;           // seconds of all won games
    std::int32_t mWinnableGamesWins;      // wins of deals started as known winnable deals
    std::int32_t mFewestWinMoves;         // moves of the win with the fewest moves; 0 while none
    std::int32_t mMostWinMoves;           // moves of the win with the most moves; 0 while none
};

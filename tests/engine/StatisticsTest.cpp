// Counting finished games into the statistics record.
#include "support/TableHarness.h"

#include "engine/EngineGlobals.h"
#include "engine/GameClass.h"
#include "engine/GameMovesClass.h"
#include "engine/GameScoreClass.h"
#include "engine/GameTimerClass.h"
#include "store/PrefsDatabaseClass.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// One finished game as GameClass::CountGame takes it, in the same field order as its arguments:
// won, undo used, winnable deal, seconds played, score and moves.
struct Played
{
    bool won;
    bool usedUndo;
    bool winnable;
    qint32 seconds;
    qint32 score;
    qint32 moves;
};

// One field check: `field` picks the StatClass member to read, `name` is its spelling for the
// failure message, and `value` is what the member must hold after the case's games.
struct Expect
{
    // This is a pointer to an std::int32_t member of StatClass, read back with stats.*(e.field),
    // so one Expect type can check any of the record's counters.
    std::int32_t StatClass::*field;
    const char* name;
    std::int32_t value;
};

// Expands to the two leading initializers of an Expect, the member pointer and the stringized
// member name, so an entry reads {F(mTotal), 1}; it is undefined again at the end of the file.
#define F(field) &StatClass::field, #field

// A lost game with no undo and no winnable deal, 10 moves, and a score of -52 unless one is given.
constexpr Played Lost(qint32 seconds, qint32 score = -52)
{
    return {false, false, false, seconds, score, 10};
}
// A won game with no undo and no winnable deal; the score defaults to 0 and the moves must be
// given.
constexpr Played Won(qint32 seconds, qint32 moves, qint32 score = 0)
{
    return {true, false, false, seconds, score, moves};
}

} // namespace

// Each case counts its games in order into a copy of its start record, then checks only the fields
// it lists; fields left out of a case's list are not checked in that case.
TEST(Statistics, CountGameCases)
{
    // clang-format off
    const struct Case
    {
        const char* title;
        // The record before the first game; most cases start from a default StatClass, and the
        // last two start from records built by lambdas.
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
        {"counts and times at the top of their range stay there",
         [] {
             StatClass s;
             // 2147483647 is the largest qint32, so adding the win's game, win and streak would
             // overflow; the case expects each of these counts to stay at that value.
             s.mTotal = s.mWins = s.mTotalWithoutUndo = s.mCurrentStreak = s.mLongestWinStreak = 2147483647;
             // Direction 2 is the one the cases expect after a win, and 1 after a loss, so this
             // record already sits in a win streak that the win extends.
             s.mCurrentStreakDirection = 2;
             // Adding the 2147483647-second win to 2147483000 passes the qint32 range; the case
             // expects both time totals to stop at 2147483647.
             s.mTotalGameTime = s.mTotalWinTime = 2147483000;
             return s;
         }(),
         {Won(2147483647, 5)},
         {{F(mTotal), 2147483647}, {F(mWins), 2147483647}, {F(mTotalWithoutUndo), 2147483647},
          {F(mCurrentStreak), 2147483647}, {F(mLongestWinStreak), 2147483647}, {F(mTotalGameTime), 2147483647},
          {F(mTotalWinTime), 2147483647}, {F(mLongestWinTime), 2147483647}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The case's own start is copied, so the games change only this local record.
        StatClass stats = c.start;
        // Games are counted in list order, which is what the streak fields depend on: Lost, Won,
        // Won, Won ends on a win streak of 3 with the longest loss streak at 1.
        for (const Played& g : c.games)
            GameClass::CountGame(stats, g.won, g.usedUndo, g.winnable, g.seconds, g.score, g.moves);
        // A failed check names both the case and the field.
        for (const Expect& e : c.expect)
            EXPECT_EQ(stats.*(e.field), e.value) << c.title << ": " << e.name;
    }
}

TEST(Statistics, SaveStatsStoresAndClearStatsResets)
{
    TableHarness h;
    GameClass* game = h.NewGame("Klondike Deal 1", 4);
    game->mTimer->SetTime(30);
    // The game was never won, so storing it writes a record of one game with the -52 score and the
    // 30 seconds on the timer.
    game->SaveStats();
    StatClass stored = h.Database().GetStats("Klondike Deal 1").Value();
    EXPECT_EQ(stored.mTotal, 1);
    EXPECT_EQ(stored.mScore, -52);
    EXPECT_EQ(stored.mTotalGameTime, 30);

    // The next game continues the running total.
    GameClass* next = h.NewGame("Klondike Deal 1", 5);
    // The new game's score starts from the stored running total: the first game's -52 plus its own
    // -52 charge gives -104.
    EXPECT_EQ(next->mScore->GetScore(), -104);

    // The running total starts again from 0 where this game began: the
    // game's own charge is all it holds.
    next->ClearStats();
    // Clearing leaves the database row equal to a default StatClass.
    EXPECT_EQ(h.Database().GetStats("Klondike Deal 1"), StatClass());
    EXPECT_EQ(next->mScore->GetScore(), -52);
    EXPECT_EQ(h.Window().mMovesText, "0");
}

// Two copies of the program on one configuration: each game read the
// statistics when it began, and each must count on top of what the other
// stored meanwhile, not write back its own old copy.
TEST(Statistics, TwoGamesBegunOnTheSameRowBothCount)
{
    // How each of the two games ends: whether it was won, its timer seconds and its move count.
    struct Finish
    {
        bool won;
        qint32 seconds;
        qint32 moves;
    };
    // clang-format off
    const struct Case
    {
        const char* title;
        Finish first, second;  // the second game is stored first
        std::vector<Expect> expect;
    } cases[] = {
        {"two abandoned games", {false, 30, 5}, {false, 40, 7},
         {{F(mTotal), 4}, {F(mWins), 1}, {F(mCurrentStreak), 3}, {F(mCurrentStreakDirection), 1},
          {F(mLongestLossStreak), 3}, {F(mLongestWinStreak), 1}, {F(mTotalGameTime), 130}, {F(mTotalWinTime), 20},
          {F(mScore), 100 - 52 - 52}, {F(mHighestScore), 150}, {F(mLowestScore), -20}}},
        {"a win stored, then a loss", {false, 30, 5}, {true, 50, 80},
         {{F(mTotal), 4}, {F(mWins), 2}, {F(mCurrentStreak), 1}, {F(mCurrentStreakDirection), 1},
          {F(mLongestWinStreak), 1}, {F(mLongestLossStreak), 1}, {F(mTotalWithoutUndo), 2}, {F(mTotalWinTime), 70},
          {F(mShortestWinTime), 20}, {F(mLongestWinTime), 50}, {F(mMostWinMoves), 80}}},
        {"two wins", {true, 10, 60}, {true, 90, 100},
         {{F(mTotal), 4}, {F(mWins), 3}, {F(mCurrentStreak), 2}, {F(mCurrentStreakDirection), 2},
          {F(mLongestWinStreak), 2}, {F(mShortestWinTime), 10}, {F(mLongestWinTime), 90},
          {F(mFewestWinMoves), 60}, {F(mMostWinMoves), 100}, {F(mTotalWinTime), 120}}},
    };
    // clang-format on
    const QString name = QStringLiteral("Klondike Deal 1");
    // Each case gets a fresh harness, so the rows stored by one case never reach the next.
    for (const Case& c : cases) {
        TableHarness h;
        // The row both games read when they begin: 2 games with 1 win, a current loss streak of 1,
        // a score of 100 and one 20-second, 70-move win.
        StatClass stored;
        stored.mTotal = 2;
        stored.mWins = 1;
        stored.mTotalWithoutUndo = 1;
        stored.mCurrentStreak = 1;
        stored.mCurrentStreakDirection = 1;
        stored.mLongestWinStreak = 1;
        stored.mLongestLossStreak = 1;
        stored.mScore = 100;
        stored.mHighestScore = 150;
        stored.mLowestScore = -20;
        stored.mTotalGameTime = 60;
        stored.mTotalWinTime = 20;
        stored.mShortestWinTime = 20;
        stored.mLongestWinTime = 20;
        stored.mFewestWinMoves = 70;
        stored.mMostWinMoves = 70;
        // The row must be in the database before either game is made, so that each one loads it.
        ASSERT_TRUE(h.Database().SetStats(name, stored));

        GameClass* first = h.NewGame(name, 4);
        // The second game is made apart from the table, so it stands for another copy of the
        // program; the unique_ptr owns it.
        std::unique_ptr<GameClass> second = Globals::CreateGameObjectFromName(name);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // Both games hold the same old copy of the row, so each one's save can only be right if it
        // counts on top of what is stored when it saves.
        ASSERT_EQ(first->mStats.mTotal, 2);
        ASSERT_EQ(second->mStats.mTotal, 2);
        // A won game also gets 52 points back, undoing the -52 charge; a lost game keeps that
        // charge.
        const auto finish = [](GameClass& game, const Finish& f) {
            game.mWon = f.won;
            game.mTimer->SetTime(f.seconds);
            game.mMoves->mNumMoves = f.moves;
            if (f.won)
                game.mScore->AddToScore(52); // a win earns its cards back
        };
        finish(*first, c.first);
        finish(*second, c.second);

        // The second game saves first, then the first one saves. In "two abandoned games" this
        // gives a total of 2+1+1=4, a game time of 60+40+30=130 and a score of 100-52-52.
        second->SaveStats();
        first->SaveStats();

        const StatClass after = h.Database().GetStats(name).Value();
        // After its save, the first game's in-memory record matches the row it stored.
        EXPECT_EQ(first->mStats, after) << c.title << ": the game keeps the row it stored";
        for (const Expect& e : c.expect)
            EXPECT_EQ(after.*(e.field), e.value) << c.title << ": " << e.name;
    }
}

#undef F

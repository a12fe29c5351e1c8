// Score, moves and timer counters: texts, score modes, pack charges.
#include "support/TableHarness.h"
#include "support/TestRulesClass.h"

#include "engine/GameClass.h"
#include "engine/GameDetailsClass.h"
#include "engine/GameMovesClass.h"
#include "engine/GameScoreClass.h"
#include "engine/GameTimerClass.h"
#include "engine/TableClass.h"
#include "store/GlobalPrefsClass.h"
#include "store/PrefsDatabaseClass.h"

#include <gtest/gtest.h>

#include <limits>

// TimeText writes minutes and two-digit seconds below an hour, and hours, two-digit minutes and
// two-digit seconds from 3600 on. For example, 3661 is 1 hour, 1 minute and 1 second, so it shows
// as "1:01:01". Hours are not padded, so 36000 shows as "10:00:00".
TEST(GameTimer, TimeTexts)
{
    const struct
    {
        qint32 seconds;
        const char* text;
    } cases[] = {
        {0, "0:00"},     {9, "0:09"},       {59, "0:59"},      {60, "1:00"},
        {3599, "59:59"}, {3600, "1:00:00"}, {3661, "1:01:01"}, {36000, "10:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameTimerClass::TimeText(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

// The window's timer text changes only when Event_Action fires. SetTime(125) leaves "0:00", and
// one firing counts a second: 126 seconds is 2 minutes 6 seconds, shown as "2:06".
TEST(GameTimer, CountsFiringsAndShowsThem)
{
    TableHarness h;
    GameTimerClass timer;
    EXPECT_EQ(h.Window().mTimerText, "0:00");
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(timer.interval(), 1000);

    timer.SetTime(125);
    EXPECT_EQ(h.Window().mTimerText, "0:00"); // nothing shown until it fires
    timer.Event_Action();
    EXPECT_EQ(h.Window().mTimerText, "2:06");

    // Restart on a paused timer: 0:00 and it stays paused.
    timer.Pause();
    timer.Restart();
    EXPECT_EQ(timer.mElapsedSeconds, 0);
    EXPECT_EQ(h.Window().mTimerText, "0:00");
    EXPECT_FALSE(timer.IsRunning());

    // Start twice keeps the count.
    timer.SetTime(40);
    timer.Start();
    timer.Start();
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_EQ(timer.mElapsedSeconds, 40);
}

// Free Cell is one pack, so a game starts at -52, and each AddCard adds 3: two of them give -52 +
// 6 = -46. The cumulative mode shows the stored total plus this game's score (100 - 52 = 48). The
// game mode shows -52 whatever is stored.
TEST(GameScore, ShownScoreFollowsThePreference)
{
    // stored total, cumulative?, AddCard calls -> shown text
    const struct
    {
        qint32 stored;
        bool cumulative;
        int addCards;
        const char* shown;
    } cases[] = {
        {0, true, 0, "-52"},  {0, false, 0, "-52"}, {0, true, 2, "-46"},
        {0, false, 2, "-46"}, {100, true, 0, "48"}, {100, false, 0, "-52"},
    };
    for (const auto& c : cases) {
        TableHarness h;
        StatClass stats;
        stats.mScore = c.stored;
        h.Database().SetStats("Free Cell", stats);
        h.Prefs().SetShowScoreCumulative(c.cumulative);
        GameClass* game = h.NewGame("Free Cell", 3);
        for (int i = 0; i < c.addCards; ++i)
            game->mScore->AddCard();
        EXPECT_EQ(h.Window().mScoreText, QString::fromLatin1(c.shown))
            << c.stored << " " << c.cumulative << " " << c.addCards;
        // SetScore keeps the starting score: the game mode still shows this
        // game's own score.
        game->mScore->SetScore(game->mScore->GetScore());
        EXPECT_EQ(game->mScore->mStartingScore, c.stored);
    }
}

// Each deal is charged 52 per pack it uses. The pack counts match those in the GameDetails test:
// Spider uses 2 packs (-104), Spider Two Suits 4 (-208) and Spider One Suit 8 (-416).
TEST(GameScore, ChargesFiftyTwoPerPack)
{
    const struct
    {
        const char* game;
        qint32 total;
    } cases[] = {
        {"Klondike Deal 1", -52},
        {"Spider", -104},
        {"Spider Two Suits", -208},
        {"Spider One Suit", -416},
    };
    for (const auto& c : cases) {
        TableHarness h;
        GameClass* game = h.NewGame(QString::fromLatin1(c.game), 5);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->mScore->GetScore(), c.total) << c.game;
    }
}

// Without a current game, AddCard and SubtractCard leave the score at 0. AddToScore and
// SubtractFromScore still apply (7 - 2 = 5), and the result is shown at once.
TEST(GameScore, CardPointsNeedACurrentGame)
{
    TableHarness h;
    GameScoreClass score;
    score.AddCard();
    score.SubtractCard();
    EXPECT_EQ(score.mScore, 0);
    score.AddToScore(7);
    score.SubtractFromScore(2);
    EXPECT_EQ(score.mScore, 5);
    EXPECT_EQ(h.Window().mScoreText, "5");
}

// Every AddMove and SetMoves updates the window's moves text straight away, unlike the timer,
// which waits for a firing.
TEST(GameMoves, ShowsEveryChange)
{
    TableHarness h;
    GameMovesClass moves;
    EXPECT_EQ(h.Window().mMovesText, "0");
    moves.AddMove();
    moves.AddMove();
    EXPECT_EQ(h.Window().mMovesText, "2");
    moves.SetMoves(40);
    EXPECT_EQ(moves.GetMoves(), 40);
    EXPECT_EQ(h.Window().mMovesText, "40");
}

// One object is set again and again, so each SetGameDetails must replace every field it sets. An
// unknown name leaves zero packs and no rules. IsGameName does not match a name written in other
// letter case.
TEST(GameDetails, TheSixGames)
{
    const struct
    {
        const char* name;
        int packs;
        int size;
        bool autoplay;
    } cases[] = {
        {"Free Cell", 1, 2, true}, {"Klondike Deal 1", 1, 3, true},  {"Klondike Deal 3", 1, 3, true},
        {"Spider", 2, 1, false},   {"Spider One Suit", 8, 1, false}, {"Spider Two Suits", 4, 1, false},
    };
    TableHarness h;
    GameDetailsClass details;
    for (const auto& c : cases) {
        details.SetGameDetails(QString::fromLatin1(c.name)); // set again on one object
        EXPECT_EQ(details.mName, c.name);
        EXPECT_EQ(details.mNumDecks, c.packs) << c.name;
        EXPECT_EQ(details.mDefaultCardSize, c.size) << c.name;
        EXPECT_EQ(details.mUsesAutoplay, c.autoplay) << c.name;
        EXPECT_FALSE(details.mRules.isEmpty()) << c.name;
    }
    GameDetailsClass unknown;
    unknown.SetGameDetails("Solitaire");
    EXPECT_EQ(unknown.mNumDecks, 0);
    EXPECT_TRUE(unknown.mRules.isEmpty());
    EXPECT_FALSE(GameDetailsClass::IsGameName("free cell"));
}

// The counters stop at the ends of their range instead of wrapping round to
// the other sign: a clock left running for decades, a move count or a
// running score pushed to its limit.
TEST(GameCounters, StopAtTheEndsOfTheirRange)
{
    TableHarness h;
    h.NewGame("Klondike Deal 1", 3); // the score counts cards only in a game

    GameTimerClass timer;
    // Starting one second short of kMaxSeconds, three firings stop at kMaxSeconds rather than
    // wrapping. The text is in the hour form, with the hours unpadded.
    timer.SetTime(GameTimerClass::kMaxSeconds - 1);
    for (int i = 0; i < 3; ++i)
        timer.Event_Action();
    EXPECT_EQ(timer.mElapsedSeconds, GameTimerClass::kMaxSeconds);
    EXPECT_EQ(h.Window().mTimerText, "596523:14:07");

    GameMovesClass moves;
    // The move count likewise stops at kMaxMoves, whose text is the largest qint32, 2147483647.
    moves.SetMoves(GameMovesClass::kMaxMoves - 1);
    for (int i = 0; i < 3; ++i)
        moves.AddMove();
    EXPECT_EQ(moves.mNumMoves, GameMovesClass::kMaxMoves);
    EXPECT_EQ(h.Window().mMovesText, "2147483647");

    const qint32 top = std::numeric_limits<qint32>::max();
    const qint32 bottom = std::numeric_limits<qint32>::min();
    GameScoreClass score;
    // Starting one step inside either end, every addition saturates at the qint32 maximum and
    // every subtraction at the minimum, card charges and deck charges included.
    score.SetScore(top - 1);
    score.AddCard();
    score.AddToScore(1000);
    EXPECT_EQ(score.GetScore(), top);
    score.SetScore(bottom + 1);
    score.SubtractCard();
    score.SubtractDecks();
    score.SubtractFromScore(1000);
    EXPECT_EQ(score.GetScore(), bottom);
    // This game's own score, between the two ends of the range.
    h.Prefs().SetShowScoreCumulative(false);
    // In the game mode the shown score is the score less its starting score. Here bottom - top and
    // top - bottom would leave the qint32 range, so they clamp to bottom and top.
    score.mStartingScore = top;
    EXPECT_EQ(score.ShownScore(), bottom);
    score.SetScore(top);
    score.mStartingScore = bottom;
    EXPECT_EQ(score.ShownScore(), top);
}

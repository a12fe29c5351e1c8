// The win: counted, bookkept and announced once.
#include "EngineTestSupport.h"

#include "support/TableHarness.h"
#include "support/TestRulesClass.h"

#include "cards/StackClass.h"
#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "store/GlobalPrefsClass.h"
#include "store/PrefsDatabaseClass.h"

#include <gtest/gtest.h>

using namespace EngineTest;

namespace {

// A deal one move from its win: stack 0 holds one card, stack 1 none.
TestRulesClass* NearWin(TableHarness& h, int number = 1)
{
    TestRulesClass::Defaults().dealCounts = {1, 0};
    h.DealInOrder(kKlondike, {});
    TestRulesClass::Defaults() = TestRulesOptions();
    h.Game()->mGameNumber = number;
    return static_cast<TestRulesClass*>(h.Game());
}

void WinByDrag(TableHarness& h)
{
    ASSERT_TRUE(h.DragCard(0, 0, 2));
}

} // namespace

TEST(Win, CountsQueuesAnnouncesAndShowsTheFinder)
{
    TableHarness h;
    NearWin(h, 4242);
    h.Click(700, 500); // start the clock
    h.Game()->mTimer->SetTime(95);
    h.OpenGameFinder(kKlondike);
    WinByDrag(h);

    GameClass* game = h.Game();
    ASSERT_TRUE(game->mWon);
    EXPECT_FALSE(game->mTimer->IsRunning());
    EXPECT_EQ(game->mTimer->mElapsedSeconds, 95);
    const StatClass stats = h.Database().GetStats(kKlondike).Value();
    EXPECT_EQ(stats.mWins, 1);
    EXPECT_EQ(stats.mTotal, 1);
    EXPECT_EQ(stats.mShortestWinTime, 95);
    EXPECT_EQ(h.Database().GetUnsyncedWinnableGames(kKlondike), QList<qint32>({4242}));
    EXPECT_EQ(h.UndoLevels(), 0);
    EXPECT_FALSE(h.Window().mUndoEnabled);
    EXPECT_FALSE(h.Window().mAutoPlayEnabled);
    ASSERT_EQ(h.Sheets().size(), 1u);
    EXPECT_EQ(h.Sheets()[0], GameSheet::Win(kKlondike, 1));
    EXPECT_EQ(h.Finder().mSetStatisticsCount, 1);
    EXPECT_EQ(h.Finder().mShowCount, 1);
    EXPECT_EQ(h.Finder().mSelected, kKlondike);
    EXPECT_EQ(h.Finder().mTab, 1);

    // The won deal stays; a new game of the same kind asks nothing.
    h.NewGame(kKlondike, 5);
    EXPECT_EQ(h.Sheets().size(), 1u);
    EXPECT_EQ(h.Database().GetStats(kKlondike).Value().mTotal, 1);
}

TEST(Win, TheWinningMoveIsOnScreenBeforeTheSheet)
{
    TableHarness::Options options;
    options.shown = true;
    TableHarness h(options);
    NearWin(h);
    bool drawnAndShown = false;
    h.OnSheet([&](const GameSheet&) {
        // Nothing is drawn that the screen does not show yet, and the card
        // lies on its new stack.
        drawnAndShown = !h.Table().DirtyRect().has_value() && h.Table().mStacks[2]->mTopCard != nullptr;
        return Platform::MessageAnswer::Action;
    });
    WinByDrag(h);
    ASSERT_EQ(h.Sheets().size(), 1u);
    EXPECT_EQ(h.Sheets()[0], GameSheet::Win(kKlondike, 1));
    EXPECT_TRUE(drawnAndShown);
}

TEST(Win, SecondWinTextAndWinnableDeals)
{
    TableHarness h;
    h.Database().AddWinnableGames(kKlondike, {31, 32});
    NearWin(h, 31)->mWinnable = GameClass::Winnable::Yes;
    WinByDrag(h);
    NearWin(h, 77);
    WinByDrag(h);
    ASSERT_EQ(h.Sheets().size(), 2u);
    EXPECT_EQ(h.Sheets()[1], GameSheet::Win(kKlondike, 2));
    // The winnable deal is marked won, not queued; the random one is queued.
    EXPECT_EQ(h.Database().GetWinnableGames(kKlondike), QList<qint32>({32}));
    EXPECT_EQ(h.Database().GetUnsyncedWinnableGames(kKlondike), QList<qint32>({77}));
    EXPECT_EQ(h.Database().GetStats(kKlondike).Value().mWinnableGamesWins, 1);
}

TEST(Win, AWonGameIsNeverCountedOrAnnouncedTwice)
{
    TableHarness h;
    h.Prefs().SetAlwaysAutoPlay(true);
    TestRulesClass* rules = NearWin(h);
    WinByDrag(h);
    // Automatic play after the winning release did not run: it would have
    // started the clock again and reported the win a second time.
    EXPECT_FALSE(rules->mCalls.contains("AutoPlay"));
    EXPECT_FALSE(h.Game()->mTimer->IsRunning());

    // The Auto Play command and a second win report change nothing.
    h.AutoPlay();
    rules->CheckForWin();
    EXPECT_EQ(rules->mWinReports, 2);
    EXPECT_FALSE(rules->mCalls.contains("AutoPlay"));
    EXPECT_EQ(h.Database().GetStats(kKlondike).Value().mWins, 1);
    EXPECT_EQ(h.Database().GetUnsyncedWinnableGames(kKlondike).Value().size(), 1);
    EXPECT_EQ(h.Sheets().size(), 1u);
}

TEST(Win, AutomaticPlayThatWinsCountsOnce)
{
    TableHarness h;
    TestRulesClass* rules = NearWin(h);
    h.Game()->mGameNumber = 9;
    h.AutoPlay(); // moves the last card of stack 0 with a slide
    EXPECT_TRUE(h.Won());
    EXPECT_TRUE(rules->mCalls.contains("AutoPlay"));
    EXPECT_EQ(h.StackDump(0), "");
    h.AutoPlay();
    EXPECT_EQ(rules->mCalls.count("AutoPlay"), 1);
    EXPECT_EQ(h.Database().GetStats(kKlondike).Value().mWins, 1);
}

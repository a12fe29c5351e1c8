// Starting games: settling the game in progress, dealing, refusals.
#include "EngineTestSupport.h"

#include "support/TableHarness.h"
#include "support/TestRulesClass.h"

#include "cards/CardClass.h"
#include "cards/DeckClass.h"
#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "platform/Sound.h"
#include "store/GlobalPrefsClass.h"
#include "store/PrefKeys.h"
#include "store/PrefsDatabaseClass.h"

#include <gtest/gtest.h>

using namespace EngineTest;
using Platform::MessageAnswer;

namespace {

// A Klondike game in progress: dealt, pressed once (started), one move.
GameClass* GameInProgress(TableHarness& h)
{
    h.NewGame(kKlondike, 5);
    h.DragCard(0, 2, 1);
    h.Click(700, 550);
    return h.Game();
}

} // namespace

// The play window settles the game in progress (its questions are tested
// with it): the table deals only when it says so, and keeps its game as it
// was when it does not.
TEST(NewGame, TheGameInProgressIsSettledByThePlayWindowFirst)
{
    for (const bool goOn : {true, false}) {
        SCOPED_TRACE(goOn);
        TableHarness h;
        GameClass* old = GameInProgress(h);
        const QString title = h.Window().mTitle;
        QString asked;
        h.Window().mSettle = [&](const QString& name) {
            asked = name;
            EXPECT_EQ(h.Game(), old) << "settled before anything changed";
            return goOn;
        };
        h.NewGame(kFreeCell, 9);
        EXPECT_EQ(asked, kFreeCell);
        EXPECT_EQ(h.Window().mSettleCount, 1);
        if (goOn) {
            ASSERT_NE(h.Game(), nullptr);
            EXPECT_EQ(h.Game()->mName, kFreeCell);
            EXPECT_EQ(h.Game()->mGameNumber, 9);
        } else {
            EXPECT_EQ(h.Game(), old);
            EXPECT_EQ(h.Game()->mGameNumber, 5);
            EXPECT_TRUE(h.Game()->IsInProgress());
            EXPECT_EQ(h.Window().mTitle, title);
        }
    }
}

TEST(NewGame, AGameNotInProgressIsDroppedWithoutAQuestion)
{
    const struct
    {
        const char* title;
        std::function<void(TableHarness&)> before;
    } cases[] = {
        {"no game yet", [](TableHarness&) {}},
        {"not started", [](TableHarness& h) { h.NewGame(kKlondike, 3); }},
        {"won", [](TableHarness& h) { GameInProgress(h)->mWon = true; }},
    };
    for (const auto& c : cases) {
        TableHarness h;
        h.Prefs().SetSaveGames(SaveGames::Ask);
        c.before(h);
        h.NewGame(kKlondike, 4);
        h.NewGame(kFreeCell, 4);
        EXPECT_TRUE(h.Sheets().empty()) << c.title;
        EXPECT_EQ(h.Database().GetStats(kKlondike).Value().mTotal, 0) << c.title;
        EXPECT_FALSE(HasSavedGame(h, kKlondike)) << c.title;
        EXPECT_EQ(h.Game()->mName, kFreeCell) << c.title;
    }
}

TEST(NewGame, DealsTitlesAndRemembersTheGame)
{
    TableHarness h;
    GameClass* game = h.NewGame(kKlondike, 123456789);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(h.ShowPlayWindowCount(), 1);
    EXPECT_EQ(h.Window().mTitle, "Klondike Deal 1 - Deal #123456789");
    EXPECT_EQ(h.Database().GetPref(PrefKeys::kCurrentGame).Value().toString(), kKlondike);
    EXPECT_FALSE(h.Window().mRulesText.isEmpty());
    EXPECT_TRUE(h.Window().mAutoPlayEnabled);
    EXPECT_FALSE(h.Window().mUndoEnabled);
    EXPECT_FALSE(game->mStarted);
    EXPECT_FALSE(game->mTimer->IsRunning());
    EXPECT_EQ(h.Table().mCardSize, 3);
    EXPECT_EQ(h.Table().mDeck->mDeck.size(), 52u);
    auto* rules = static_cast<TestRulesClass*>(game);
    EXPECT_TRUE(rules->mCalls.contains("InitialDeal"));

    // The same number deals the same cards.
    const QString dump = h.Dump();
    h.NewGame(kKlondike, 123456789);
    EXPECT_EQ(h.Dump(), dump);

    // A Spider game leaves Auto Play off; its stored card size is used.
    h.Database().SetCardSize("Spider", 2);
    h.NewGame("Spider", 8);
    EXPECT_FALSE(h.Window().mAutoPlayEnabled);
    EXPECT_EQ(h.Table().mCardSize, 2);
    EXPECT_EQ(h.Table().mDeck->mDeck.size(), 104u);
}

TEST(NewGame, ATypedNumberIsWinnableOnlyWhenTheListHoldsIt)
{
    using W = GameClass::Winnable;
    // A random deal is looked up when it is saved or won.
    const struct
    {
        int number;
        bool inList;
        W winnable;
    } cases[] = {
        {0, false, W::Unsettled},
        {77, false, W::No},
        {77, true, W::Yes},
    };
    for (const auto& c : cases) {
        TableHarness h;
        if (c.inList)
            h.Database().AddWinnableGames(kFreeCell, {c.number});
        GameClass* game = h.NewGame(kFreeCell, c.number);
        EXPECT_EQ(game->mWinnable, c.winnable) << c.number << " " << c.inList;
        if (c.number == 0) {
            EXPECT_GE(game->mGameNumber, 1);
            EXPECT_LE(game->mGameNumber, 999999999);
        } else {
            EXPECT_EQ(game->mGameNumber, c.number);
        }
    }
}

TEST(NewGame, RefusedWhileASheetShows)
{
    TableHarness h;
    GameClass* game = GameInProgress(h);
    const int beeps = Platform::BeepCount();
    int shown = 0;
    h.OpenGameFinder(kFreeCell);
    h.OnSheet([&](const GameSheet&) {
        shown = h.Window().mShowCount;
        h.NewGame(kFreeCell, 3); // from the game finder, say
        return MessageAnswer::Cancel;
    });
    h.Table().GameRestart();
    EXPECT_EQ(Platform::BeepCount(), beeps + 1);
    EXPECT_EQ(h.Window().mShowCount, shown + 1);
    EXPECT_EQ(h.Game(), game);
    EXPECT_EQ(h.Sheets().size(), 1u);
}

TEST(NewGame, ANameThatIsNoGameChangesNothing)
{
    TableHarness h;
    GameClass* game = GameInProgress(h);
    const QString dump = h.Dump();
    h.NewGame("Solitaire", 3);
    ASSERT_EQ(h.Sheets().size(), 1u);
    EXPECT_EQ(h.Sheets()[0], GameSheet::NoSuchGame("Solitaire"));
    EXPECT_EQ(h.Game(), game);
    EXPECT_EQ(h.Dump(), dump);
    EXPECT_EQ(h.ShowPlayWindowCount(), 1); // only the first game's
    EXPECT_EQ(h.Database().GetPref(PrefKeys::kCurrentGame).Value().toString(), kKlondike);
}

// A table left without a game (the game could not be made) says so: the
// window's title is the program's name, and Undo, Auto Play, New Game and
// the card sizes are off.
TEST(NewGame, ATableLeftWithoutAGameTurnsItsGameButtonsOff)
{
    TableHarness h;
    h.NewGame(kKlondike, 5);
    ASSERT_TRUE(h.Window().mGameButtonsEnabled);
    ASSERT_TRUE(h.Window().mAutoPlayEnabled);
    h.SetGameFactory([](const QString&) { return std::unique_ptr<GameClass>(); });
    h.NewGame(kFreeCell, 0);
    EXPECT_EQ(h.Game(), nullptr);
    EXPECT_EQ(h.Window().mTitle, QStringLiteral("Quintell"));
    EXPECT_FALSE(h.Window().mGameButtonsEnabled);
    EXPECT_FALSE(h.Window().mAutoPlayEnabled);
    EXPECT_FALSE(h.Window().mUndoEnabled);
    h.SetGameFactory({});
    h.NewGame(kFreeCell, 0);
    ASSERT_NE(h.Game(), nullptr);
    EXPECT_TRUE(h.Window().mGameButtonsEnabled);
    EXPECT_TRUE(h.Window().mAutoPlayEnabled);
}

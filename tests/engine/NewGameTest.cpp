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

TEST(NewGame, SettlesTheGameInProgressAsThePreferencesSay)
{
    enum Outcome { Recorded, Saved, Kept };
    enum Sheet { None, Confirm, SavePrompt };
    const struct Row
    {
        bool sameGame;
        bool confirm;
        int saveGames;  // 0 Always, 1 Never, 2 Ask me
        MessageAnswer answer;
        Sheet sheet;
        Outcome outcome;
    } rows[] = {
        // The same game again: the confirmation, whatever SaveGames says.
        {true, true, 0, MessageAnswer::Action, Confirm, Recorded},
        {true, true, 1, MessageAnswer::Action, Confirm, Recorded},
        {true, true, 2, MessageAnswer::Action, Confirm, Recorded},
        {true, true, 0, MessageAnswer::Cancel, Confirm, Kept},
        {true, true, 1, MessageAnswer::Cancel, Confirm, Kept},
        {true, true, 2, MessageAnswer::Cancel, Confirm, Kept},
        {true, false, 0, MessageAnswer::Cancel, None, Recorded},
        {true, false, 1, MessageAnswer::Cancel, None, Recorded},
        {true, false, 2, MessageAnswer::Cancel, None, Recorded},
        // Another game: SaveGames decides, whatever the confirmation says.
        {false, true, 0, MessageAnswer::Cancel, None, Saved},
        {false, false, 0, MessageAnswer::Cancel, None, Saved},
        {false, true, 1, MessageAnswer::Cancel, None, Recorded},
        {false, false, 1, MessageAnswer::Cancel, None, Recorded},
        {false, true, 2, MessageAnswer::Action, SavePrompt, Saved},
        {false, false, 2, MessageAnswer::Action, SavePrompt, Saved},
        {false, true, 2, MessageAnswer::Alternate, SavePrompt, Recorded},
        {false, false, 2, MessageAnswer::Alternate, SavePrompt, Recorded},
        {false, true, 2, MessageAnswer::Cancel, SavePrompt, Kept},
        {false, false, 2, MessageAnswer::Cancel, SavePrompt, Kept},
    };
    for (const Row& r : rows) {
        const std::string row = std::string(r.sameGame ? "same" : "other") + " confirm " + (r.confirm ? "on" : "off")
                                + " save " + std::to_string(r.saveGames) + " answer " + std::to_string(int(r.answer));
        TableHarness h;
        h.Prefs().SetConfirmNewGame(r.confirm);
        h.Prefs().SetSaveGames(r.saveGames);
        h.OpenGameFinder(kKlondike);
        GameClass* old = GameInProgress(h);
        ASSERT_TRUE(old->IsInProgress()) << row;
        const QString title = h.Window().mTitle;
        h.AnswerSheets({r.answer});

        h.NewGame(r.sameGame ? kKlondike : kFreeCell, 9);

        if (r.sheet == None) {
            EXPECT_TRUE(h.Sheets().empty()) << row;
        } else {
            ASSERT_EQ(h.Sheets().size(), 1u) << row;
            const Platform::MessageDialog& d = h.Sheets()[0];
            EXPECT_TRUE(h.SheetFlags()[0]) << row;
            if (r.sheet == Confirm) {
                EXPECT_EQ(d.message, "Are you sure you want to play a new game of Klondike Deal 1?") << row;
                EXPECT_EQ(d.explanation, "The current game will be lost.") << row;
                EXPECT_EQ(d.actionText, "Play") << row;
                EXPECT_TRUE(d.alternateText.isEmpty()) << row;
            } else {
                EXPECT_EQ(d.message, "Do you want to save Klondike Deal 1 before starting a different game?") << row;
                EXPECT_EQ(d.explanation, "If you don't save, the current game will be lost.") << row;
                EXPECT_EQ(d.actionText, "Save") << row;
                EXPECT_EQ(d.alternateText, "Don't Save") << row;
            }
            EXPECT_FALSE(d.cancelText.isEmpty()) << row;
        }
        EXPECT_FALSE(h.Window().mModalDialogIsShowing) << row;

        const StatClass stats = h.Database().GetStats(kKlondike);
        switch (r.outcome) {
        case Recorded:
            EXPECT_EQ(stats.mTotal, 1) << row;
            EXPECT_EQ(h.Finder().mSetStatisticsCount, 1) << row;
            EXPECT_FALSE(HasSavedGame(h, kKlondike)) << row;
            break;
        case Saved:
            EXPECT_EQ(stats.mTotal, 0) << row;
            EXPECT_TRUE(HasSavedGame(h, kKlondike)) << row;
            break;
        case Kept:
            EXPECT_EQ(stats.mTotal, 0) << row;
            EXPECT_FALSE(HasSavedGame(h, kKlondike)) << row;
            EXPECT_EQ(h.Game(), old) << row;
            EXPECT_EQ(h.Game()->mGameNumber, 5) << row;
            EXPECT_TRUE(h.Game()->IsInProgress()) << row;
            EXPECT_EQ(h.Window().mTitle, title) << row;
            break;
        }
        if (r.outcome != Kept) {
            ASSERT_NE(h.Game(), nullptr) << row;
            EXPECT_EQ(h.Game()->mName, r.sameGame ? kKlondike : kFreeCell) << row;
            EXPECT_EQ(h.Game()->mGameNumber, 9) << row;
            EXPECT_FALSE(h.Game()->mStarted) << row;
        }
    }
}

TEST(NewGame, AGameNotInProgressIsDroppedWithoutAQuestion)
{
    const struct { const char* title; std::function<void(TableHarness&)> before; } cases[] = {
        {"no game yet", [](TableHarness&) {}},
        {"not started", [](TableHarness& h) { h.NewGame(kKlondike, 3); }},
        {"won", [](TableHarness& h) { GameInProgress(h)->mWon = true; }},
    };
    for (const auto& c : cases) {
        TableHarness h;
        h.Prefs().SetSaveGames(2);
        c.before(h);
        h.NewGame(kKlondike, 4);
        h.NewGame(kFreeCell, 4);
        EXPECT_TRUE(h.Sheets().empty()) << c.title;
        EXPECT_EQ(h.Database().GetStats(kKlondike).mTotal, 0) << c.title;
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
    EXPECT_EQ(h.Database().GetPref(PrefKeys::kCurrentGame).toString(), kKlondike);
    EXPECT_FALSE(h.Window().mRulesText.isEmpty());
    EXPECT_TRUE(h.Window().mAutoPlayButton.isEnabled());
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
    EXPECT_FALSE(h.Window().mAutoPlayButton.isEnabled());
    EXPECT_EQ(h.Table().mCardSize, 2);
    EXPECT_EQ(h.Table().mDeck->mDeck.size(), 104u);
}

TEST(NewGame, ATypedNumberIsWinnableOnlyWhenTheListHoldsIt)
{
    const struct { int number; bool inList; bool winnable; } cases[] = {
        {0, false, false}, {77, false, false}, {77, true, true},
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
    h.OnSheet([&](const Platform::MessageDialog&) {
        shown = h.Window().mShowCount;
        h.NewGame(kFreeCell, 3);  // from the game finder, say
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
    EXPECT_TRUE(h.Sheets()[0].message.contains("Solitaire"));
    EXPECT_EQ(h.Game(), game);
    EXPECT_EQ(h.Dump(), dump);
    EXPECT_EQ(h.ShowPlayWindowCount(), 1);  // only the first game's
    EXPECT_EQ(h.Database().GetPref(PrefKeys::kCurrentGame).toString(), kKlondike);
}

// "Always" meets a save that fails: the player hears why, and keeps the
// game (Cancel) or starts the other one without it.
TEST(NewGame, AGameWhoseSaveFailedIsKeptOrGivenUpAsThePlayerSays)
{
    for (const Platform::MessageAnswer answer : {Platform::MessageAnswer::Cancel, Platform::MessageAnswer::Action}) {
        SCOPED_TRACE(int(answer));
        TableHarness h;
        h.Prefs().SetSaveGames(0);
        GameClass* game = GameInProgress(h);
        h.Database().Release();  // every write fails from now on
        h.AnswerSheets({answer});
        h.NewGame(kFreeCell, 3);
        ASSERT_EQ(h.Sheets().size(), 1u);
        const Platform::MessageDialog& asked = h.Sheets()[0];
        EXPECT_EQ(asked.message, QStringLiteral("Your game of Klondike Deal 1 could not be saved."));
        EXPECT_TRUE(asked.explanation.endsWith(
            QStringLiteral("If you start Free Cell without saving, the current game will be lost.")))
            << asked.explanation.toStdString();
        EXPECT_EQ(asked.actionText, QStringLiteral("Don't Save"));
        EXPECT_TRUE(asked.cancelIsDefault);
        if (answer == Platform::MessageAnswer::Cancel) {
            EXPECT_EQ(h.Game(), game);
            EXPECT_EQ(h.Game()->mName, kKlondike);
        } else {
            ASSERT_NE(h.Game(), nullptr);
            EXPECT_EQ(h.Game()->mName, kFreeCell);
        }
    }
}

// Whether a deal is a winnable deal when the winnable list cannot be read as
// it is dealt: another program holds the preferences file past the wait.
// The deal stays unsettled and is settled once the list can be read, at the
// latest when it is won (or, saved meanwhile, resumed), so that its win is
// marked in the list and counted as a winnable win, never queued for upload
// as a random deal's.
#include "EngineTestSupport.h"

#include "support/RawDatabase.h"
#include "support/TableHarness.h"
#include "support/TestRulesClass.h"

#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "store/PrefsDatabaseClass.h"
#include "store/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace EngineTest;

namespace {

using Winnable = GameClass::Winnable;

// What another run left in the file, unknown to this run: the winnable
// list of Klondike (31 and 32), and a running score of 100.
void StoreWhatAnotherRunLeft(TableHarness& h)
{
    RawDatabase raw(h.DatabasePath());
    for (const int number : {31, 32})
        raw.Exec(QStringLiteral("INSERT INTO WinnableGames (GameName, GameNumber, IsWon) VALUES (?, ?, 0)"),
                 {kKlondike, number});
    raw.Exec(QStringLiteral("INSERT INTO Stats (GameName, Score) VALUES (?, 100)"), {kKlondike});
}

// Another program that holds the file exclusively until it lets go.
class OtherProgram
{
public:
    explicit OtherProgram(TableHarness& h) : mDatabase(std::make_unique<RawDatabase>(h.DatabasePath()))
    {
        EXPECT_TRUE(mDatabase->Exec(QStringLiteral("BEGIN EXCLUSIVE")));
    }
    void LetGo() { mDatabase.reset(); }

private:
    std::unique_ptr<RawDatabase> mDatabase;
};

// Deals `number` typed, one move from its win, while another program holds
// the file (from now on, in *other). The run has read before that no saved
// game waits (the game finder showed the game), and nothing else of
// Klondike.
GameClass* DealTypedWhileHeld(TableHarness& h, int number, std::unique_ptr<OtherProgram>& other)
{
    EXPECT_EQ(h.Database().GetSaveGame(kKlondike), std::optional<SavedGameRow>());
    other = std::make_unique<OtherProgram>(h);
    h.Database().NewAction();
    TestRulesClass::Defaults().dealCounts = {1, 0};
    GameClass* game = h.NewGame(kKlondike, number);
    TestRulesClass::Defaults() = TestRulesOptions();
    return game;
}

} // namespace

// The list cannot tell as the deal is made; when the game ends the list can
// be read again, or not yet. In every case a deal of the list is marked won
// and counted as a winnable win, and another deal is queued for upload.
TEST(WinnableDeal, ATypedDealIsSettledOnceTheListCanBeReadAtTheLatestWhenItEnds)
{
    StoreTest::LockWait wait(100);
    const struct
    {
        const char* title;
        int number;
        bool letGoBeforeTheWin;
        bool listed;
    } cases[] = {
        {"a deal of the list, won once the file can be read", 31, true, true},
        {"a deal of the list, won while the file is held", 31, false, true},
        {"another deal, won once the file can be read", 77, true, false},
        {"another deal, won while the file is held", 77, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        TableHarness h;
        StoreWhatAnotherRunLeft(h);
        std::unique_ptr<OtherProgram> other;
        GameClass* game = DealTypedWhileHeld(h, c.number, other);
        ASSERT_NE(game, nullptr) << "nothing dealt";
        EXPECT_EQ(game->mGameNumber, c.number);
        EXPECT_EQ(game->mWinnable, Winnable::Unsettled);

        if (c.letGoBeforeTheWin)
            other->LetGo();
        h.Database().NewAction();
        ASSERT_TRUE(h.DragCard(0, 0, 2));
        ASSERT_TRUE(h.Game()->mWon);
        if (!c.letGoBeforeTheWin) {
            // Decided once the list can be read (the shell asks the table
            // when the store finds the file readable again).
            EXPECT_EQ(h.Game()->mWinnable, Winnable::Unsettled);
            other->LetGo();
            h.Database().NewAction();
            h.Table().SettleWinnable();
        }
        EXPECT_EQ(h.Database().GetWinnableGameWonCount(kKlondike), c.listed ? 1 : 0);
        EXPECT_EQ(h.Database().GetWinnableGameTotalCount(kKlondike), 2) << "the win added a deal to the list";
        EXPECT_EQ(h.Database().GetUnsyncedWinnableGames(kKlondike),
                  c.listed ? QList<qint32>() : QList<qint32>{c.number});
        const StatClass stats = h.Database().GetStats(kKlondike).ValueOr(StatClass());
        EXPECT_EQ(stats.mWins, 1);
        EXPECT_EQ(stats.mWinnableGamesWins, c.listed ? 1 : 0);
        // Settled once: settling again counts nothing more.
        h.Table().SettleWinnable();
        EXPECT_EQ(h.Database().GetStats(kKlondike).ValueOr(StatClass()).mWinnableGamesWins, c.listed ? 1 : 0);
        EXPECT_EQ(h.Database().GetUnsyncedWinnableGames(kKlondike).ValueOr({}).size(), c.listed ? 0 : 1);
    }
}

// Once the file can be read again the game in progress learns what it could
// not read as it was dealt: its deal is winnable, and its score continues
// the running total stored with its statistics, shown as nothing meanwhile.
TEST(WinnableDeal, WhatTheDealCouldNotReadIsFilledOnceTheFileCanBeRead)
{
    StoreTest::LockWait wait(100);
    TableHarness h;
    StoreWhatAnotherRunLeft(h);
    std::unique_ptr<OtherProgram> other;
    GameClass* game = DealTypedWhileHeld(h, 32, other);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->mWinnable, Winnable::Unsettled);
    EXPECT_EQ(h.Window().mScoreText, QString()) << "a running total shown that could not be read";

    other->LetGo();
    h.Database().NewAction();
    h.Table().SettleWinnable();
    EXPECT_EQ(game->mWinnable, Winnable::Yes);
    EXPECT_EQ(h.Window().mScoreText, QStringLiteral("48")); // 100, less 52 for the pack
    EXPECT_EQ(game->mScore->mStartingScore, 100);
}

// A game saved before its flag was settled (a random deal, or a typed one
// the list could not tell of) is saved as not winnable, and looks at the
// list again as it is resumed (the list may also have taken its deal
// since): a deal of the list comes back winnable, and says so.
TEST(WinnableDeal, AGameSavedAsNotWinnableLooksAgainAsItIsResumed)
{
    TableHarness h;
    h.Database().AddWinnableGames(kKlondike, {31});
    h.NewGame(kKlondike, 0);
    h.Game()->mGameNumber = 31; // a random deal that is on the list
    ASSERT_EQ(h.Game()->mWinnable, Winnable::Unsettled);
    h.Game()->Start();
    ASSERT_TRUE(h.Table().SaveGame());
    const std::optional<SavedGameRow> saved = SavedGameOf(h.Database(), kKlondike);
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->winnable);

    h.Table().mCurrentGame.reset();
    h.NewGame(kKlondike, 0);
    ASSERT_NE(h.Game(), nullptr);
    EXPECT_EQ(h.Game()->mGameNumber, 31);
    EXPECT_EQ(h.Game()->mWinnable, Winnable::Yes);
    ASSERT_FALSE(h.Sheets().empty());
    EXPECT_EQ(h.Sheets().back(), GameSheet::SavedGameLoaded(kKlondike, true));
}

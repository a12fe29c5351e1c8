// The winnable-deal lists and the upload queue, and game names that hold
// quotes.
#include "StoreTestSupport.h"

#include "store/PrefKeys.h"

#include <limits>

using namespace StoreTest;
using Numbers = QList<qint32>;

namespace {

// Adds nothing to StoreFixture; each test works on mDb and checks the file at Path() through
// RawDatabase.
class WinnableGames : public StoreFixture
{};

TEST_F(WinnableGames, ListHoldsUnwonDealsAscendingWithTheirCounts)
{
    // A game with no rows gives zero for every count and an empty list, not a failed read.
    EXPECT_EQ(mDb->GetWinnableGameTotalCount("Spider"), 0);
    EXPECT_EQ(mDb->GetWinnableGameWonCount("Spider"), 0);
    EXPECT_EQ(mDb->GetWinnableGameUnwonCount("Spider"), 0);
    EXPECT_TRUE(mDb->GetWinnableGames("Spider").Value().isEmpty());

    EXPECT_TRUE(mDb->AddWinnableGame("Spider", 30, 0));
    EXPECT_TRUE(mDb->AddWinnableGame("Spider", 12, 0));
    EXPECT_TRUE(mDb->AddWinnableGame("Spider", 7, 1));
    EXPECT_TRUE(mDb->AddWinnableGame("Free Cell", 1, 0));
    // The list holds only unwon deals, in ascending order (12 before 30, though 30 was added
    // first), and none from Free Cell.
    EXPECT_EQ(mDb->GetWinnableGames("Spider"), (Numbers{12, 30}));
    // The total counts won deals too: 12 and 30 unwon plus 7 won make 3.
    EXPECT_EQ(mDb->GetWinnableGameTotalCount("Spider"), 3);
    EXPECT_EQ(mDb->GetWinnableGameWonCount("Spider"), 1);
    EXPECT_EQ(mDb->GetWinnableGameUnwonCount("Spider"), 2);
}

TEST_F(WinnableGames, AddingNeverMarksAWonDealUnwon)
{
    struct Case
    {
        const char* what;
        // With -1 the deal is not stored beforehand, so the case tests a first add.
        int storedWon; // -1: not stored yet
        int addWon;
        int expectedWon;
    };
    // Across the six cases the expected flag is the stored flag OR the added flag, so only a deal
    // that was never won can end unwon.
    const QList<Case> cases = {
        {"new deal, unwon", -1, 0, 0}, {"new deal, won", -1, 1, 1},   {"unwon, added unwon", 0, 0, 0},
        {"unwon, added won", 0, 1, 1}, {"won, added unwon", 1, 0, 1}, {"won, added won", 1, 1, 1},
    };
    RawDatabase raw(Path());
    qint32 number = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case takes its own deal number (101 to 106), so rows from one case never affect the
        // next.
        ++number;
        if (c.storedWon >= 0)
            mDb->AddWinnableGame("Klondike Deal 3", number, c.storedWon);
        EXPECT_TRUE(mDb->AddWinnableGame("Klondike Deal 3", number, c.addWon));
        const QList<QVariantList> rows =
            raw.Rows("SELECT IsWon FROM WinnableGames WHERE GameName='Klondike Deal 3' AND GameNumber=?", {number});
        // Exactly one row means adding a deal that is already stored updates that row and inserts
        // no second one.
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0][0].toInt(), c.expectedWon);
    }
}

TEST_F(WinnableGames, BatchStoresEachNumberOnceAndKeepsExistingRows)
{
    // An empty batch succeeds and writes nothing.
    EXPECT_TRUE(mDb->AddWinnableGames("Spider", {}));
    EXPECT_EQ(mDb->GetWinnableGameTotalCount("Spider"), 0);

    mDb->AddWinnableGame("Spider", 5, 1);
    mDb->AddWinnableGame("Spider", 6, 0);
    // 9 appears three times and 5 and 6 are already stored; the result 5, 6, 8, 9 (total 4) with 5
    // still won (won count 1) shows each number is stored once and existing rows keep their flag.
    EXPECT_TRUE(mDb->AddWinnableGames("Spider", {9, 5, 6, 9, 8, 9}));
    // The same number under another game name gets a row of its own.
    EXPECT_TRUE(mDb->AddWinnableGames("Spider Two Suits", {5}));
    EXPECT_EQ(mDb->GetWinnableGames("Spider"), (Numbers{6, 8, 9}));
    EXPECT_EQ(mDb->GetWinnableGameWonCount("Spider"), 1);
    EXPECT_EQ(mDb->GetWinnableGameTotalCount("Spider"), 4);
    EXPECT_EQ(mDb->GetWinnableGames("Spider Two Suits"), (Numbers{5}));
}

TEST_F(WinnableGames, BatchThatFailsPartWayAddsNothingAndIsReportedOnce)
{
    mDb->AddWinnableGame("Spider", 1, 1);
    {
        // The block closes the raw connection before the batch runs.
        RawDatabase raw(Path());
        raw.Exec("CREATE TRIGGER Broken BEFORE INSERT ON WinnableGames WHEN NEW.GameNumber = 5000 "
                 "BEGIN SELECT RAISE(ABORT, 'no room'); END");
    }
    Numbers page;
    // Deal 5000 falls midway through the 10000 numbers, so about half the batch is inserted before
    // the trigger aborts.
    for (qint32 n = 1; n <= 10000; ++n)
        page.append(n);
    EXPECT_FALSE(mDb->AddWinnableGames("Spider", page));
    ExpectOneStatementReport(mMessages, "1811", "no room");
    // The total of 1, still won, shows the 4999 rows inserted before 5000 were rolled back and the
    // row from before the batch is untouched.
    EXPECT_EQ(mDb->GetWinnableGameTotalCount("Spider"), 1);
    EXPECT_EQ(mDb->GetWinnableGameWonCount("Spider"), 1);
}

TEST_F(WinnableGames, MarkingAndClearingWonTouchOnlyTheirGame)
{
    mDb->AddWinnableGames("Spider", {1, 2, 3});
    mDb->AddWinnableGames("Free Cell", {1, 2});
    EXPECT_TRUE(mDb->MarkWinnableGameAsWon("Spider", 2));
    EXPECT_TRUE(mDb->MarkWinnableGameAsWon("Spider", 3));
    // Marking a number that is not listed still reports success, and the total stays at 3.
    EXPECT_TRUE(mDb->MarkWinnableGameAsWon("Spider", 99)); // not listed: nothing added
    EXPECT_TRUE(mDb->MarkWinnableGameAsWon("Free Cell", 1));
    EXPECT_EQ(mDb->GetWinnableGameTotalCount("Spider"), 3);
    // Deals 2 and 3 are now won, so only deal 1 remains in the unwon list.
    EXPECT_EQ(mDb->GetWinnableGames("Spider"), (Numbers{1}));

    // Clearing resets every won Spider deal to unwon without removing rows; Free Cell's won deal
    // keeps its flag.
    EXPECT_TRUE(mDb->ClearWinnableGamesWon("Spider"));
    EXPECT_EQ(mDb->GetWinnableGames("Spider"), (Numbers{1, 2, 3}));
    EXPECT_EQ(mDb->GetWinnableGameWonCount("Free Cell"), 1);
    // Clearing a game that has no rows still reports success.
    EXPECT_TRUE(mDb->ClearWinnableGamesWon("Spider One Suit")); // nothing to clear
}

// A deal is queued once, however often it is won before the upload; the
// queue reads ascending.
TEST_F(WinnableGames, QueueRoundTripsEveryNumberInItsStoredForm)
{
    // 12 is queued twice and both ends of the qint32 range are included; six distinct numbers
    // remain.
    const Numbers numbers = {
        -5, 0, 12, 999999999, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), 12};
    for (qint32 n : numbers)
        EXPECT_TRUE(mDb->AddUnsyncedWinnableGame("Free Cell", n));
    // Reopen makes the reads below come from the file and not from the open connection.
    Reopen();
    EXPECT_EQ(mDb->GetUnsyncedWinnableGames("Free Cell"),
              (Numbers{std::numeric_limits<qint32>::min(), -5, 0, 12, 999999999, std::numeric_limits<qint32>::max()}));
    EXPECT_EQ(mDb->GetUnsyncedWinnableGameCount("Free Cell"), 6);
    EXPECT_EQ(mDb->GetUnsyncedWinnableGameCount("Spider"), 0);

    RawDatabase raw(Path());
    // Row 3 is the third insert, the first 12: its number is kept as Base64 of its decimal text in
    // Code1, and Code2 stays null.
    const QList<QVariantList> rows = raw.Rows("SELECT Code1, Code2 FROM UnsyncedWinnableGames WHERE rowid=3");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), "MTI="); // Base64 of "12"
    EXPECT_TRUE(rows[0][1].isNull());
}

TEST_F(WinnableGames, QueueRowsThatHoldNoNumberAreSkipped)
{
    mDb->AddUnsyncedWinnableGame("Spider", 8);
    RawDatabase raw(Path());
    // These four Code1 values, a null among them, go straight into the table; none of them gives a
    // number that the reader keeps.
    for (const QVariant& code : {QVariant("!!!"), QVariant("YWJj"), QVariant(), QVariant("OTk5OTk5OTk5OTk=")})
        raw.Exec("INSERT INTO UnsyncedWinnableGames (GameName, Code1) VALUES ('Spider', ?)", {code});
    EXPECT_EQ(mDb->GetUnsyncedWinnableGames("Spider"), (Numbers{8}));
    // The count skips those rows too, so it agrees with the list.
    EXPECT_EQ(mDb->GetUnsyncedWinnableGameCount("Spider"), 1);
}

TEST_F(WinnableGames, DeletingTheQueue)
{
    mDb->AddUnsyncedWinnableGame("Spider", 1);
    mDb->AddUnsyncedWinnableGame("Spider", 2);
    mDb->AddUnsyncedWinnableGame("Free Cell", 3);
    mDb->AddUnsyncedWinnableGame("Klondike Deal 1", 4);

    // Deleting one game's queue leaves every other game's rows in place.
    EXPECT_TRUE(mDb->DeleteUnsyncedWinnableGamesForGame("Spider"));
    EXPECT_EQ(mDb->GetUnsyncedWinnableGameCount("Spider"), 0);
    EXPECT_EQ(mDb->GetUnsyncedWinnableGames("Free Cell"), (Numbers{3}));

    // The call without a game name empties the queue for every game.
    EXPECT_TRUE(mDb->DeleteUnsyncedWinnableGames());
    EXPECT_EQ(mDb->GetUnsyncedWinnableGameCount("Free Cell"), 0);
    EXPECT_EQ(mDb->GetUnsyncedWinnableGameCount("Klondike Deal 1"), 0);
}

// An upload is answered later; a deal won meanwhile must survive the delete
// that follows the answer. The uploaded deals are named by game and number,
// whatever rows (and forms of the number) the file holds them in.
TEST_F(WinnableGames, DeletingExactlyTheUploadedDealsKeepsDealsQueuedMeanwhile)
{
    mDb->AddUnsyncedWinnableGame("Spider", 10);
    mDb->AddUnsyncedWinnableGame("Spider", 11);
    mDb->AddUnsyncedWinnableGame("Free Cell", 11);
    {
        // A row of an older run that queued the same deal again, its number
        // with a line break.
        RawDatabase raw(Path());
        // The reader takes this row's number as 11, the same deal as the regular row, and lists it
        // only once.
        raw.Exec("INSERT INTO UnsyncedWinnableGames (GameName, Code1) VALUES ('Spider', ?)",
                 {QByteArray("11\n").toBase64()});
    }
    const Numbers sent = mDb->GetUnsyncedWinnableGames("Spider").Value();
    EXPECT_EQ(sent, (Numbers{10, 11}));

    mDb->AddUnsyncedWinnableGame("Spider", 13); // won while the upload is in flight
    // Both Spider rows for 11 and the row for 10 go, while 13, queued after the read, stays; the
    // empty list on the next line deletes nothing.
    EXPECT_TRUE(mDb->DeleteUnsyncedWinnableGames("Spider", sent));
    EXPECT_TRUE(mDb->DeleteUnsyncedWinnableGames("Spider", {}));
    EXPECT_EQ(mDb->GetUnsyncedWinnableGames("Spider"), (Numbers{13}));
    EXPECT_EQ(mDb->GetUnsyncedWinnableGames("Free Cell"), (Numbers{11}));
    RawDatabase raw(Path());
    // One remaining Spider row shows both forms of 11 were deleted, not just one of them.
    EXPECT_EQ(raw.Value("SELECT COUNT(*) FROM UnsyncedWinnableGames WHERE GameName='Spider'").toInt(), 1);
}

// Names reach SQL only as bound values: a quote is a character like any other.
TEST_F(WinnableGames, GameNamesWithQuotesAreStoredAndFound)
{
    const QStringList names = {"Bob's \"Deal\"", "'; DROP TABLE WinnableGames; --", "O'Hara' OR '1'='1"};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        StatClass stat;
        // mTotal is set to the name's length, so a row found under the wrong name would show a
        // different total.
        stat.mTotal = int(name.size());
        EXPECT_TRUE(mDb->SetStats(name, stat));
        EXPECT_TRUE(mDb->SetCardSize(name, 2));
        EXPECT_TRUE(mDb->SetSaveGame(name, name.toUtf8(), 4, true));
        // Deals 3 and 1 are added unwon, 2 is added won, and 3 is then marked won, which leaves
        // unwon {1} and a won count of 2.
        EXPECT_TRUE(mDb->AddWinnableGames(name, {3, 1}));
        EXPECT_TRUE(mDb->AddWinnableGame(name, 2, 1));
        EXPECT_TRUE(mDb->MarkWinnableGameAsWon(name, 3));
        EXPECT_TRUE(mDb->AddUnsyncedWinnableGame(name, 42));
        EXPECT_TRUE(mDb->SetPref(PrefKeys::HighestServerIDKey(name), 17));
    }
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(mDb->GetStats(name).Value().mTotal, name.size());
        EXPECT_EQ(mDb->GetCardSize(name), 2);
        const std::optional<SavedGameRow> saved = SavedGameOf(*mDb, name);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->data, name.toUtf8());
        EXPECT_EQ(mDb->GetWinnableGames(name), (Numbers{1}));
        EXPECT_EQ(mDb->GetWinnableGameWonCount(name), 2);
        EXPECT_EQ(mDb->GetUnsyncedWinnableGames(name), (Numbers{42}));
        EXPECT_EQ(PrefsDatabaseClass::PrefToInteger(mDb->GetPref(PrefKeys::HighestServerIDKey(name)).Value()), 17);
        EXPECT_TRUE(mDb->ClearWinnableGamesWon(name));
        EXPECT_TRUE(mDb->DeleteUnsyncedWinnableGamesForGame(name));
        EXPECT_TRUE(mDb->ClearSaveGame(name));
    }
    // Nothing leaked into the other names, and every table is still there.
    EXPECT_EQ(mDb->GetWinnableGameTotalCount("Bob"), 0);
    RawDatabase raw(Path());
    // The counts are taken after the clears, which keep rows: three deals for each of three names
    // make 9, and one Stats row per name makes 3.
    EXPECT_EQ(raw.Value("SELECT COUNT(*) FROM sqlite_master WHERE type='table'").toInt(), 7);
    EXPECT_EQ(raw.Value("SELECT COUNT(*) FROM WinnableGames").toInt(), 9);
    EXPECT_EQ(raw.Value("SELECT COUNT(*) FROM Stats").toInt(), 3);
}

} // namespace

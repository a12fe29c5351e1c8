// Statistics, saved games and card sizes of each game.
#include "StoreTestSupport.h"

#include <QDateTime>

#include <limits>

using namespace StoreTest;

namespace {

// Each test uses mDb, Path() and Reopen().
class RecordRows : public StoreFixture
{
protected:
    // Installs a trigger that makes every insert into table fail.
    void BreakInserts(const QString& table)
    {
        RawDatabase raw(Path());
        // A BEFORE INSERT trigger raising ABORT fails every insert into the table with the given
        // message. It is installed through a separate connection while mDb stays open.
        raw.Exec(
            QStringLiteral("CREATE TRIGGER Broken BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'disk says no'); END")
                .arg(table));
    }
    // Expects exactly one report carrying the trigger's code and text.
    void ExpectOneDatabaseError() { ExpectOneStatementReport(mMessages, "1811", "disk says no"); }
};

// Every field is distinct, and the score fields reach the int32 extremes, so two swapped columns
// or a narrowed one would show.
StatClass DistinctStats()
{
    StatClass s;
    s.mTotal = 101;
    s.mWins = 102;
    s.mShortestWinTime = 103;
    s.mLongestWinTime = 104;
    s.mLongestWinStreak = 105;
    s.mLongestLossStreak = 106;
    s.mCurrentStreak = 107;
    s.mScore = -108;
    s.mHighestScore = std::numeric_limits<std::int32_t>::max();
    s.mLowestScore = std::numeric_limits<std::int32_t>::min();
    s.mCurrentStreakDirection = 2;
    s.mTotalWithoutUndo = 112;
    s.mTotalGameTime = 113;
    s.mTotalWinTime = 114;
    s.mWinnableGamesWins = 115;
    s.mFewestWinMoves = 116;
    s.mMostWinMoves = 117;
    return s;
}

TEST_F(RecordRows, StatisticsRoundTripColumnByName)
{
    // An unknown game reads as all zeros, and reading does not create a row.
    EXPECT_EQ(mDb->GetStats("Spider"), StatClass());
    RawDatabase raw(Path());
    EXPECT_EQ(raw.Value("SELECT COUNT(*) FROM Stats").toInt(), 0); // reading makes no row

    const StatClass stat = DistinctStats();
    EXPECT_TRUE(mDb->SetStats("Spider", stat));
    EXPECT_EQ(mDb->GetStats("Spider"), stat);
    EXPECT_EQ(mDb->GetStats("Free Cell"), StatClass());

    // Columns are read by name so that each field is checked against its own column.
    const QVariantList row =
        raw.Rows("SELECT Total, Wins, Score, LowestScore, CurrentStreakDirection, MostWinMoves FROM Stats "
                 "WHERE GameName='Spider'")
            .value(0);
    EXPECT_EQ(row, (QVariantList{101, 102, -108, std::numeric_limits<std::int32_t>::min(), 2, 117}));

    // Only mWins is set, so the second write must replace every column, not just some.
    StatClass second;
    second.mWins = 1;
    EXPECT_TRUE(mDb->SetStats("Spider", second));
    Reopen();
    EXPECT_EQ(mDb->GetStats("Spider"), second);
    RawDatabase after(Path());
    EXPECT_EQ(after.Value("SELECT COUNT(*) FROM Stats").toInt(), 1);
}

TEST_F(RecordRows, ClearStatsMakesARowOfZeros)
{
    // ClearStats creates a row of zeros when none exists, so the sum of the four columns is 0.
    EXPECT_TRUE(mDb->ClearStats("Klondike Deal 3"));
    RawDatabase raw(Path());
    EXPECT_EQ(raw.Value("SELECT Total + Wins + Score + MostWinMoves FROM Stats WHERE GameName='Klondike Deal 3'"),
              QVariant(0));
    EXPECT_TRUE(mDb->SetStats("Klondike Deal 3", DistinctStats()));
    EXPECT_TRUE(mDb->ClearStats("Klondike Deal 3"));
    EXPECT_EQ(mDb->GetStats("Klondike Deal 3"), StatClass());
}

// Two connections to one file (two copies of the program): each update adds
// to the row as the file holds it at that moment; a failed one changes
// nothing; clearing still starts again from zeros.
TEST_F(RecordRows, StatisticsUpdateAddsToTheRowAsStoredAtTheWrite)
{
    StatClass start;
    start.mTotal = 2;
    start.mWins = 1;
    ASSERT_TRUE(mDb->SetStats("Spider", start));
    PrefsDatabaseClass other(Path());
    ASSERT_EQ(other.GetOpenStatus(), PrefsDatabaseClass::OpenStatus::Opened);

    QList<qint32> seen;
    // Records the total it was handed, then adds 1. The sequence in seen shows which stored value
    // each update started from.
    const auto abandon = [&seen](StatClass& s) {
        seen << s.mTotal;
        s.mTotal += 1;
    };
    StatClass stored;
    // The other connection starts from the stored 2 and writes 3. mDb then sees 3, not its earlier
    // 2, and writes 4.
    EXPECT_TRUE(other.UpdateStats("Spider", abandon, &stored));
    EXPECT_EQ(stored.mTotal, 3);
    EXPECT_TRUE(mDb->UpdateStats("Spider", abandon, &stored));
    EXPECT_EQ(seen, (QList<qint32>{2, 3}));
    EXPECT_EQ(stored.mTotal, 4);
    EXPECT_EQ(stored.mWins, 1);
    EXPECT_EQ(other.GetStats("Spider"), stored);

    // A game with no row yet starts from zeros.
    EXPECT_TRUE(other.UpdateStats("Free Cell", abandon));
    EXPECT_EQ(mDb->GetStats("Free Cell").Value().mTotal, 1);

    BreakInserts("Stats");
    StatClass untouched;
    untouched.mTotal = -1;
    // The update fails on the existing row, so its write goes through an insert. The out value
    // stays -1 and the stored total stays 4.
    EXPECT_FALSE(mDb->UpdateStats("Spider", abandon, &untouched));
    ExpectOneDatabaseError();
    EXPECT_EQ(untouched.mTotal, -1);
    EXPECT_EQ(other.GetStats("Spider").Value().mTotal, 4);
    RawDatabase(Path()).Exec("DROP TRIGGER Broken");

    EXPECT_TRUE(other.ClearStats("Spider"));
    // After the clear, the update starts from zeros again, so only mTotal is 1.
    EXPECT_TRUE(mDb->UpdateStats("Spider", abandon, &stored));
    EXPECT_EQ(stored, [] {
        StatClass s;
        s.mTotal = 1;
        return s;
    }());
    other.Release();
}

TEST_F(RecordRows, UnreadableStatisticColumnReadsAsZero)
{
    mDb->SetStats("Spider", DistinctStats());
    RawDatabase raw(Path());
    // 'lots' is not an integer and 99999999999 exceeds int32, so both columns read as 0 while the
    // rest keep their values.
    raw.Exec("UPDATE Stats SET Wins='lots', Total=99999999999");
    StatClass expected = DistinctStats();
    expected.mWins = 0;
    expected.mTotal = 0;
    EXPECT_EQ(mDb->GetStats("Spider"), expected);
}

// Byte i is (7 * i + seed) & 0xFF; seed 5 gives 5, 12, 19 and so on. Differing sizes and seeds
// make each record distinguishable.
QByteArray Record(int size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + seed) & 0xFF);
    return bytes;
}

TEST_F(RecordRows, SavedGameRoundTripsByteForByteAndStaysUntilCleared)
{
    // 4222 bytes give 5632 Base64 characters, which is 74 full lines of 76 plus one of 8.
    const QByteArray record = Record(1066 + 1052 * 3, 5); // several lines of Base64
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    EXPECT_TRUE(mDb->SetSaveGame("Klondike Deal 1", record, 123456789, true));

    RawDatabase raw(Path());
    const QByteArray stored = raw.Value("SELECT GameData FROM SaveGame").toByteArray();
    const QList<QByteArray> lines = stored.split('\n');
    ASSERT_GT(lines.size(), 2);
    // Every line but the last must hold exactly 76 characters.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].size(), 76);
    EXPECT_EQ(QByteArray::fromBase64(stored), record);

    Reopen();
    for (int reading = 0; reading < 2; ++reading) { // reading does not delete it
        const std::optional<SavedGameRow> saved = SavedGameOf(*mDb, "Klondike Deal 1");
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->data, record);
        EXPECT_EQ(saved->number, 123456789);
        EXPECT_TRUE(saved->winnable);
        // The saved time must fall between one second before the save and one second after now,
        // allowing for whole-second storage.
        EXPECT_GE(saved->savedAt, before);
        EXPECT_LE(saved->savedAt, QDateTime::currentDateTime().addSecs(1));
    }
    EXPECT_TRUE(mDb->ClearSaveGame("Klondike Deal 1"));
    // Read, and none there.
    EXPECT_EQ(mDb->GetSaveGame("Klondike Deal 1"), std::optional<SavedGameRow>());
    EXPECT_TRUE(mDb->ClearSaveGame("Klondike Deal 1")); // nothing to delete is no error
}

TEST_F(RecordRows, SavingReplacesTheOldGameAndNilDataKeepsIt)
{
    EXPECT_TRUE(mDb->SetSaveGame("Spider", Record(200, 1), 1, false));
    // The second save replaces the first, leaving one Spider row with the newer data and number.
    EXPECT_TRUE(mDb->SetSaveGame("Spider", Record(300, 2), 2, true));
    // Empty data is refused, and the saved game stays as it was.
    EXPECT_FALSE(mDb->SetSaveGame("Spider", QByteArray(), 3, false));
    EXPECT_TRUE(mDb->SetSaveGame("Free Cell", Record(100, 3), 3, false));

    RawDatabase raw(Path());
    EXPECT_EQ(raw.Value("SELECT COUNT(*) FROM SaveGame WHERE GameName='Spider'").toInt(), 1);
    const std::optional<SavedGameRow> spider = SavedGameOf(*mDb, "Spider");
    ASSERT_TRUE(spider);
    EXPECT_EQ(spider->data, Record(300, 2));
    EXPECT_EQ(spider->number, 2);

    // IsWinnable 7 reads as true, so any nonzero value counts.
    raw.Exec("UPDATE SaveGame SET IsWinnable=7");
    const std::optional<SavedGameRow> freeCell = SavedGameOf(*mDb, "Free Cell");
    ASSERT_TRUE(freeCell);
    EXPECT_TRUE(freeCell->winnable);
}

TEST_F(RecordRows, FailedSaveKeepsThePreviousSavedGame)
{
    EXPECT_TRUE(mDb->SetSaveGame("Spider", Record(500, 9), 77, false));
    BreakInserts("SaveGame");
    // The failure goes to whoever saves, who asks the player: no report.
    StoreReport why;
    // The failure comes back through why instead of as a report.
    EXPECT_FALSE(mDb->SetSaveGame("Spider", Record(600, 1), 78, true, &why));
    EXPECT_EQ(why.kind, StoreReport::Kind::Statement);
    EXPECT_EQ(why.outcome, StoreReport::Outcome::NotMade);
    EXPECT_EQ(why.code, "1811");
    EXPECT_EQ(why.text, "disk says no");

    const std::optional<SavedGameRow> saved = SavedGameOf(*mDb, "Spider");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->data, Record(500, 9));
    EXPECT_EQ(saved->number, 77);
    EXPECT_FALSE(saved->winnable);
}

TEST_F(RecordRows, CardSizeIsOneToThreeOrNone)
{
    EXPECT_EQ(mDb->GetCardSize("Spider"), 0);
    EXPECT_TRUE(mDb->SetCardSize("Spider", 3));
    EXPECT_EQ(mDb->GetCardSize("Spider"), 3);
    EXPECT_TRUE(mDb->SetCardSize("Spider", 1));
    EXPECT_EQ(mDb->GetCardSize("Spider"), 1);
    // Only 1 to 3 are accepted; 4 and 0 are refused and the stored 1 stays.
    EXPECT_FALSE(mDb->SetCardSize("Spider", 4));
    EXPECT_FALSE(mDb->SetCardSize("Spider", 0));
    EXPECT_EQ(mDb->GetCardSize("Spider"), 1);
    RawDatabase raw(Path());
    EXPECT_EQ(raw.Value("SELECT COUNT(*) FROM CardSizes").toInt(), 1);

    // A stored value of 4, 0, -1, text or NULL all read as 0, meaning no size.
    for (const QVariant& stored : {QVariant(4), QVariant(0), QVariant(-1), QVariant("large"), QVariant()}) {
        raw.Exec("UPDATE CardSizes SET CardSize=?", {stored});
        EXPECT_EQ(mDb->GetCardSize("Spider"), 0) << stored.toString().toStdString();
    }
}

} // namespace

// Preference values: the four types through SetPref and GetPref, the readers'
// conversions, and the typed preferences object.
#include "StoreTestSupport.h"

#include "store/GlobalPrefsClass.h"
#include "store/PrefKeys.h"
#include "store/StoreGlobals.h"

#include <QColor>
#include <QDateTime>

#include <functional>
#include <limits>

using namespace StoreTest;
using DB = PrefsDatabaseClass;

namespace {

class Prefs : public StoreFixture
{};

// Pairs one key with two values of the same type. Results are compared through read because a
// stored value can come back as text, as the conversion test shows, so the check is on what the
// program would see rather than on QVariant types.
struct RoundTrip
{
    const char* key;
    QVariant first;                                // inserts the row
    QVariant second;                               // updates it
    std::function<QVariant(const QVariant&)> read; // the reader's conversion
};

// The fallback 12345 is none of the written integers, so a failed conversion shows up as a
// mismatch instead of passing.
QVariant AsInteger(const QVariant& v)
{
    return DB::PrefToInteger(v, 12345);
}
QVariant AsBoolean(const QVariant& v)
{
    return DB::PrefToBoolean(v, false);
}
QVariant AsText(const QVariant& v)
{
    return DB::PrefToText(v);
}
// The fallback (1, 2, 3) matches no written colour, so a failed parse cannot pass unnoticed.
QVariant AsColor(const QVariant& v)
{
    return DB::PrefToColor(v, QColor(1, 2, 3));
}

// Each case is inserted, read, overwritten and read again. After Reopen, the second value must
// still be there, with one row per key.
TEST_F(Prefs, EachTypeReadsBackAsWrittenWhenInsertedUpdatedAndReopened)
{
    // The qint32 extremes check that the integer path neither truncates nor overflows. The third
    // case goes from max to min, flipping every bit.
    const int minInt = std::numeric_limits<qint32>::min();
    const int maxInt = std::numeric_limits<qint32>::max();
    // The Unicode case updates to empty text, so the isValid check then requires an empty string
    // to stay a stored value.
    const QList<RoundTrip> cases = {
        {"CardBack", 0, 3, AsInteger},
        {"PlayWindowPosX", -1, maxInt, AsInteger},
        {"HighestServerID-Spider One Suit", maxInt, minInt, AsInteger},
        {"ShowScore", true, false, AsBoolean},
        {"UseClickLock", false, true, AsBoolean},
        {"BackgroundColor", QColor(0x26400D), QColor(0xFFFFFF), AsColor},
        {"Other colour", QColor(0, 0, 0), QColor(0x12, 0xAB, 0xEF), AsColor},
        {"CurrentGame", QString("Klondike Deal 1"), QString("Spider Two Suits"), AsText},
        {"Quoted", QString("Bob's \"deal\""), QString("'; DROP TABLE Prefs; --"), AsText},
        {"Unicode", QString::fromUtf8("\u2660 tr\u00e8fle"), QString(""), AsText},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(mDb->SetPref(c.key, c.first));
        EXPECT_EQ(c.read(mDb->GetPref(c.key).Value()), c.read(c.first));
        EXPECT_TRUE(mDb->SetPref(c.key, c.second));
        EXPECT_EQ(c.read(mDb->GetPref(c.key).Value()), c.read(c.second));
        EXPECT_TRUE(mDb->GetPref(c.key).Value().isValid()); // an empty text is a value, not an absent key
    }
    // After reopening, reads should come from what the file holds.
    Reopen();
    // A plain connection on the same path, used to inspect rows directly beside mDb.
    RawDatabase raw(Path());
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.read(mDb->GetPref(c.key).Value()), c.read(c.second));
        // One row per key shows that the second SetPref replaced the inserted row instead of
        // adding another.
        EXPECT_EQ(raw.Value("SELECT COUNT(*) FROM Prefs WHERE PrefName=?", {c.key}).toInt(), 1);
    }
    // The readers' conversions give exactly the value written.
    EXPECT_EQ(DB::PrefToColor(mDb->GetPref("BackgroundColor").Value(), Qt::red), QColor(0xFFFFFF));
    // No fallback is passed here, and minInt must come back exactly rather than be taken for a
    // failed read.
    EXPECT_EQ(DB::PrefToInteger(mDb->GetPref("HighestServerID-Spider One Suit").Value()), minInt);
    // The stored text equals the quoted string verbatim, so quotes in a value reach the table as
    // data.
    EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName='Quoted'").toString(), "'; DROP TABLE Prefs; --");
}

TEST_F(Prefs, AbsentKeyIsNilAndReadersFallBack)
{
    EXPECT_FALSE(mDb->GetPref("ShowRulesSidebar").Value().isValid());
    // IsRead separates a read that found nothing from one that failed.
    const StoreRead<QVariant> ranOnce = mDb->GetPref("RanOnce");
    ASSERT_TRUE(ranOnce.IsRead()); // absent, not failed
    EXPECT_FALSE(ranOnce.Value().isValid());
    EXPECT_FALSE(DB::PrefToBoolean(mDb->GetPref("ShowRulesSidebar").Value()));
    // No row exists for this built key, so PrefToInteger's own default gives 0.
    EXPECT_EQ(DB::PrefToInteger(mDb->GetPref(PrefKeys::HighestServerIDKey("Free Cell")).Value()), 0);
    EXPECT_EQ(DB::PrefToText(mDb->GetPref("CurrentGame").Value()), QString());

    // A row whose value is NULL counts as absent.
    RawDatabase raw(Path());
    // A row is written behind mDb's back with a NULL value.
    raw.Exec("INSERT INTO Prefs (PrefName, PrefValue) VALUES ('RanOnce', NULL)");
    // A NULL value reads exactly as a missing key.
    EXPECT_FALSE(mDb->GetPref("RanOnce").Value().isValid());
}

// A change rewrites the row with a fresh Timestamp; a write of the value
// the file holds (as the program reads it) is no change and leaves the row
// as it is.
TEST_F(Prefs, EveryChangeRewritesTheTimestampAndKeepsOneRow)
{
    EXPECT_TRUE(mDb->SetPref("ShowMoves", true));
    RawDatabase raw(Path());
    const QString old = QStringLiteral("2001-02-03 04:05:06");
    // The timestamp is backdated to a known text so any rewrite of the row is detectable.
    raw.Exec("UPDATE Prefs SET Timestamp=?", {old});
    EXPECT_TRUE(mDb->SetPref("ShowMoves", true));
    // Writing the value already held leaves the backdated timestamp in place.
    EXPECT_EQ(raw.Value("SELECT Timestamp FROM Prefs").toString(), old);
    EXPECT_TRUE(mDb->SetPref("ShowMoves", false));
    const QList<QVariantList> rows = raw.Rows("SELECT Timestamp, PrefValue FROM Prefs");
    ASSERT_EQ(rows.size(), 1);
    // Timestamps are stored as text in the form yyyy-MM-dd HH:mm:ss.
    const QDateTime written = QDateTime::fromString(rows[0][0].toString(), "yyyy-MM-dd HH:mm:ss");
    // Requiring a time within the last minute allows for clock slack instead of an exact match.
    EXPECT_GT(written, QDateTime::currentDateTime().addSecs(-60));
    // Booleans are stored as the text True or False.
    EXPECT_EQ(rows[0][1].toString(), "False");
}

// The readers are tested on bare values without a database. Anything that is not wholly a value
// gives the fallback.
TEST(PrefConversions, TextsThatHoldNoValueGiveTheFallback)
{
    struct IntCase
    {
        QVariant value;
        qint32 expected;
    };
    // Surrounding spaces are accepted, so " -7 " gives -7. Trailing letters ("12x") fail.
    // "99999999999" exceeds the qint32 maximum of 2147483647, so it falls back to -1.
    for (const IntCase& c : QList<IntCase>{{QString("42"), 42},
                                           {QString(" -7 "), -7},
                                           {qlonglong(9), 9},
                                           {QString("abc"), -1},
                                           {QString("12x"), -1},
                                           {QString("99999999999"), -1},
                                           {QString(""), -1},
                                           {QVariant(), -1}})
        EXPECT_EQ(DB::PrefToInteger(c.value, -1), c.expected) << c.value.toString().toStdString();

    struct BoolCase
    {
        QVariant value;
        bool fallback;
        bool expected;
    };
    // "True", "true" and "1" read as true. For unrecognised text such as "banana", the given
    // fallback is returned unchanged, which the two banana cases show.
    for (const BoolCase& c : QList<BoolCase>{{QString("True"), false, true},
                                             {QString("False"), true, false},
                                             {QString("true"), false, true},
                                             {QString("1"), false, true},
                                             {QString("0"), true, false},
                                             {qlonglong(1), false, true},
                                             {QString("banana"), true, true},
                                             {QString("banana"), false, false},
                                             {QVariant(), true, true}})
        EXPECT_EQ(DB::PrefToBoolean(c.value, c.fallback), c.expected) << c.value.toString().toStdString();

    const QColor fallback(1, 2, 3);
    struct ColorCase
    {
        QVariant value;
        QColor expected;
    };
    // Accepted forms are #RRGGBB in either letter case, the &h prefix, and plain decimal (2506765
    // is 0x26400D in decimal). Bad hex digits, seven digits, negatives and empty text give the
    // fallback.
    for (const ColorCase& c : QList<ColorCase>{{QString("#26400D"), QColor(0x26400D)},
                                               {QString("#26400d"), QColor(0x26400D)},
                                               {QString("&h26400D"), QColor(0x26400D)},
                                               {QString("2506765"), QColor(0x26400D)},
                                               {QString("#GG0000"), fallback},
                                               {QString("#1234567"), fallback},
                                               {QString("nonsense"), fallback},
                                               {QString(""), fallback},
                                               {QString("-5"), fallback},
                                               {QVariant(), fallback}})
        EXPECT_EQ(DB::PrefToColor(c.value, fallback), c.expected) << c.value.toString().toStdString();
}

// The server preference has a built-in default, used when the key is absent and also when the
// stored text is only spaces.
TEST_F(Prefs, WinnableDealServerHasItsDefault)
{
    EXPECT_EQ(mDb->GetWinnableDealServer(), "http://quintell.example");
    mDb->SetPref(PrefKeys::kWinnableDealServer, QString("http://127.0.0.1:8123"));
    EXPECT_EQ(mDb->GetWinnableDealServer(), "http://127.0.0.1:8123");
    mDb->SetPref(PrefKeys::kWinnableDealServer, QString("  "));
    EXPECT_EQ(mDb->GetWinnableDealServer(), "http://quintell.example");
    // The key is "HighestServerID-" followed by the game name as given, spaces kept.
    EXPECT_EQ(PrefKeys::HighestServerIDKey("Spider One Suit"), "HighestServerID-Spider One Suit");
}

// ---- typed preferences -----------------------------------------------------

class TypedPrefs : public GlobalStoreFixture
{
protected:
    // Ends the run abruptly (no shut-down writes) and starts a new one.
    void RestartWithoutShutDown()
    {
        // The old object is destroyed before the new one is built, so the two never hold the file
        // at once.
        Globals::gPrefsDatabase.reset();
        Globals::gPrefsDatabase = std::make_unique<PrefsDatabaseClass>(Path());
    }
};

// Lists the defaults of all eleven typed preferences. It is used both for fresh files and wherever
// stored values must be ignored.
void ExpectDefaults(const GlobalPrefsClass& p)
{
    EXPECT_EQ(p.GetCardBack(), 0);
    EXPECT_EQ(p.GetBackgroundColor(), QColor(0x26, 0x40, 0x0D));
    EXPECT_EQ(p.GetSaveGames(), SaveGames::Ask);
    EXPECT_FALSE(p.GetAlwaysAutoPlay());
    EXPECT_TRUE(p.GetShowTimer());
    EXPECT_TRUE(p.GetShowScore());
    EXPECT_TRUE(p.GetShowGameLoadedMessage());
    EXPECT_FALSE(p.GetUseClickLock());
    EXPECT_TRUE(p.GetConfirmNewGame());
    EXPECT_TRUE(p.GetShowScoreCumulative());
    EXPECT_TRUE(p.GetShowMoves());
}

// On an empty file, LoadPrefs yields the defaults, and Release then writes all eleven as text.
TEST_F(TypedPrefs, FreshFileGivesDefaultsAndShutDownWritesAllEleven)
{
    GlobalPrefsClass prefs;
    prefs.LoadPrefs();
    ExpectDefaults(prefs);
    prefs.Release();

    RawDatabase raw(Path());
    QMap<QString, QString> stored;
    for (const QVariantList& row : raw.Rows("SELECT PrefName, PrefValue FROM Prefs"))
        stored[row[0].toString()] = row[1].toString();
    // Stored forms: SaveGames::Ask is "2", the colour is uppercase #RRGGBB, and booleans are
    // True/False.
    const QMap<QString, QString> expected = {
        {"BackgroundColor", "#26400D"}, {"CardBack", "0"},         {"SaveGames", "2"},
        {"AlwaysAutoPlay", "False"},    {"ShowScore", "True"},     {"ShowScoreCumulative", "True"},
        {"ShowTimer", "True"},          {"ShowMoves", "True"},     {"ShowGameLoadedMessage", "True"},
        {"ConfirmNewGame", "True"},     {"UseClickLock", "False"},
    };
    EXPECT_EQ(stored, expected);
}

TEST_F(TypedPrefs, StoredKeysOverrideOnlyTheirOwnDefaults)
{
    // Only three keys are stored. The others must still load with their defaults.
    Db().SetPref("CardBack", 2);
    Db().SetPref("ShowTimer", false);
    Db().SetPref("AlwaysAutoPlay", true);
    GlobalPrefsClass prefs;
    prefs.LoadPrefs();
    EXPECT_EQ(prefs.GetCardBack(), 2);
    EXPECT_FALSE(prefs.GetShowTimer());
    EXPECT_TRUE(prefs.GetAlwaysAutoPlay());
    EXPECT_EQ(prefs.GetSaveGames(), SaveGames::Ask);
    EXPECT_TRUE(prefs.GetShowMoves());
    // Nothing changes "AlwaysAutoPlay" during the run; shut-down writes it back.
    prefs.Release();
    // A loaded value is written back at Release even though nothing changed it, and it still reads
    // true.
    EXPECT_TRUE(DB::PrefToBoolean(Db().GetPref("AlwaysAutoPlay").Value()));
}

// Setters write through to the file at once. Since Release never runs, only those immediate writes
// can survive.
TEST_F(TypedPrefs, SetterValueSurvivesAnAbruptEnd)
{
    {
        GlobalPrefsClass prefs;
        prefs.LoadPrefs();
        prefs.SetBackgroundColor(QColor(10, 20, 30));
        prefs.SetCardBack(1);
        // SetSaveGames takes an integer; 0 loads back as SaveGames::Always.
        prefs.SetSaveGames(0);
        prefs.SetUseClickLock(true);
        prefs.SetShowScoreCumulative(false);
        prefs.SetShowGameLoadedMessage(false);
        prefs.SetConfirmNewGame(false);
        prefs.SetShowMoves(false);
        prefs.SetShowScore(false);
        prefs.SetShowTimer(false);
        prefs.SetAlwaysAutoPlay(true);
    } // no Release: the program was killed
    RestartWithoutShutDown();
    GlobalPrefsClass prefs;
    prefs.LoadPrefs();
    EXPECT_EQ(prefs.GetBackgroundColor(), QColor(10, 20, 30));
    EXPECT_EQ(prefs.GetCardBack(), 1);
    EXPECT_EQ(prefs.GetSaveGames(), SaveGames::Always);
    EXPECT_TRUE(prefs.GetUseClickLock());
    EXPECT_FALSE(prefs.GetShowScoreCumulative());
    EXPECT_FALSE(prefs.GetShowGameLoadedMessage());
    EXPECT_FALSE(prefs.GetConfirmNewGame());
    EXPECT_FALSE(prefs.GetShowMoves());
    EXPECT_FALSE(prefs.GetShowScore());
    EXPECT_FALSE(prefs.GetShowTimer());
    EXPECT_TRUE(prefs.GetAlwaysAutoPlay());
}

// A stored value outside the accepted range, or not parseable, is ignored on load. CardBack 7 and
// -1 and SaveGames 5 and -3 lie outside what the setters accept.
TEST_F(TypedPrefs, StoredValuesOutOfRangeOrUnreadableKeepTheDefault)
{
    struct Case
    {
        const char* key;
        const char* stored;
    };
    const QList<Case> cases = {
        {"CardBack", "7"},       {"CardBack", "-1"},        {"CardBack", "two"},
        {"SaveGames", "5"},      {"SaveGames", "-3"},       {"BackgroundColor", "nonsense"},
        {"ShowScore", "banana"}, {"UseClickLock", "maybe"},
    };
    RawDatabase raw(Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
        // The table is cleared each round so that only one bad value is in play.
        raw.Exec("DELETE FROM Prefs");
        raw.Exec("INSERT INTO Prefs (PrefName, PrefValue) VALUES (?, ?)", {c.key, c.stored});
        // A fresh object each round keeps one round's load from affecting the next.
        GlobalPrefsClass prefs;
        prefs.LoadPrefs();
        ExpectDefaults(prefs);
    }
}

// Another program holds the file past the wait as the preferences are read:
// each keeps its default for the run (the player hears once that the wait
// ran out), and the shut-down, once the file takes
// writes again, writes none of them back over what the file holds; one the
// player sets meanwhile is written.
TEST_F(TypedPrefs, APreferenceThatCouldNotBeReadIsNeverWrittenBackForIt)
{
    StoreTest::LockWait wait(100);
    // Rows another program wrote after the run read the file at its start:
    // the run knows nothing of them.
    RestartWithoutShutDown();
    {
        RawDatabase raw(Path());
        raw.Exec("INSERT INTO Prefs (PrefName, PrefValue) VALUES ('CardBack', '3'), ('ShowTimer', 'False'), "
                 "('BackgroundColor', '#102030')");
    }
    // Held by pointer so that it can be dropped mid-test, which ends its exclusive transaction.
    auto other = std::make_unique<RawDatabase>(Path());
    // An SQLite exclusive transaction blocks other connections from reading too, so LoadPrefs
    // cannot read the file.
    ASSERT_TRUE(other->Exec("BEGIN EXCLUSIVE"));
    GlobalPrefsClass prefs;
    prefs.LoadPrefs();
    // All eleven preferences keep their defaults although the file holds three rows for them.
    ExpectDefaults(prefs);
    // The first whole wait of the run that runs out is told, a read's too.
    StoreTest::ExpectOneReport(mMessages, StoreReport::Kind::Locked, StoreReport::Outcome::Waited, false, Path());
    Db().NewAction();
    prefs.SetShowMoves(false); // the player's own: kept for the file
    mMessages.TakeReports();
    // Dropping the other connection ends its hold, so the later writes can reach the file.
    other.reset();

    Db().NewAction();
    prefs.Release();
    Db().Release();
    RawDatabase raw(Path());
    QMap<QString, QString> stored;
    for (const QVariantList& row : raw.Rows("SELECT PrefName, PrefValue FROM Prefs"))
        stored[row[0].toString()] = row[1].toString();
    // The three rows stay as the other program wrote them. ShowMoves, set by the player, is added,
    // and no default overwrote anything.
    const QMap<QString, QString> expected = {
        {"CardBack", "3"}, {"ShowTimer", "False"}, {"BackgroundColor", "#102030"}, {"ShowMoves", "False"}};
    EXPECT_EQ(stored, expected);
    mMessages.TakeReports();
}

// Setters work without LoadPrefs. A refused value leaves both the held value and the file
// unchanged.
TEST_F(TypedPrefs, SettersRefuseValuesOutOfRange)
{
    GlobalPrefsClass prefs;
    prefs.SetCardBack(2);
    prefs.SetCardBack(4);
    prefs.SetSaveGames(3);
    prefs.SetBackgroundColor(QColor());
    EXPECT_EQ(prefs.GetCardBack(), 2);
    EXPECT_EQ(prefs.GetSaveGames(), SaveGames::Ask);
    EXPECT_EQ(prefs.GetBackgroundColor(), QColor(0x26400D));
    EXPECT_EQ(DB::PrefToInteger(Db().GetPref("CardBack").Value()), 2);
    // SaveGames was only ever refused, so no row for it exists.
    EXPECT_FALSE(Db().GetPref("SaveGames").Value().isValid());
}

// With no database, LoadPrefs keeps the defaults, and setters still change the held value.
TEST(TypedPrefsWithoutDatabase, DefaultsStayAndNothingBreaks)
{
    ASSERT_FALSE(Globals::gPrefsDatabase);
    GlobalPrefsClass prefs;
    prefs.LoadPrefs();
    ExpectDefaults(prefs);
    prefs.SetCardBack(3);
    EXPECT_EQ(prefs.GetCardBack(), 3);
    prefs.Release();
}

} // namespace

// The preferences file removed, emptied (cut to 0 bytes) or robbed of some
// of its tables while the program runs. A removed file's connection still
// has the old file, which SQLite no longer writes to; an emptied one reads
// as a database without tables. Either way the file is made whole again,
// with the schema and the settings the run knows, in one transaction, and
// what the run writes (or reads) lands in it; the player hears once of each
// loss, and never of a table that is missing.
#include "StoreTestSupport.h"

#include "store/FileSystemCalls.h"
#include "store/PrefsFileClass.h"
#include "store/SaveGameTable.h"

#include <QDir>
#include <QSet>
#include <QSqlQuery>

#include <cstdio>

using namespace StoreTest;

namespace {

// How the file was lost, and what the player is told of it.
enum class HowLost { Removed, Emptied };

class LostFile : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // A player's run so far: settings read and written, a game counted.
        ASSERT_TRUE(mDb->SetPref("CardBack", 2));
        ASSERT_TRUE(mDb->SetPref("RanOnce", QStringLiteral("Yes")));
        ASSERT_TRUE(mDb->SetPref("HighestServerID-Spider", 40));
        ASSERT_TRUE(mDb->SetCardSize("Spider", 3));
        ASSERT_TRUE(mDb->AddWinnableGames("Spider", {11, 12}));
        ASSERT_TRUE(mDb->UpdateStats("Spider", [](StatClass& s) { s.mTotal += 40; }));
        ASSERT_TRUE(mDb->SetSaveGame("Free Cell", "an older game", 5, false));
    }

    void Remove() { ASSERT_TRUE(QFile::remove(Path())); }
    // As `: > file` does.
    void Empty()
    {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }

    // The file is whole (every table of a new file), and holds these
    // preferences and no other rows but those named.
    void ExpectMadeAgainWith(const QMap<QString, QString>& prefs)
    {
        ASSERT_TRUE(QFileInfo::exists(Path()));
        RawDatabase raw(Path());
        QSet<QString> tables;
        for (const QVariantList& row : raw.Rows("SELECT name FROM sqlite_master WHERE type = 'table'"))
            tables << row[0].toString();
        EXPECT_EQ(tables, (QSet<QString>{"Version", "Prefs", "Stats", "SaveGame", "CardSizes", "WinnableGames",
                                         "UnsyncedWinnableGames"}));
        QMap<QString, QString> stored;
        for (const QVariantList& row : raw.Rows("SELECT PrefName, PrefValue FROM Prefs"))
            stored[row[0].toString()] = row[1].toString();
        EXPECT_EQ(stored, prefs);
        EXPECT_EQ(raw.Value("SELECT COUNT(*) FROM WinnableGames").toInt(), 0);
    }

    void ExpectToldOnce(StoreReport::Kind kind)
    {
        const QList<StoreReport> reports = mMessages.Reports();
        ExpectOneReport(mMessages, kind, StoreReport::Outcome::MadeAgain, false, Path());
        // Everything of the player's went with it but the settings, which
        // are made again.
        if (reports.size() == 1) {
            EXPECT_TRUE(reports[0].gone.settingsMade);
            EXPECT_FALSE(reports[0].gone.preferences);
            EXPECT_FALSE(reports[0].gone.cardSizes);
            EXPECT_TRUE(reports[0].gone.statistics);
            EXPECT_TRUE(reports[0].gone.savedGames);
            EXPECT_TRUE(reports[0].gone.winnableDeals);
            EXPECT_TRUE(reports[0].gone.unsentDeals);
        }
    }

    const QMap<QString, QString> kSettings = {{"CardBack", "2"}, {"RanOnce", "Yes"}};
};

// Removed or emptied: told apart, made whole alike.
class RemovedFile : public LostFile, public ::testing::WithParamInterface<HowLost>
{
protected:
    void Lose()
    {
        if (GetParam() == HowLost::Removed)
            Remove();
        else
            Empty();
    }
    void ExpectToldOnce()
    {
        LostFile::ExpectToldOnce(GetParam() == HowLost::Removed ? StoreReport::Kind::Removed
                                                                : StoreReport::Kind::Emptied);
    }
};

INSTANTIATE_TEST_SUITE_P(Lost, RemovedFile, ::testing::Values(HowLost::Removed, HowLost::Emptied),
                         [](const ::testing::TestParamInfo<HowLost>& info) {
                             return info.param == HowLost::Removed ? "Removed" : "Emptied";
                         });

TEST_P(RemovedFile, TheChangeThatFindsItGoneLandsInAFileMadeAgainWhole)
{
    Lose();
    ASSERT_TRUE(mDb->SetPref("ShowMoves", false));
    EXPECT_FALSE(mDb->HoldsWrites());
    QMap<QString, QString> expected = kSettings;
    expected["ShowMoves"] = "False";
    ExpectMadeAgainWith(expected);
    ExpectToldOnce();

    // The settings it holds are the run's; what else the old file held is
    // gone, and reads say so.
    EXPECT_EQ(mDb->GetCardSize("Spider"), 3);
    EXPECT_EQ(mDb->GetStats("Spider"), StatClass());
    EXPECT_EQ(mDb->GetWinnableGameTotalCount("Spider"), 0);
    EXPECT_EQ(mDb->GetSaveGame("Free Cell"), std::optional<SavedGameRow>());
    EXPECT_FALSE(mDb->GetPref("HighestServerID-Spider").Value().isValid());

    // Later changes are written as usual, a saved game and a count included.
    StatClass counted;
    ASSERT_TRUE(mDb->SettleGame(
        "Spider", [](StatClass& s) { ++s.mTotal; }, &counted));
    EXPECT_EQ(counted.mTotal, 1);
    ASSERT_TRUE(mDb->SetSaveGame("Spider", "game in progress", 12, true));
    ASSERT_TRUE(mDb->AddUnsyncedWinnableGame("Spider", 77));
    Reopen();
    EXPECT_EQ(mDb->GetStats("Spider").Value().mTotal, 1);
    EXPECT_EQ(mDb->GetSaveGame("Spider").Value()->data, "game in progress");
    EXPECT_EQ(mDb->GetUnsyncedWinnableGames("Spider"), QList<qint32>{77});
    EXPECT_TRUE(mMessages.TakeReports().isEmpty());
}

// Each kind of write that can find the file gone first: the change lands,
// the player hears of the removal once, and of nothing else.
TEST_P(RemovedFile, EveryKindOfWriteMakesItAgainAndLands)
{
    struct Case
    {
        const char* name;
        std::function<bool(PrefsDatabaseClass&)> write;
        std::function<void(RawDatabase&)> expect;
    };
    const QList<Case> cases = {
        {"a game counted",
         [](PrefsDatabaseClass& db) { return db.UpdateStats("Spider", [](StatClass& s) { ++s.mWins; }); },
         [](RawDatabase& raw) { EXPECT_EQ(raw.Value("SELECT Wins FROM Stats WHERE GameName='Spider'").toInt(), 1); }},
        {"a game saved at close", [](PrefsDatabaseClass& db) { return db.SetSaveGame("Spider", "at close", 9, false); },
         [](RawDatabase& raw) { EXPECT_EQ(raw.Value("SELECT GameNumber FROM SaveGame").toInt(), 9); }},
        {"a card size", [](PrefsDatabaseClass& db) { return db.SetCardSize("Free Cell", 1); },
         [](RawDatabase& raw) {
             EXPECT_EQ(raw.Value("SELECT CardSize FROM CardSizes WHERE GameName='Free Cell'").toInt(), 1);
             EXPECT_EQ(raw.Value("SELECT CardSize FROM CardSizes WHERE GameName='Spider'").toInt(), 3);
         }},
        {"the program's memory",
         [](PrefsDatabaseClass& db) {
             return db.RememberPrefs({{"PlayWindowPosX", 120}});
         },
         [](RawDatabase& raw) {
             EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName='PlayWindowPosX'").toString(), "120");
         }},
        {"a winnable deal won", [](PrefsDatabaseClass& db) { return db.AddWinnableGame("Spider", 5, 1); },
         [](RawDatabase& raw) { EXPECT_EQ(raw.Value("SELECT IsWon FROM WinnableGames").toInt(), 1); }},
    };
    // Each time the file is lost again, and told again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lose();
        ASSERT_TRUE(c.write(*mDb));
        EXPECT_FALSE(mDb->HoldsWrites());
        {
            RawDatabase raw(Path());
            EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName='CardBack'").toString(), "2");
            c.expect(raw);
        }
        ExpectToldOnce();
    }
}

TEST_P(RemovedFile, AQuitAfterItWasLostMakesItAgainWithTheSettings)
{
    Lose();
    mDb->Release();
    ExpectMadeAgainWith(kSettings);
    ExpectToldOnce();
    // The next start finds the player's settings, not a first run.
    mDb = std::make_unique<PrefsDatabaseClass>(Path());
    EXPECT_EQ(mDb->GetOpenStatus(), PrefsDatabaseClass::OpenStatus::Opened);
    EXPECT_EQ(mDb->GetPref("RanOnce").Value().toString(), "Yes");
}

TEST_F(LostFile, AFileReplacedByAnotherTakesTheChangeSilently)
{
    // Another program writes a new file and renames it over the old one.
    const QString replacement = mDir.filePath("replacement.prefs");
    {
        PrefsDatabaseClass other(replacement);
        ASSERT_TRUE(other.SetPref("CardBack", 3));
        ASSERT_TRUE(other.UpdateStats("Spider", [](StatClass& s) { s.mTotal = 7; }));
        other.Release();
    }
    ASSERT_EQ(std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(Path()).constData()), 0);

    ASSERT_TRUE(mDb->UpdateStats("Spider", [](StatClass& s) { ++s.mTotal; }));
    EXPECT_FALSE(mDb->HoldsWrites());
    RawDatabase raw(Path());
    EXPECT_EQ(raw.Value("SELECT Total FROM Stats WHERE GameName='Spider'").toInt(), 8);
    EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName='CardBack'").toString(), "3");
    EXPECT_TRUE(mMessages.TakeReports().isEmpty());
}

} // namespace

namespace {

// A read that finds the file emptied answers from the file made whole: the
// settings the run knew, nothing else. One table of reads, each after the
// file was emptied again.
TEST_F(LostFile, AReadThatFindsItEmptiedAnswersFromTheFileMadeWhole)
{
    struct Case
    {
        const char* name;
        std::function<void(PrefsDatabaseClass&)> read;
    };
    const QList<Case> cases = {
        {"a preference", [](PrefsDatabaseClass& db) { EXPECT_EQ(db.GetPref("CardBack").Value().toString(), "2"); }},
        {"statistics", [](PrefsDatabaseClass& db) { EXPECT_EQ(db.GetStats("Spider").Value(), StatClass()); }},
        {"a saved game",
         [](PrefsDatabaseClass& db) { EXPECT_EQ(db.GetSaveGame("Free Cell"), std::optional<SavedGameRow>()); }},
        {"a card size", [](PrefsDatabaseClass& db) { EXPECT_EQ(db.GetCardSize("Spider"), 3); }},
        {"the winnable deals",
         [](PrefsDatabaseClass& db) { EXPECT_EQ(db.GetWinnableGames("Spider"), QList<qint32>()); }},
        {"the upload queue",
         [](PrefsDatabaseClass& db) { EXPECT_EQ(db.GetUnsyncedWinnableGames("Spider"), QList<qint32>()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Empty();
        mDb->NewAction();
        c.read(*mDb);
        ExpectMadeAgainWith(kSettings);
        ExpectToldOnce(StoreReport::Kind::Emptied);
    }
}

// Another program takes some tables away: those are made again, the rest
// of the file is left as it was, and the player hears of what went.
TEST_F(LostFile, TablesTakenAwayAreMadeAgainAndTheirLossIsTold)
{
    {
        RawDatabase raw(Path());
        ASSERT_TRUE(raw.Exec("DROP TABLE Stats"));
        ASSERT_TRUE(raw.Exec("DROP TABLE WinnableGames"));
    }
    StatClass counted;
    ASSERT_TRUE(mDb->UpdateStats(
        "Spider", [](StatClass& s) { ++s.mTotal; }, &counted));
    EXPECT_EQ(counted.mTotal, 1);
    EXPECT_FALSE(mDb->HoldsWrites());

    const QList<StoreReport> reports = mMessages.TakeReports();
    ASSERT_EQ(reports.size(), 1) << ::testing::PrintToString(reports);
    EXPECT_EQ(reports[0].kind, StoreReport::Kind::PartRemoved);
    EXPECT_EQ(reports[0].outcome, StoreReport::Outcome::MadeAgain);
    EXPECT_FALSE(reports[0].gone.settingsMade);
    EXPECT_FALSE(reports[0].gone.preferences);
    EXPECT_TRUE(reports[0].gone.statistics);
    EXPECT_FALSE(reports[0].gone.savedGames);
    EXPECT_TRUE(reports[0].gone.winnableDeals);
    EXPECT_FALSE(reports[0].gone.unsentDeals);

    // What was not taken is as it was; the lists start again from nothing,
    // fetched again from the start.
    EXPECT_EQ(mDb->GetSaveGame("Free Cell").Value()->data, "an older game");
    EXPECT_EQ(mDb->GetCardSize("Spider"), 3);
    EXPECT_EQ(mDb->GetWinnableGameTotalCount("Spider"), 0);
    EXPECT_FALSE(mDb->GetPref("HighestServerID-Spider").Value().isValid());
    RawDatabase raw(Path());
    EXPECT_EQ(raw.Value("SELECT COUNT(*) FROM sqlite_master").toInt(), 13);
    EXPECT_EQ(raw.Value("SELECT Total FROM Stats WHERE GameName='Spider'").toInt(), 1);
    EXPECT_EQ(raw.Value("SELECT COUNT(*) FROM Prefs WHERE PrefName LIKE 'HighestServerID-%'").toInt(), 0);
    EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName='CardBack'").toString(), "2");
}

// Every preference and card size the file held is made again, also those
// the run never read (another game's size, a preference no window asked
// for): the run read them all at its start. Only the statistics, saved
// games and winnable deals the file held are gone, and named.
TEST_F(LostFile, EveryPreferenceAndCardSizeTheFileHeldComesBackNotOnlyThoseTheRunRead)
{
    mDb->Release();
    {
        RawDatabase raw(Path());
        ASSERT_TRUE(raw.Exec("INSERT INTO Prefs (PrefName, PrefValue) VALUES ('ShowTimer', 'False')"));
        ASSERT_TRUE(raw.Exec("INSERT INTO CardSizes (GameName, CardSize) VALUES ('Free Cell', 1)"));
    }
    Reopen();
    // The run reads only what one game needs.
    EXPECT_EQ(mDb->GetCardSize("Klondike Deal 1"), 0);
    Empty();
    mDb->NewAction();
    ASSERT_TRUE(mDb->SetCardSize("Klondike Deal 1", 2));
    mDb->Release();
    const QList<StoreReport> reports = mMessages.TakeReports();
    ASSERT_EQ(reports.size(), 1) << ::testing::PrintToString(reports);
    EXPECT_EQ(reports[0].kind, StoreReport::Kind::Emptied);
    EXPECT_TRUE(reports[0].gone.settingsMade);
    EXPECT_FALSE(reports[0].gone.preferences);
    EXPECT_FALSE(reports[0].gone.cardSizes);

    RawDatabase raw(Path());
    QMap<QString, int> sizes;
    for (const QVariantList& row : raw.Rows("SELECT GameName, CardSize FROM CardSizes"))
        sizes[row[0].toString()] = row[1].toInt();
    EXPECT_EQ(sizes, (QMap<QString, int>{{"Spider", 3}, {"Free Cell", 1}, {"Klondike Deal 1", 2}}));
    QMap<QString, QString> prefs;
    for (const QVariantList& row : raw.Rows("SELECT PrefName, PrefValue FROM Prefs"))
        prefs[row[0].toString()] = row[1].toString();
    EXPECT_EQ(prefs, (QMap<QString, QString>{{"CardBack", "2"}, {"RanOnce", "Yes"}, {"ShowTimer", "False"}}));
}

// Emptied, removed, and a folder made at its path: nothing is made in the
// removed file the run still has open, and the player hears of what is at
// the path, a folder; the changes are kept. Once the folder is gone the
// file is made again, with them and the settings.
TEST_F(LostFile, AFolderPutAtItsPathIsToldForWhatItIsAndTheChangesWaitForTheFile)
{
    Empty();
    Remove();
    ASSERT_TRUE(QDir().mkdir(Path()));
    mDb->NewAction();
    ASSERT_TRUE(mDb->SetCardSize("Klondike Deal 1", 2));
    EXPECT_TRUE(mDb->HoldsWrites());
    EXPECT_EQ(mDb->GetCardSize("Klondike Deal 1"), 2);
    ExpectOneReport(mMessages, StoreReport::Kind::NotAFile, StoreReport::Outcome::KeptForLater, false, Path());
    mDb->NewAction();
    ASSERT_TRUE(mDb->SetPref("ShowMoves", false));
    EXPECT_TRUE(mMessages.TakeReports().isEmpty());
    StoreReport why;
    EXPECT_FALSE(mDb->SetSaveGame("Spider", "a game", 3, false, &why));
    EXPECT_EQ(why.kind, StoreReport::Kind::NotAFile);

    ASSERT_TRUE(QDir().rmdir(Path()));
    mDb->NewAction();
    ASSERT_TRUE(mDb->SetPref("ShowScore", false));
    EXPECT_FALSE(mDb->HoldsWrites());
    ExpectToldOnce(StoreReport::Kind::Removed);
    mDb->Release();
    RawDatabase raw(Path());
    EXPECT_EQ(raw.Value("SELECT CardSize FROM CardSizes WHERE GameName='Klondike Deal 1'").toInt(), 2);
    EXPECT_EQ(raw.Value("SELECT CardSize FROM CardSizes WHERE GameName='Spider'").toInt(), 3);
    EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName='ShowMoves'").toString(), "False");
    EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName='CardBack'").toString(), "2");
}

// A folder put at the path, then a file that is no database where it
// stood: the file is kept aside as a damaged one is, and the changes kept
// for the path land in a whole file made there, told once.
TEST_F(LostFile, AFileThatIsNoDatabaseWhereAFolderStoodIsKeptAsideAndTheChangesLand)
{
    Remove();
    ASSERT_TRUE(QDir().mkdir(Path()));
    mDb->NewAction();
    ASSERT_TRUE(mDb->SetCardSize("Klondike Deal 1", 2));
    ExpectOneReport(mMessages, StoreReport::Kind::NotAFile, StoreReport::Outcome::KeptForLater, false, Path());

    ASSERT_TRUE(QDir().rmdir(Path()));
    const QByteArray text = "notes of another program, not a database\n";
    WriteAll(Path(), text);
    mDb->NewAction();
    ASSERT_TRUE(mDb->SetPref("ShowScore", false));
    EXPECT_FALSE(mDb->HoldsWrites());
    const QList<StoreReport> reports = mMessages.TakeReports();
    ASSERT_EQ(reports.size(), 1) << ::testing::PrintToString(reports);
    EXPECT_EQ(reports[0].outcome, StoreReport::Outcome::Healed);
    EXPECT_EQ(reports[0].damage, StoreReport::Kind::NotADatabase);
    EXPECT_FALSE(reports[0].gone.preferences);
    EXPECT_TRUE(ReadAll(reports[0].keptAt) == text);
    mDb->Release();
    mDb.reset();
    EXPECT_TRUE(mMessages.TakeReports().isEmpty());
    ExpectWholeFile(Path());
    RawDatabase raw(Path());
    EXPECT_EQ(raw.Value("SELECT CardSize FROM CardSizes WHERE GameName='Klondike Deal 1'").toInt(), 2);
    EXPECT_EQ(raw.Value("SELECT CardSize FROM CardSizes WHERE GameName='Spider'").toInt(), 3);
    EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName='ShowScore'").toString(), "False");
    EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName='CardBack'").toString(), "2");
}

// Only the upload queue taken away: the notice names the deals that waited
// to be sent, not the winnable lists, which are as they were.
TEST_F(LostFile, OnlyTheQueueTakenAwayNamesTheDealsWaitingToBeSent)
{
    ASSERT_TRUE(mDb->AddUnsyncedWinnableGame("Spider", 41));
    ASSERT_TRUE(RawDatabase(Path()).Exec("DROP TABLE UnsyncedWinnableGames"));
    mDb->NewAction();
    ASSERT_TRUE(mDb->AddUnsyncedWinnableGame("Spider", 42));
    const QList<StoreReport> reports = mMessages.TakeReports();
    ASSERT_EQ(reports.size(), 1) << ::testing::PrintToString(reports);
    EXPECT_EQ(reports[0].kind, StoreReport::Kind::PartRemoved);
    EXPECT_TRUE(reports[0].gone.unsentDeals);
    EXPECT_FALSE(reports[0].gone.winnableDeals);
    EXPECT_FALSE(reports[0].gone.statistics || reports[0].gone.savedGames || reports[0].gone.preferences);
    EXPECT_EQ(mDb->GetWinnableGames("Spider"), (QList<qint32>{11, 12}));
    EXPECT_EQ(mDb->GetUnsyncedWinnableGames("Spider"), QList<qint32>{42});
}

// Another program's database put at the path while the program runs
// (renamed over the file, or copied over it), also one with an empty table
// of one of the program's names: nothing of the program's is written into
// it. It is kept beside the path as it was, told once as replaced with where
// it went, and a whole file takes its place with everything the run knows
// and the change. The notice is owed until it is answered.
enum class PutThere { RenamedOver, CopiedOver, WithAnEmptyPrefsTable };

class ForeignFile : public LostFile, public ::testing::WithParamInterface<PutThere>
{};

INSTANTIATE_TEST_SUITE_P(Lost, ForeignFile,
                         ::testing::Values(PutThere::RenamedOver, PutThere::CopiedOver,
                                           PutThere::WithAnEmptyPrefsTable),
                         [](const ::testing::TestParamInfo<PutThere>& info) {
                             switch (info.param) {
                             case PutThere::RenamedOver:
                                 return "RenamedOver";
                             case PutThere::CopiedOver:
                                 return "CopiedOver";
                             case PutThere::WithAnEmptyPrefsTable:
                                 break;
                             }
                             return "WithAnEmptyPrefsTable";
                         });

TEST_P(ForeignFile, IsKeptAsideAndAWholeFileWithWhatTheRunKnowsTakesItsPlace)
{
    const QString other = mDir.filePath("other.db");
    {
        RawDatabase raw(other);
        ASSERT_TRUE(raw.Exec("CREATE TABLE Unrelated (Anything TEXT)"));
        ASSERT_TRUE(raw.Exec("INSERT INTO Unrelated VALUES ('x')"));
        if (GetParam() == PutThere::WithAnEmptyPrefsTable) {
            ASSERT_TRUE(raw.Exec("CREATE TABLE Prefs (PrefName TEXT UNIQUE, Timestamp TEXT, PrefValue BLOB)"));
        }
    }
    const QByteArray bytes = ReadAll(other);
    if (GetParam() == PutThere::CopiedOver)
        WriteAll(Path(), bytes);
    else
        ASSERT_EQ(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(Path()).constData()), 0);

    mDb->NewAction();
    ASSERT_TRUE(mDb->SetPref("ShowMoves", false));
    EXPECT_FALSE(mDb->HoldsWrites());
    const QList<StoreReport> reports = mMessages.TakeReports();
    ASSERT_EQ(reports.size(), 1) << ::testing::PrintToString(reports);
    EXPECT_EQ(reports[0].outcome, StoreReport::Outcome::Healed);
    EXPECT_EQ(reports[0].kind, StoreReport::Kind::Replaced);
    EXPECT_EQ(reports[0].damage, StoreReport::Kind::Replaced);
    EXPECT_TRUE(reports[0].owed);
    EXPECT_TRUE(reports[0].keptAt.contains(".replaced-")) << reports[0].keptAt.toStdString();
    EXPECT_TRUE(ReadAll(reports[0].keptAt) == bytes) << "the other program's file was changed";
    // Its settings are known whole: what went is what the run had not read.
    EXPECT_FALSE(reports[0].gone.preferences);
    EXPECT_FALSE(reports[0].gone.cardSizes);
    EXPECT_TRUE(reports[0].gone.statistics);

    ExpectWholeFile(Path());
    {
        RawDatabase raw(Path());
        EXPECT_EQ(raw.Value("SELECT COUNT(*) FROM sqlite_master WHERE name = 'Unrelated'").toInt(), 0);
        EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName='CardBack'").toString(), "2");
        EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName='ShowMoves'").toString(), "False");
        EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName='RanOnce'").toString(), "Yes");
        EXPECT_EQ(raw.Value("SELECT CardSize FROM CardSizes WHERE GameName='Spider'").toInt(), 3);
        // What the run knew of the rest comes with it.
        EXPECT_EQ(raw.Value("SELECT Total FROM Stats WHERE GameName='Spider'").toInt(), 40);
    }
    // The run goes on with the whole file, told nothing more.
    mDb->NewAction();
    EXPECT_TRUE(mDb->SetSaveGame("Spider", "a game", 7, false));
    EXPECT_TRUE(mMessages.TakeReports().isEmpty());
    mDb->Release();
    mDb.reset();
    EXPECT_EQ(QFileInfo(reports[0].keptAt).dir().entryList({"*.replaced-*"}, QDir::Files).size(), 1);
}

// The file replaced by a symbolic link into a folder that does not exist:
// told once for what it is, the changes kept; once the folder is there the
// file is made where the link leads, with the settings and the changes.
TEST_F(LostFile, ALinkThatLeadsNowhereIsToldForWhatItIsOnce)
{
    const QString target = mDir.filePath("gone/quintell.prefs");
    Remove();
    ASSERT_TRUE(QFile::link(target, Path()));

    ASSERT_TRUE(mDb->SetPref("ShowMoves", false));
    EXPECT_TRUE(mDb->HoldsWrites());
    ExpectOneReport(mMessages, StoreReport::Kind::BrokenLink, StoreReport::Outcome::KeptForLater, false, Path());
    for (int i = 0; i < 3; ++i) {
        mDb->NewAction();
        ASSERT_TRUE(mDb->SetCardSize("Free Cell", 1 + i));
    }
    EXPECT_TRUE(mMessages.TakeReports().isEmpty());

    ASSERT_TRUE(QDir(mDir.path()).mkdir("gone"));
    mDb->NewAction();
    ASSERT_TRUE(WriteUntilNothingIsKept(*mDb));
    ExpectOneReport(mMessages, StoreReport::Kind::Removed, StoreReport::Outcome::MadeAgain, false, Path());
    EXPECT_TRUE(QFileInfo(Path()).isSymLink());
    RawDatabase raw(target);
    EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName='CardBack'").toString(), "2");
    EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName='ShowMoves'").toString(), "False");
    EXPECT_EQ(raw.Value("SELECT CardSize FROM CardSizes WHERE GameName='Free Cell'").toInt(), 3);
}

// The quit with the link still leading nowhere says for what the changes
// could not be saved.
TEST_F(LostFile, AQuitWithTheLinkLeadingNowhereSaysWhy)
{
    Remove();
    ASSERT_TRUE(QFile::link(mDir.filePath("gone/quintell.prefs"), Path()));
    ASSERT_TRUE(mDb->SetPref("ShowMoves", false));
    ExpectOneReport(mMessages, StoreReport::Kind::BrokenLink, StoreReport::Outcome::KeptForLater, false, Path());
    mDb->NewAction();
    mDb->Release();
    mDb.reset();
    const QList<StoreReport> reports = mMessages.TakeReports();
    ASSERT_EQ(reports.size(), 1) << ::testing::PrintToString(reports);
    EXPECT_EQ(reports[0].kind, StoreReport::Kind::BrokenLink);
    EXPECT_EQ(reports[0].outcome, StoreReport::Outcome::Lost);
    EXPECT_TRUE(reports[0].unwritten.preferences);
}

// A start on a link that leads nowhere: nothing can be made through it, and
// the player hears why.
TEST(LinkedFile, AStartOnALinkThatLeadsNowhereSaysWhy)
{
    QTemporaryDir dir;
    MessageRecorder messages;
    const QString path = dir.filePath(PrefsDatabaseClass::FileName());
    ASSERT_TRUE(QFile::link(dir.filePath("gone/quintell.prefs"), path));
    PrefsDatabaseClass db(path);
    EXPECT_EQ(db.GetOpenStatus(), PrefsDatabaseClass::OpenStatus::InMemory);
    ExpectOneReport(messages, StoreReport::Kind::BrokenLink, StoreReport::Outcome::NotKept, true, path);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("gone")));
    db.Release();
}

// A damaged file reached through a symbolic link (a player who keeps it
// elsewhere) is healed where the link leads, and kept aside there: the link
// stays as it was.
TEST(LinkedFile, ADamagedFileReachedThroughALinkIsHealedWhereTheLinkLeads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("kept-elsewhere"));
    const QString target = dir.filePath("kept-elsewhere/quintell.prefs");
    const QString path = dir.filePath(PrefsDatabaseClass::FileName());
    MakeStoredFile(target, 300);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray damaged = ReadAll(target).left(4096 * 3);
    WriteAll(target, damaged);
    ASSERT_TRUE(QFile::link(target, path));
    MessageRecorder messages;
    {
        PrefsDatabaseClass db(path);
        EXPECT_EQ(db.GetOpenStatus(), PrefsDatabaseClass::OpenStatus::Opened);
        const QList<StoreReport> reports = messages.TakeReports();
        ASSERT_EQ(reports.size(), 1) << ::testing::PrintToString(reports);
        EXPECT_EQ(reports[0].outcome, StoreReport::Outcome::Healed);
        EXPECT_EQ(KeptBeside(target), QStringList{reports[0].keptAt});
        EXPECT_TRUE(ReadAll(reports[0].keptAt) == damaged);
        EXPECT_TRUE(db.SetPref("CardBack", 3));
        db.Release();
    }
    EXPECT_EQ(QFileInfo(path).symLinkTarget(), target);
    ExpectWholeFile(target);
    // As private as it was.
    EXPECT_EQ(QFile::permissions(target) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    EXPECT_TRUE(messages.Reports().isEmpty());
}

// The path is a symbolic link to a file elsewhere (as dotfile managers make
// them), and the link is changed while the program runs: removed, made to
// lead to a file that is not there, or replaced by a file that is no
// database. The path is treated as a plain file is: the run's next changes
// go to what is at the path now (never into the file the link led to
// before), told once, and what stands there that is not the program's is
// kept aside.
TEST(LinkedFile, ALinkChangedWhileTheProgramRunsIsFollowedAsAPlainFileIs)
{
    enum class Change { Removed, LeadsToAMissingFile, ReplacedByAFileThatIsNoDatabase };
    const struct Case
    {
        const char* what;
        Change change;
    } cases[] = {
        {"the link removed", Change::Removed},
        {"the link made to lead to a file that is not there", Change::LeadsToAMissingFile},
        {"the link replaced by a file that is no database", Change::ReplacedByAFileThatIsNoDatabase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkdir("dotfiles"));
        ASSERT_TRUE(QDir(dir.path()).mkdir("moved"));
        const QString target = dir.filePath("dotfiles/quintell.prefs");
        const QString path = dir.filePath(PrefsDatabaseClass::FileName());
        MakeStoredFile(target, 300);
        ASSERT_TRUE(QFile::link(target, path));
        MessageRecorder messages;
        PrefsDatabaseClass db(path);
        ASSERT_EQ(db.GetOpenStatus(), PrefsDatabaseClass::OpenStatus::Opened);

        const QByteArray text = "not a database\n";
        ASSERT_TRUE(QFile::remove(path));
        if (c.change == Change::LeadsToAMissingFile)
            ASSERT_TRUE(QFile::link(dir.filePath("moved/quintell.prefs"), path));
        else if (c.change == Change::ReplacedByAFileThatIsNoDatabase)
            WriteAll(path, text);
        const QByteArray before = ReadAll(target);

        db.NewAction();
        ASSERT_TRUE(db.SetPref("ShowMoves", false));
        db.NewAction();
        ASSERT_TRUE(db.SetSaveGame("Klondike Deal 1", "a game", 4, false));
        db.NewAction();
        ASSERT_TRUE(db.UpdateStats("Spider", [](StatClass& s) { ++s.mWins; }));
        EXPECT_FALSE(db.HoldsWrites());
        const QList<StoreReport> reports = messages.TakeReports();
        ASSERT_EQ(reports.size(), 1) << ::testing::PrintToString(reports);
        if (c.change == Change::ReplacedByAFileThatIsNoDatabase) {
            EXPECT_EQ(reports[0].outcome, StoreReport::Outcome::Healed);
            EXPECT_EQ(reports[0].damage, StoreReport::Kind::NotADatabase);
            EXPECT_TRUE(ReadAll(reports[0].keptAt) == text);
        } else {
            EXPECT_EQ(reports[0].outcome, StoreReport::Outcome::MadeAgain);
            EXPECT_EQ(reports[0].kind, StoreReport::Kind::Removed);
        }
        db.Release();
        EXPECT_TRUE(messages.TakeReports().isEmpty());
        // Nothing went into the file the link led to before.
        EXPECT_TRUE(ReadAll(target) == before) << "written through the old link";
        const QString now = FileSystemCalls::Leads(path);
        EXPECT_NE(now, target);
        ExpectWholeFile(now);
        RawDatabase raw(now);
        EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName='CardBack'").toString(), "2");
        EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName='ShowMoves'").toString(), "False");
        EXPECT_EQ(raw.Value("SELECT GameNumber FROM SaveGame WHERE GameName='Klondike Deal 1'").toInt(), 4);
        EXPECT_EQ(raw.Value("SELECT Wins FROM Stats WHERE GameName='Spider'").toInt(), 1);
    }
}

// A chain of links (path to a link to a link to the file) leads to one
// place: the file is made there, and a damaged one healed and kept there,
// every link staying as it was.
TEST(LinkedFile, AChainOfLinksIsMadeAndHealedWhereItLeads)
{
    QTemporaryDir dir;
    for (const char* folder : {"a", "b", "c"})
        ASSERT_TRUE(QDir(dir.path()).mkdir(folder));
    const QString path = dir.filePath(PrefsDatabaseClass::FileName());
    const QString target = dir.filePath("c/quintell.prefs");
    ASSERT_TRUE(QFile::link(QStringLiteral("../b/second"), dir.filePath("a/first")));
    ASSERT_TRUE(QFile::link(target, dir.filePath("b/second")));
    ASSERT_TRUE(QFile::link(dir.filePath("a/first"), path));
    MessageRecorder messages;
    {
        PrefsDatabaseClass db(path);
        EXPECT_EQ(db.GetOpenStatus(), PrefsDatabaseClass::OpenStatus::Created);
        EXPECT_TRUE(db.SetPref("CardBack", 2));
        db.Release();
    }
    EXPECT_TRUE(messages.TakeReports().isEmpty());
    ExpectWholeFile(target);
    const QByteArray damaged = ReadAll(target).left(4096 + 100);
    WriteAll(target, damaged);
    {
        PrefsDatabaseClass db(path);
        EXPECT_EQ(db.GetOpenStatus(), PrefsDatabaseClass::OpenStatus::Opened);
        const QList<StoreReport> reports = messages.TakeReports();
        ASSERT_EQ(reports.size(), 1) << ::testing::PrintToString(reports);
        EXPECT_EQ(KeptBeside(target), QStringList{reports[0].keptAt});
        EXPECT_TRUE(ReadAll(reports[0].keptAt) == damaged);
        db.Release();
    }
    ExpectWholeFile(target);
    for (const char* link : {"a/first", "b/second"})
        EXPECT_TRUE(QFileInfo(dir.filePath(link)).isSymLink()) << link;
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_TRUE(messages.Reports().isEmpty());
}

} // namespace

namespace {

// The remake is one transaction: a failure after its tables are made and
// before its settings are all in (injected into the refill) leaves no table
// made, so that no start ever takes tables without the settings for a
// first run.
TEST(RemakeInOneStep, AFailureBetweenTheTablesAndTheSettingsLeavesNoTableMade)
{
    for (const HowLost how : {HowLost::Removed, HowLost::Emptied}) {
        SCOPED_TRACE(how == HowLost::Removed ? "removed" : "emptied");
        QTemporaryDir dir;
        const QString path = dir.filePath(PrefsDatabaseClass::FileName());
        PrefsFileClass file;
        ASSERT_EQ(file.Open(path).status, PrefsFileClass::OpenStatus::Created);
        int made = 0;
        file.SetRemake({[](QSqlDatabase& db, const QSet<QString>&) {
                            QSqlQuery query(db);
                            EXPECT_TRUE(query.exec("INSERT INTO Prefs (PrefName, PrefValue) VALUES ('CardBack', '2')"));
                            return QSqlError(QString(), QStringLiteral("injected"), QSqlError::StatementError,
                                             QStringLiteral("1811"));
                        },
                        [&made](const PrefsFileClass::Loss&) { ++made; }});
        if (how == HowLost::Removed) {
            ASSERT_TRUE(QFile::remove(path));
        } else {
            QFile emptied(path);
            ASSERT_TRUE(emptied.open(QIODevice::WriteOnly | QIODevice::Truncate));
        }

        const QSqlError error = file.InTransaction([](QSqlDatabase& db) {
            QSqlQuery query(db);
            return query.exec("INSERT INTO Prefs (PrefName, PrefValue) VALUES ('ShowMoves', 'False')")
                       ? QSqlError()
                       : query.lastError();
        });
        EXPECT_EQ(error.databaseText(), "injected");
        EXPECT_EQ(made, 0);
        if (QFileInfo::exists(path)) {
            RawDatabase raw(path);
            EXPECT_EQ(raw.Value("SELECT COUNT(*) FROM sqlite_master").toInt(), 0) << "tables made without settings";
        }
        file.Close();
    }
}

} // namespace

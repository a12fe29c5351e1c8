// The preferences file removed (or replaced) while the program runs: the
// run's connection still has the old file, which SQLite no longer writes to.
// A removed file is made again whole, with the schema and the settings the
// run knows, and what the run writes lands in it; the player hears once of
// it, and never of a table that is missing.
#include "StoreTestSupport.h"

#include "store/SaveGameTable.h"

#include <QSet>

#include <cstdio>

using namespace StoreTest;

namespace {

class RemovedFile : public StoreFixture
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

    void ExpectToldOnce()
    {
        ExpectOneReport(mMessages, StoreReport::Kind::Removed, StoreReport::Outcome::MadeAgain, false, Path());
    }

    const QMap<QString, QString> kSettings = {{"CardBack", "2"}, {"RanOnce", "Yes"}};
};

TEST_F(RemovedFile, TheChangeThatFindsItGoneLandsInAFileMadeAgainWhole)
{
    Remove();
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
TEST_F(RemovedFile, EveryKindOfWriteMakesItAgainAndLands)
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Remove();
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

TEST_F(RemovedFile, AQuitAfterItWasRemovedMakesItAgainWithTheSettings)
{
    Remove();
    mDb->Release();
    ExpectMadeAgainWith(kSettings);
    ExpectToldOnce();
    // The next start finds the player's settings, not a first run.
    mDb = std::make_unique<PrefsDatabaseClass>(Path());
    EXPECT_EQ(mDb->GetOpenStatus(), PrefsDatabaseClass::OpenStatus::Opened);
    EXPECT_EQ(mDb->GetPref("RanOnce").Value().toString(), "Yes");
}

TEST_F(RemovedFile, AFileReplacedByAnotherTakesTheChangeSilently)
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

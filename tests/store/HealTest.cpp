// What a heal comes to over a whole run: damage no statement meets is found
// before the file is let go, with everything the run knows written into
// the whole file; a failure SQLite gives no known cause for is looked into;
// a file damaged again after each heal is not healed without end; the new
// file is as private as the damaged one from the moment it is made; and the
// notice of a heal is owed until the player has answered it.
#include "StoreTestSupport.h"

#include "platform/Termination.h"
#include "store/PrefsFileClass.h"

#include <QtEndian>

#include <algorithm>
#include <functional>

#include <sqlite3.h>
#include <sys/stat.h>

using namespace StoreTest;
using Kind = StoreReport::Kind;
using Outcome = StoreReport::Outcome;

namespace {

// The bytes from..to of the file at path overwritten (a pattern of seed's),
// and, when told, its change counter moved on as another program's write
// does (so that SQLite reads its pages anew); the file's new bytes.
QByteArray Overwrite(const QString& path, qsizetype from, qsizetype to, int seed, bool counted)
{
    QByteArray bytes = ReadAll(path);
    for (qsizetype i = from; i < std::min(to, bytes.size()); ++i)
        bytes[i] = char((0x5A + seed * 31) ^ (i * (7 + seed)));
    if (counted) {
        const quint32 counter = qFromBigEndian<quint32>(bytes.constData() + 24) + 1;
        qToBigEndian<quint32>(counter, bytes.data() + 24);
        qToBigEndian<quint32>(counter, bytes.data() + 92);
    }
    QFile file(path);
    if (file.open(QIODevice::ReadWrite)) {
        file.write(bytes);
        file.close();
    }
    return bytes;
}

// Damage the run never meets: the preferences' page overwritten while it
// runs (it read them all at its start), then a game saved, which touches
// other pages, and the quit. The quit finds the damage and heals the file
// with everything the run knows: no preference is lost, and the next start
// is quiet.
TEST(Heal, DamageNoStatementMetIsHealedAtTheQuitWithEverythingTheRunKnows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(PrefsDatabaseClass::FileName());
    MakeLongPlayedFile(path);
    const PageLayout layout = LayoutOf(path);
    const int prefs = layout.root.value("Prefs");
    MessageRecorder messages;
    QByteArray damaged;
    {
        PrefsDatabaseClass db(path);
        ASSERT_EQ(db.GetOpenStatus(), PrefsDatabaseClass::OpenStatus::Opened);
        damaged = Overwrite(path, qsizetype(prefs - 1) * layout.pageSize, qsizetype(prefs) * layout.pageSize, 0, false);
        db.NewAction();
        EXPECT_TRUE(db.SetSaveGame("Klondike Deal 1", "a game", 8, false));
        EXPECT_TRUE(messages.TakeReports().isEmpty());
        // As the quit finds it.
        damaged = ReadAll(path);
        db.Release();
    }
    const StoreReport report = ExpectHealed(messages, path, damaged, Kind::Damaged, false);
    EXPECT_FALSE(report.gone.preferences);
    EXPECT_FALSE(report.gone.cardSizes);
    {
        PrefsDatabaseClass db(path);
        EXPECT_EQ(db.GetPref("CurrentGame").Value().toString(), "Free Cell");
        EXPECT_EQ(PrefsDatabaseClass::PrefToInteger(db.GetPref("CardBack").Value()), 2);
        EXPECT_EQ(db.GetPref("WindowFrame-23").Value().toString(), "230,161,640,480");
        EXPECT_EQ(db.GetCardSize("Free Cell"), 1);
        EXPECT_EQ(db.GetSaveGame("Klondike Deal 1").Value()->number, 8);
        db.Release();
    }
    EXPECT_TRUE(messages.Reports().isEmpty()) << ::testing::PrintToString(messages.Reports());
}

// The header's bytes 40 to 63 overwritten while the program runs: SQLite
// refuses every statement after it with a cause it does not name as damage
// ("attached databases must use the same text encoding as main database").
// The file is looked at, found damaged, and healed; the change lands.
TEST(Heal, AFailureOfNoKnownCauseOnADamagedFileHealsIt)
{
    const struct Step
    {
        const char* what;
        std::function<bool(PrefsDatabaseClass&)> step;
        const char* check; // what the healed file holds of it
        QVariant value;
    } steps[] = {
        {"a preference set (its row is read first)", [](PrefsDatabaseClass& db) { return db.SetPref("CardBack", 1); },
         "SELECT PrefValue FROM Prefs WHERE PrefName='CardBack'", QStringLiteral("1")},
        {"a game saved (a write alone)",
         [](PrefsDatabaseClass& db) { return db.SetSaveGame("Spider", "a game", 9, false); },
         "SELECT GameNumber FROM SaveGame WHERE GameName='Spider'", 9},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(PrefsDatabaseClass::FileName());
        MakeStoredFile(path, 400, true);
        MessageRecorder messages;
        PrefsDatabaseClass db(path);
        ASSERT_EQ(db.GetOpenStatus(), PrefsDatabaseClass::OpenStatus::Opened);
        const QByteArray damaged = Overwrite(path, 40, 64, 3, true);
        db.NewAction();
        EXPECT_TRUE(s.step(db));
        const StoreReport report = ExpectHealed(messages, path, damaged, Kind::Damaged, false);
        EXPECT_FALSE(report.gone.preferences);
        db.NewAction();
        EXPECT_TRUE(db.SetPref("ShowMoves", false));
        EXPECT_EQ(db.GetSaveGame("Free Cell").Value()->number, 7);
        db.Release();
        EXPECT_TRUE(messages.Reports().isEmpty()) << ::testing::PrintToString(messages.Reports());
        RawDatabase raw(path);
        EXPECT_EQ(raw.Value(QLatin1String(s.check)).toString(), s.value.toString());
        EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName='ShowMoves'").toString(), "False");
    }
}

// A failing disk: the file is damaged again straight after each heal. Each
// heal keeps its own damaged file (two heals within a second never share a
// name), the run heals as often as it allows, then tells once that it keeps
// to a copy, and nothing more is kept or told; the run goes on.
TEST(Heal, AFileDamagedAgainAfterEachHealIsHealedABoundedNumberOfTimes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(PrefsDatabaseClass::FileName());
    MakeStoredFile(path, 3000);
    MessageRecorder messages;
    PrefsDatabaseClass db(path);
    QList<QByteArray> damagedEach;
    for (int round = 0; round <= PrefsFileClass::kMostHeals + 1; ++round) {
        SCOPED_TRACE(testing::Message() << "damaged for the " << round + 1 << ". time");
        const qsizetype size = QFileInfo(path).size();
        const QByteArray damaged = Overwrite(path, size / 3, size * 2 / 3, round, true);
        // A read of every deal meets the damaged pages.
        db.NewAction();
        EXPECT_TRUE(db.GetWinnableGames("Spider").IsRead());
        const QList<StoreReport> reports = messages.TakeReports();
        if (round < PrefsFileClass::kMostHeals) {
            ASSERT_EQ(reports.size(), 1) << ::testing::PrintToString(reports);
            EXPECT_EQ(reports[0].outcome, Outcome::Healed);
            damagedEach << damaged;
        } else if (round == PrefsFileClass::kMostHeals) {
            ASSERT_EQ(reports.size(), 1) << ::testing::PrintToString(reports);
            EXPECT_EQ(reports[0].outcome, Outcome::NotKept);
            EXPECT_EQ(reports[0].kind, Kind::Damaged);
            EXPECT_TRUE(reports[0].damagedAgain);
            EXPECT_TRUE(ReadAll(path) == damaged) << "the file given up on was written";
        } else {
            EXPECT_TRUE(reports.isEmpty()) << ::testing::PrintToString(reports);
        }
    }
    // Each kept file holds the bytes of its own heal.
    QList<QByteArray> kept;
    for (const QString& name : KeptBeside(path))
        kept << ReadAll(name);
    std::sort(kept.begin(), kept.end());
    std::sort(damagedEach.begin(), damagedEach.end());
    EXPECT_TRUE(kept == damagedEach) << KeptBeside(path).join(", ").toStdString();
    // The run goes on with its copy.
    db.NewAction();
    EXPECT_TRUE(db.SetPref("CardBack", 3));
    EXPECT_EQ(PrefsDatabaseClass::PrefToInteger(db.GetPref("CardBack").Value()), 3);
    db.Release();
    EXPECT_TRUE(messages.Reports().isEmpty()) << ::testing::PrintToString(messages.Reports());
    EXPECT_EQ(KeptBeside(path).size(), PrefsFileClass::kMostHeals);
}

// The modes the new file of a heal had while it was being written (every
// step of SQLite's on a connection made from now on looks), or 0.
int gModesSeen = 0;
QByteArray gNewFile;

int LookAtTheNewFile(void*)
{
    struct stat info = {};
    if (::stat(gNewFile.constData(), &info) == 0)
        gModesSeen |= int(info.st_mode & 0777);
    return 0;
}

int WatchConnection(sqlite3* connection, const char**, const sqlite3_api_routines*)
{
    sqlite3_progress_handler(connection, 1, &LookAtTheNewFile, nullptr);
    return SQLITE_OK;
}

// A private file (only its owner may read it) healed under a umask that
// lets others read what is made: the new file is never readable by others,
// not even while its rows are written into it.
TEST(Heal, TheNewFileIsAsPrivateAsTheDamagedOneFromTheMomentItIsMade)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(PrefsDatabaseClass::FileName());
    MakeStoredFile(path, 600, true);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    WriteAll(path, ReadAll(path).left(QFileInfo(path).size() / 2));
    const QByteArray damaged = ReadAll(path);
    const mode_t umask = ::umask(022);
    gModesSeen = 0;
    gNewFile = QFile::encodeName(path + QStringLiteral(".new"));
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&WatchConnection));
    MessageRecorder messages;
    {
        PrefsDatabaseClass db(path);
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&WatchConnection));
        ::umask(umask);
        ExpectHealed(messages, path, damaged);
        db.Release();
    }
    EXPECT_EQ(gModesSeen, 0600) << std::oct << gModesSeen;
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The notice of a heal is owed until the player has answered it: a start
// whose notice nobody read (the session ended while it was up) leaves it to
// the next start, which tells it as it was; once answered, starts are
// quiet.
TEST(Heal, ANoticeNobodyAnsweredIsToldByTheNextStart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(PrefsDatabaseClass::FileName());
    MakeStoredFile(path, 3000);
    WriteAll(path, ReadAll(path).left(QFileInfo(path).size() / 2));
    const QByteArray damaged = ReadAll(path);
    MessageRecorder messages;
    StoreReport first;
    {
        Platform::SetSessionEnding(true);
        PrefsDatabaseClass db(path);
        Platform::SetSessionEnding(false);
        first = ExpectHealed(messages, path, damaged);
        EXPECT_TRUE(first.owed);
        db.Release();
    }
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "the next start" : "the start after");
        PrefsDatabaseClass db(path);
        const QList<StoreReport> reports = messages.TakeReports();
        if (start == 0) {
            ASSERT_EQ(reports.size(), 1) << ::testing::PrintToString(reports);
            EXPECT_EQ(reports[0].outcome, Outcome::Healed);
            EXPECT_EQ(reports[0].damage, Kind::Damaged);
            EXPECT_EQ(reports[0].keptAt, first.keptAt);
            EXPECT_EQ(reports[0].gone.winnableDeals, first.gone.winnableDeals);
            EXPECT_EQ(reports[0].gone.preferences, first.gone.preferences);
        } else {
            EXPECT_TRUE(reports.isEmpty()) << ::testing::PrintToString(reports);
        }
        db.Release();
    }
    EXPECT_EQ(KeptBeside(path).size(), 1);
}

} // namespace

// A file that cannot take writes in the middle of a run: another program
// holding it past the lock wait, a full disk, a folder made read-only, and
// a file found damaged. The run goes on reading its own changes; a busy or
// full file gets them all as soon as it can take them again; what never
// lands is told once, at the end; a damaged file is never written; and a
// saved game is in the file or its save says why not.
#include "StoreTestSupport.h"

#include "support/FilePermissions.h"
#include "support/SmallDisk.h"

#include <QDateTime>
#include <QFile>
#include <QTest>
#include <QtEndian>

#include <functional>
#include <memory>

using namespace StoreTest;
using Kind = StoreReport::Kind;
using Outcome = StoreReport::Outcome;

namespace {

// What the run does while the file cannot take it: every write is made for
// the run and read back; the save says why it is not in the file.
void PlayWhileHeld(PrefsDatabaseClass& db, Kind kind)
{
    EXPECT_TRUE(db.SetPref("CardBack", 3));
    EXPECT_TRUE(db.HoldsWrites());
    EXPECT_EQ(PrefsDatabaseClass::PrefToInteger(db.GetPref("CardBack")), 3);
    StatClass stored;
    EXPECT_TRUE(db.UpdateStats("Spider", [](StatClass& s) { ++s.mTotal; }, &stored));
    EXPECT_EQ(stored.mTotal, 6);
    EXPECT_EQ(db.GetStats("Spider").mTotal, 6);
    // The upload queue names its deals by game and number: deleting the
    // uploaded deal deletes its row, and a deal queued meanwhile stays.
    const QList<qint32> uploaded = db.GetUnsyncedWinnableGames("Spider");
    EXPECT_EQ(uploaded, QList<qint32>{41});
    EXPECT_TRUE(db.AddUnsyncedWinnableGame("Spider", 42));
    EXPECT_TRUE(db.DeleteUnsyncedWinnableGames("Spider", uploaded));
    EXPECT_EQ(db.GetUnsyncedWinnableGames("Spider"), QList<qint32>{42});
    EXPECT_TRUE(db.AddWinnableGames("Free Cell", {7, 8, 9}));
    EXPECT_EQ(db.GetWinnableGames("Free Cell"), (QList<qint32>{7, 8, 9}));

    ExpectNoSave(db, kind);
    EXPECT_TRUE(db.HoldsWrites());
}

// The file holds everything PlayWhileHeld did, and the save made after.
void ExpectLanded(const QString& path)
{
    RawDatabase raw(path);
    EXPECT_EQ(raw.Value("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName='CardBack'").toString(), "3");
    EXPECT_EQ(raw.Value("SELECT Total FROM Stats WHERE GameName='Spider'").toInt(), 6);
    EXPECT_EQ(raw.Value("SELECT COUNT(*) FROM UnsyncedWinnableGames").toInt(), 1);
    EXPECT_EQ(raw.Value("SELECT Code1 FROM UnsyncedWinnableGames").toString(), QByteArray("42").toBase64());
    EXPECT_EQ(raw.Value("SELECT COUNT(*) FROM WinnableGames WHERE GameName='Free Cell'").toInt(), 3);
    EXPECT_EQ(raw.Value("SELECT GameNumber FROM SaveGame WHERE GameName='Spider'").toInt(), 12);
}

// Another program reading, or writing, past the lock wait.
struct Lock
{
    const char* what;
    QStringList statements;
};

const QList<Lock> kLocks = {
    {"a read transaction", {"BEGIN", "SELECT COUNT(*) FROM WinnableGames"}},
    {"a write transaction", {"BEGIN IMMEDIATE", "INSERT INTO Prefs (PrefName, PrefValue) VALUES ('Other', 'x')"}},
};

std::unique_ptr<RawDatabase> TakeLock(const QString& path, const Lock& lock)
{
    auto other = std::make_unique<RawDatabase>(path);
    for (const QString& statement : lock.statements)
        other->Rows(statement);  // every row read, as the other program reads them
    return other;
}

TEST(HeldWrites, ABusyFileGetsTheWritesOnceTheOtherProgramLetsGo)
{
    LockWait shortWait(150);
    for (const Lock& lock : kLocks) {
        SCOPED_TRACE(lock.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(PrefsDatabaseClass::FileName());
        MakeStoredFile(path, 400);
        MessageRecorder messages;
        PrefsDatabaseClass db(path);
        ASSERT_EQ(db.GetOpenStatus(), PrefsDatabaseClass::OpenStatus::Opened);
        std::unique_ptr<RawDatabase> other = TakeLock(path, lock);
        const QByteArray before = ReadAll(path);

        PlayWhileHeld(db, Kind::Locked);
        ExpectOneReport(messages, Kind::Locked, Outcome::KeptForLater, false, path);
        EXPECT_TRUE(ReadAll(path) == before) << "the file changed while another program held it";

        // The other program lets go: the next writes take everything there.
        other->Exec("COMMIT");
        other.reset();
        int tick = 0;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                db.SetPref("Tick", ++tick);
                return !db.HoldsWrites();
            },
            5000));
        EXPECT_TRUE(db.SetSaveGame("Spider", "game in progress", 12, false));
        db.Release();
        EXPECT_TRUE(messages.Reports().isEmpty()) << ::testing::PrintToString(messages.Reports());
        EXPECT_TRUE(messages.Messages().isEmpty());
        ExpectLanded(path);
    }
}

TEST(HeldWrites, AFullDiskGetsTheWritesOnceThereIsRoom)
{
    SmallDisk disk(512 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const QString path = disk.FilePath(PrefsDatabaseClass::FileName());
    MakeStoredFile(path, 3000);
    MessageRecorder messages;
    PrefsDatabaseClass db(path);
    ASSERT_EQ(db.GetOpenStatus(), PrefsDatabaseClass::OpenStatus::Opened);
    disk.Fill();
    const QByteArray before = ReadAll(path);

    PlayWhileHeld(db, Kind::Full);
    ExpectOneReport(messages, Kind::Full, Outcome::KeptForLater, false, path);
    EXPECT_TRUE(ReadAll(path) == before) << "the file changed on the full disk";

    // Room again: the very next write takes everything there.
    disk.Free();
    EXPECT_TRUE(db.SetPref("Tick", 1));
    EXPECT_FALSE(db.HoldsWrites());
    EXPECT_TRUE(db.SetSaveGame("Spider", "game in progress", 12, false));
    db.Release();
    EXPECT_TRUE(messages.Reports().isEmpty()) << ::testing::PrintToString(messages.Reports());
    ExpectLanded(path);
}

// The problem lasts to the end: the writes kept are told once as lost, and
// the file is byte for byte as it was.
TEST(HeldWrites, WritesThatNeverLandAreToldOnceAtTheEnd)
{
    LockWait shortWait(150);
    SmallDisk disk(512 * 1024);
    struct Case
    {
        const char* what;
        bool onSmallDisk;
        // Takes the file away from the store; what it returns gives it back when dropped.
        std::function<std::shared_ptr<void>(const QString& path)> spoil;
        Kind kind;
    };
    const QList<Case> cases = {
        {"locked", false, [](const QString& path) { return std::shared_ptr<void>(TakeLock(path, kLocks[1])); },
         Kind::Locked},
        {"full disk", true,
         [&disk](const QString&) {
             disk.Fill();
             return std::shared_ptr<void>(nullptr, [&disk](void*) { disk.Free(); });
         },
         Kind::Full},
        {"folder made read-only", false,
         [](const QString& path) { return std::make_shared<ReadOnly>(QFileInfo(path).path()); },
         Kind::ReadOnlyFolder},
    };
    ObeyFilePermissions asPlayer;
    QStringList leftOut;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.onSmallDisk && !disk.Mounted()) {
            leftOut << QLatin1String(c.what);
            continue;
        }
        QTemporaryDir dir;
        const QString path = c.onSmallDisk ? disk.FilePath(PrefsDatabaseClass::FileName())
                                           : dir.filePath(PrefsDatabaseClass::FileName());
        QFile::remove(path);
        MakeStoredFile(path, 400);
        MessageRecorder messages;
        QByteArray before;
        std::shared_ptr<void> spoilt;
        {
            PrefsDatabaseClass db(path);
            spoilt = c.spoil(path);
            before = ReadAll(path);
            PlayWhileHeld(db, c.kind);
            ExpectOneReport(messages, c.kind, Outcome::KeptForLater, false, path);
            db.Release();
            ExpectOneReport(messages, c.kind, Outcome::Lost, false, path);
            db.Release();
        }
        EXPECT_TRUE(ReadAll(path) == before) << "the file changed";
        spoilt.reset();
        EXPECT_TRUE(messages.Reports().isEmpty()) << ::testing::PrintToString(messages.Reports());
        RawDatabase raw(path);
        EXPECT_EQ(raw.Value("PRAGMA integrity_check").toString(), "ok");
        EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName='CardBack'").toString(), "2");
        EXPECT_EQ(raw.Value("SELECT COUNT(*) FROM SaveGame").toInt(), 0);
        for (const char* beside : {"-journal", "-wal", "-shm"})
            EXPECT_FALSE(QFileInfo::exists(path + beside)) << beside;
    }
    // The other cases have run; the test is not passed without these.
    if (!leftOut.isEmpty())
        GTEST_SKIP() << "no tmpfs can be mounted here, so these cases did not run: "
                     << leftOut.join(QStringLiteral(", ")).toStdString();
}

// Damage found in the middle of the run: told once, the run goes on with a
// copy, and the file is never written again.
TEST(HeldWrites, ADamagedFileIsNeverWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(PrefsDatabaseClass::FileName());
    MakeStoredFile(path, 6000);
    MessageRecorder messages;
    PrefsDatabaseClass db(path);
    ASSERT_EQ(db.GetOpenStatus(), PrefsDatabaseClass::OpenStatus::Opened);
    {
        // Another program spoils the pages of the deals, and says that the
        // file changed (so that SQLite reads it again).
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        for (qsizetype i = bytes.size() / 3; i < bytes.size() * 2 / 3; ++i)
            bytes[i] = char(0x5A ^ (i * 7));
        const quint32 counter = qFromBigEndian<quint32>(bytes.constData() + 24) + 1;
        qToBigEndian<quint32>(counter, bytes.data() + 24);
        qToBigEndian<quint32>(counter, bytes.data() + 92);
        file.seek(0);
        file.write(bytes);
    }
    const QByteArray damaged = ReadAll(path);

    EXPECT_TRUE(db.ClearWinnableGamesWon("Spider"));
    EXPECT_EQ(db.GetOpenStatus(), PrefsDatabaseClass::OpenStatus::InMemoryCopy);
    ExpectOneReport(messages, Kind::Damaged, Outcome::NotKept, false, path);
    EXPECT_TRUE(db.SetPref("CardBack", 1));
    EXPECT_EQ(PrefsDatabaseClass::PrefToInteger(db.GetPref("CardBack")), 1);
    StoreReport why;
    EXPECT_FALSE(db.SetSaveGame("Spider", "game", 3, false, &why));
    EXPECT_EQ(why.kind, Kind::Damaged);
    db.Release();
    EXPECT_TRUE(messages.Reports().isEmpty()) << ::testing::PrintToString(messages.Reports());
    EXPECT_TRUE(ReadAll(path) == damaged) << "the damaged file was written";
}

} // namespace

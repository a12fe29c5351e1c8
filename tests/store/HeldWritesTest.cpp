// A file that cannot take writes in the middle of a run: another program
// holding it past the lock wait, a full disk, a folder made read-only, and
// a file found damaged. The run goes on reading its own changes, and hears
// once that they are kept; a busy or full file gets them all as soon as it
// can take them again; what never lands is told once more, at the end; a
// damaged file is never written, but kept aside and healed; and a saved
// game is in the file or its save says why not.
#include "StoreTestSupport.h"

#include "support/FilePermissions.h"
#include "support/SmallDisk.h"
#include "support/WaitUntil.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QWidget>
#include <QtEndian>

#include <functional>
#include <memory>
#include <random>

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
    EXPECT_EQ(PrefsDatabaseClass::PrefToInteger(db.GetPref("CardBack").Value()), 3);
    StatClass stored;
    EXPECT_TRUE(db.UpdateStats(
        "Spider", [](StatClass& s) { ++s.mTotal; }, &stored));
    EXPECT_EQ(stored.mTotal, 6);
    EXPECT_EQ(db.GetStats("Spider").Value().mTotal, 6);
    // The upload queue names its deals by game and number: deleting the
    // uploaded deal deletes its row, and a deal queued meanwhile stays.
    const QList<qint32> uploaded = db.GetUnsyncedWinnableGames("Spider").Value();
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
        other->Rows(statement); // every row read, as the other program reads them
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
        // A lock that outlasts the wait: the player hears once that it did,
        // and that the changes are kept.
        ExpectOneReport(messages, Kind::Locked, Outcome::Waited, false, path);
        EXPECT_TRUE(ReadAll(path) == before) << "the file changed while another program held it";

        // The other program lets go: the next writes take everything there.
        other->Exec("COMMIT");
        other.reset();
        EXPECT_TRUE(WriteUntilNothingIsKept(db));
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
         [](const QString& path) { return std::make_shared<ReadOnly>(QFileInfo(path).path()); }, Kind::ReadOnlyFolder},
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
            ExpectOneReport(messages, c.kind, KeptOutcome(c.kind), false, path);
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

// Another program spoils the pages in the middle of the file (those of the
// deals, in a file of many), and says that the file changed (so that SQLite
// reads it again). The damaged bytes.
QByteArray SpoilTheMiddle(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return QByteArray();
    QByteArray bytes = file.readAll();
    for (qsizetype i = bytes.size() / 3; i < bytes.size() * 2 / 3; ++i)
        bytes[i] = char(0x5A ^ (i * 7));
    const quint32 counter = qFromBigEndian<quint32>(bytes.constData() + 24) + 1;
    qToBigEndian<quint32>(counter, bytes.data() + 24);
    qToBigEndian<quint32>(counter, bytes.data() + 92);
    file.seek(0);
    file.write(bytes);
    return bytes;
}

// Damage found in the middle of the run: the damaged file is never written,
// but kept beside it as it was, and a whole file takes its place with what
// could be read and what the run knows (every setting, read at the start);
// the change that found it lands there, the player is told once, and the run
// goes on as usual: a game is saved, and the next start is silent.
TEST(HeldWrites, ADamagedFileFoundInTheRunIsKeptAsItWasAndHealed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(PrefsDatabaseClass::FileName());
    MakeStoredFile(path, 6000);
    MessageRecorder messages;
    {
        PrefsDatabaseClass db(path);
        ASSERT_EQ(db.GetOpenStatus(), PrefsDatabaseClass::OpenStatus::Opened);
        EXPECT_EQ(db.GetStats("Spider").Value().mTotal, 5);
        const QByteArray damaged = SpoilTheMiddle(path);
        ASSERT_FALSE(damaged.isEmpty());

        EXPECT_TRUE(db.ClearWinnableGamesWon("Spider"));
        EXPECT_EQ(db.GetOpenStatus(), PrefsDatabaseClass::OpenStatus::Opened);
        const StoreReport report = ExpectHealed(messages, path, damaged, Kind::Damaged, false);
        // The deals lost rows; the settings the run read at the start did not.
        EXPECT_TRUE(report.gone.winnableDeals);
        EXPECT_FALSE(report.gone.preferences);
        EXPECT_FALSE(report.gone.cardSizes);
        EXPECT_FALSE(db.HoldsWrites());

        EXPECT_TRUE(db.SetPref("CardBack", 1));
        EXPECT_TRUE(db.SetSaveGame("Spider", "game", 3, false));
        EXPECT_EQ(db.GetCardSize("Spider"), 3);
        EXPECT_EQ(db.GetStats("Spider").Value().mTotal, 5);
        db.Release();
    }
    EXPECT_TRUE(messages.Reports().isEmpty()) << ::testing::PrintToString(messages.Reports());
    PrefsDatabaseClass again(path);
    EXPECT_EQ(again.GetOpenStatus(), PrefsDatabaseClass::OpenStatus::Opened);
    EXPECT_EQ(PrefsDatabaseClass::PrefToInteger(again.GetPref("CardBack").Value()), 1);
    EXPECT_EQ(again.GetSaveGame("Spider").Value()->data, "game");
    EXPECT_EQ(again.GetUnsyncedWinnableGames("Spider"), QList<qint32>{41});
    // How far the damaged deals were fetched went with them.
    EXPECT_FALSE(again.GetPref("HighestServerID-Spider").Value().isValid());
    again.Release();
    EXPECT_TRUE(messages.Reports().isEmpty()) << ::testing::PrintToString(messages.Reports());
    EXPECT_EQ(KeptBeside(path).size(), 1);
}

// A damaged file in a folder that cannot be written now: the run works on a
// copy and keeps its changes, told once; the file is left as it is. Once
// the folder can be written, the file is healed by itself (or by the next
// change) and what was kept lands in the healed file; a quit before then
// tells what it could not write.
TEST(HeldWrites, ADamagedFileThatCannotBeHealedNowIsHealedOnceItCanBe)
{
    for (const bool byItself : {true, false}) {
        SCOPED_TRACE(byItself ? "healed by itself" : "healed by the next change");
        QTemporaryDir dir;
        const QString path = dir.filePath(PrefsDatabaseClass::FileName());
        MakeStoredFile(path, 6000);
        MessageRecorder messages;
        ObeyFilePermissions asPlayer;
        PrefsDatabaseClass db(path);
        const QByteArray damaged = SpoilTheMiddle(path);
        auto readOnly = std::make_unique<ReadOnly>(dir.path());

        EXPECT_TRUE(db.ClearWinnableGamesWon("Spider"));
        const QList<StoreReport> reports = messages.TakeReports();
        ASSERT_EQ(reports.size(), 1) << ::testing::PrintToString(reports);
        EXPECT_EQ(reports[0].outcome, Outcome::HealLater);
        EXPECT_EQ(reports[0].kind, Kind::ReadOnlyFolder);
        EXPECT_EQ(reports[0].damage, Kind::Damaged);
        // Nothing is kept aside yet, and so nothing is named.
        EXPECT_TRUE(reports[0].keptAt.isEmpty());
        EXPECT_TRUE(ReadAll(path) == damaged);
        // The run goes on, its changes kept and read back; not told again.
        db.NewAction();
        EXPECT_TRUE(db.SetPref("CardBack", 1));
        EXPECT_TRUE(db.HoldsWrites());
        EXPECT_EQ(PrefsDatabaseClass::PrefToInteger(db.GetPref("CardBack").Value()), 1);
        ExpectNoSave(db, Kind::ReadOnlyFolder);
        EXPECT_TRUE(messages.TakeReports().isEmpty());

        readOnly.reset();
        if (byItself) {
            EXPECT_TRUE(WaitUntil([&] { return !KeptBeside(path).isEmpty(); }, 5000));
        } else {
            db.NewAction();
            EXPECT_TRUE(db.SetCardSize("Spider", 1));
        }
        EXPECT_FALSE(db.HoldsWrites());
        ExpectWholeFile(path);
        ASSERT_EQ(KeptBeside(path).size(), 1);
        EXPECT_TRUE(ReadAll(KeptBeside(path)[0]) == damaged);
        EXPECT_TRUE(db.SetSaveGame("Spider", "game", 3, false));
        db.Release();
        EXPECT_TRUE(messages.TakeReports().isEmpty());
        RawDatabase raw(path);
        EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName='CardBack'").toString(), "1");
        EXPECT_EQ(raw.Value("SELECT COUNT(*) FROM SaveGame").toInt(), 1);
    }

    // A full disk at the start: the same, until there is room again.
    {
        SCOPED_TRACE("a full disk");
        SmallDisk disk(768 * 1024);
        if (disk.Mounted()) {
            const QString path = disk.FilePath(PrefsDatabaseClass::FileName());
            MakeStoredFile(path, 3000);
            const QByteArray damaged = ReadAll(path).left(ReadAll(path).size() / 2);
            WriteAll(path, damaged);
            disk.Fill();
            MessageRecorder messages;
            PrefsDatabaseClass db(path);
            EXPECT_EQ(db.GetOpenStatus(), PrefsDatabaseClass::OpenStatus::InMemoryCopy);
            const QList<StoreReport> reports = messages.TakeReports();
            ASSERT_EQ(reports.size(), 1) << ::testing::PrintToString(reports);
            EXPECT_EQ(reports[0].outcome, Outcome::HealLater);
            EXPECT_EQ(reports[0].kind, Kind::Full);
            db.NewAction();
            EXPECT_TRUE(db.SetPref("CardBack", 1));
            EXPECT_TRUE(ReadAll(path) == damaged);
            disk.Free();
            db.NewAction();
            EXPECT_TRUE(db.SetPref("ShowMoves", false));
            EXPECT_EQ(db.GetOpenStatus(), PrefsDatabaseClass::OpenStatus::Opened);
            EXPECT_TRUE(reports[0].keptAt.isEmpty());
            ASSERT_EQ(KeptBeside(path).size(), 1);
            EXPECT_TRUE(ReadAll(KeptBeside(path)[0]) == damaged);
            db.Release();
            EXPECT_TRUE(messages.TakeReports().isEmpty());
            RawDatabase raw(path);
            EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName='CardBack'").toString(), "1");
        } else {
            RecordProperty("skipped", "no tmpfs can be mounted here");
        }
    }

    // Still read-only at the quit: what was kept is told as not saved, and
    // the file is as it was.
    QTemporaryDir dir;
    const QString path = dir.filePath(PrefsDatabaseClass::FileName());
    MakeStoredFile(path, 6000);
    MessageRecorder messages;
    ObeyFilePermissions asPlayer;
    PrefsDatabaseClass db(path);
    const QByteArray damaged = SpoilTheMiddle(path);
    const ReadOnly readOnly(dir.path());
    EXPECT_TRUE(db.ClearWinnableGamesWon("Spider"));
    db.NewAction();
    EXPECT_TRUE(db.SetPref("CardBack", 1));
    messages.TakeReports();
    db.NewAction();
    db.Release();
    const QList<StoreReport> reports = messages.TakeReports();
    ASSERT_EQ(reports.size(), 1) << ::testing::PrintToString(reports);
    EXPECT_EQ(reports[0].outcome, Outcome::Lost);
    EXPECT_TRUE(reports[0].unwritten.preferences);
    EXPECT_TRUE(ReadAll(path) == damaged);
    EXPECT_TRUE(KeptBeside(path).isEmpty());
}

} // namespace

namespace HeldWritesMore {

using namespace StoreTest;
using Kind = StoreReport::Kind;
using Outcome = StoreReport::Outcome;

// Everything a reader can ask of the store about the games in play.
QString Reads(PrefsDatabaseClass& db)
{
    QStringList out;
    for (const char* game : {"Spider", "Free Cell"}) {
        const QString g = QLatin1String(game);
        QStringList numbers;
        for (const qint32 n : db.GetWinnableGames(g).Value())
            numbers << QString::number(n);
        QStringList queue;
        for (const qint32 n : db.GetUnsyncedWinnableGames(g).Value())
            queue << QString::number(n);
        out << QStringLiteral("%1: unwon [%2] total %3 won %4 unwon %5 has3 %6 queue [%7] stats %8/%9 size %10")
                   .arg(g, numbers.join(','))
                   .arg(db.GetWinnableGameTotalCount(g).Value())
                   .arg(db.GetWinnableGameWonCount(g).Value())
                   .arg(db.GetWinnableGameUnwonCount(g).Value())
                   .arg(db.IsWinnableGame(g, 3).Value())
                   .arg(queue.join(','))
                   .arg(db.GetStats(g).Value().mTotal)
                   .arg(db.GetStats(g).Value().mWins)
                   .arg(db.GetCardSize(g).Value());
    }
    for (const char* key : {"CardBack", "ShowMoves", "HighestServerID-Spider"})
        out << QLatin1String(key) + QLatin1Char('=') + db.GetPref(QLatin1String(key)).Value().toString();
    return out.join('\n');
}

// The tables as a file holds them, rows sorted.
QString FileRows(const QString& path)
{
    RawDatabase raw(path);
    QStringList out;
    for (const char* query :
         {"SELECT PrefName, PrefValue FROM Prefs WHERE PrefName <> 'Tick' ORDER BY 1",
          "SELECT GameName, Total, Wins FROM Stats ORDER BY 1", "SELECT GameName, CardSize FROM CardSizes ORDER BY 1",
          "SELECT GameName, GameNumber FROM SaveGame ORDER BY 1",
          "SELECT GameName, GameNumber, IsWon FROM WinnableGames ORDER BY 1, 2",
          "SELECT GameName, Code1 FROM UnsyncedWinnableGames ORDER BY 1, 2"}) {
        for (const QVariantList& row : raw.Rows(QLatin1String(query))) {
            QStringList cells;
            for (const QVariant& cell : row)
                cells << cell.toString();
            out << cells.join('|');
        }
    }
    return out.join('\n');
}

// The run reads what it wrote while its writes are kept, exactly as it would
// read them from a file that took them, and once the file takes them it
// holds exactly what that file holds: random runs of every kind of write,
// the same on a file that takes each at once and on one another program
// holds.
TEST(HeldWrites, KeptWritesReadAndLandAsWritesOnTheFileWould)
{
    LockWait noWait(0);
    std::mt19937 random(20261213);
    for (int run = 0; run < 12; ++run) {
        SCOPED_TRACE(run);
        QTemporaryDir dir;
        const QString direct = dir.filePath(QStringLiteral("direct.prefs"));
        const QString held = dir.filePath(QStringLiteral("held.prefs"));
        MakeStoredFile(direct, 6, true);
        QFile::copy(direct, held);
        MessageRecorder messages;
        PrefsDatabaseClass a(direct);
        PrefsDatabaseClass b(held);
        RawDatabase other(held);
        ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE"));
        ASSERT_TRUE(other.Exec("INSERT INTO Prefs (PrefName, PrefValue) VALUES ('Other', 'x')"));

        const QStringList games = {"Spider", "Free Cell"};
        for (int step = 0; step < 60; ++step) {
            const QString game = games[int(random() % 2)];
            const qint32 n = qint32(random() % 9);
            const auto both = [&](const std::function<bool(PrefsDatabaseClass&)>& write) {
                EXPECT_EQ(write(a), write(b));
            };
            // clang-format off
            switch (random() % 13) {
            case 0: both([&](PrefsDatabaseClass& db) { return db.SetPref("CardBack", n % 4); }); break;
            case 1: both([&](PrefsDatabaseClass& db) { return db.SetPrefs({{"ShowMoves", n % 2 == 0}, {"CardBack", n}}); }); break;
            case 2: both([&](PrefsDatabaseClass& db) { return db.UpdateStats(game, [n](StatClass& s) { s.mTotal += 1, s.mWins += n % 2; }); }); break;
            case 3: both([&](PrefsDatabaseClass& db) { StatClass s; s.mTotal = n; return db.SetStats(game, s); }); break;
            case 4: both([&](PrefsDatabaseClass& db) { return db.SetCardSize(game, 1 + n % 3); }); break;
            case 5: both([&](PrefsDatabaseClass& db) { return db.AddWinnableGames(game, {n, qint32(n + 1)}); }); break;
            case 6: both([&](PrefsDatabaseClass& db) { return db.AddWinnableGame(game, n, n % 2); }); break;
            case 7: both([&](PrefsDatabaseClass& db) { return db.MarkWinnableGameAsWon(game, n); }); break;
            case 8: both([&](PrefsDatabaseClass& db) { return db.ClearWinnableGamesWon(game); }); break;
            case 9: both([&](PrefsDatabaseClass& db) { return db.AddUnsyncedWinnableGame(game, n); }); break;
            case 10: both([&](PrefsDatabaseClass& db) { return db.DeleteUnsyncedWinnableGames(game, {n, qint32(n / 2)}); }); break;
            case 11: both([&](PrefsDatabaseClass& db) { return n == 0 ? db.DeleteUnsyncedWinnableGames() : db.DeleteUnsyncedWinnableGamesForGame(game); }); break;
            case 12: both([&](PrefsDatabaseClass& db) { return db.AddWinnableGamesPage(game, {n, 40}, 100 + n); }); break;
            }
            // clang-format on
            ASSERT_EQ(Reads(b).toStdString(), Reads(a).toStdString()) << "step " << step;
        }
        EXPECT_TRUE(b.HoldsWrites());
        EXPECT_LE(b.KeptCount(), 2 + 2 * (3 + 1 + 9 + 1 + 9 + 1) + 1);

        // The other program lets go: the next writes (or the store by
        // itself, a moment later) take everything there.
        other.Exec("ROLLBACK");
        EXPECT_TRUE(WriteUntilNothingIsKept(b));
        EXPECT_EQ(FileRows(held).toStdString(), FileRows(direct).toStdString());
        a.Release();
        b.Release();
        // The only report: that the wait ran out and writes are kept (the
        // lock is never told as lost).
        for (const StoreReport& report : messages.TakeReports())
            EXPECT_EQ(report.outcome, Outcome::Waited) << report;
    }
}

// Another program holds the file with an exclusive lock past the wait (1
// second here, 5 in the program), in the middle of a run with a saved game,
// statistics and a preference of the player's. The first action waits, and
// the player hears once that the changes are kept; the actions after it
// wait no more while the file is held. Reads that cannot reach it answer
// from what the run knows, or fail, never with an empty file, and only a
// read the player's action needs is told; writes are kept; the store lands
// them by itself once the other program lets go; and afterwards all is in
// the file and in the run as it should be.
TEST(HeldWrites, AnExclusiveLockPastTheWaitLosesNothing)
{
    LockWait wait(1000);
    QTemporaryDir dir;
    const QString path = dir.filePath(PrefsDatabaseClass::FileName());
    MakeStoredFile(path, 40, true);
    MessageRecorder messages;
    PrefsDatabaseClass db(path);
    ASSERT_EQ(db.GetOpenStatus(), PrefsDatabaseClass::OpenStatus::Opened);
    // What the run read before the other program came.
    ASSERT_EQ(PrefsDatabaseClass::PrefToInteger(db.GetPref("CardBack").Value()), 2);
    ASSERT_EQ(db.GetCardSize("Spider"), 3);
    db.NewAction();

    auto other = std::make_unique<RawDatabase>(path);
    ASSERT_TRUE(other->Exec("BEGIN EXCLUSIVE"));
    RawDatabase raw(path);

    // A player's action: a preference changed. It waits the action's whole
    // wait, then is kept: the file is held, and the player hears so once.
    // The run reads the change back at once.
    EXPECT_TRUE(db.SetPref("ShowMoves", false));
    EXPECT_TRUE(db.HoldsWrites());
    ExpectOneReport(messages, Kind::Locked, Outcome::Waited, false, path);
    EXPECT_FALSE(PrefsDatabaseClass::PrefToBoolean(db.GetPref("ShowMoves").Value(), true));
    // In the same action, with no wait left: what the run read before is
    // answered from memory, and silently.
    const StoreRead<QVariant> cardBack = db.GetPref("CardBack");
    ASSERT_TRUE(cardBack.IsRead());
    EXPECT_EQ(PrefsDatabaseClass::PrefToInteger(cardBack.Value()), 2);
    EXPECT_EQ(db.GetCardSize("Spider"), 3);

    // The next action waits no more (given the program's whole wait, which
    // one that waited would take to its end). What the run never read
    // fails at once, never taken for "absent": statistics shown in a view
    // silently, the saved game the player asked to play told once, with the
    // changes said to be kept.
    LockWait wholeWait(5000);
    db.NewAction();
    QElapsedTimer action;
    action.start();
    EXPECT_FALSE(db.GetStats("Spider").IsRead());
    EXPECT_TRUE(messages.TakeReports().isEmpty());
    EXPECT_FALSE(db.GetSaveGame("Free Cell").IsRead());
    {
        const QList<StoreReport> reports = messages.TakeReports();
        ASSERT_EQ(reports.size(), 1) << ::testing::PrintToString(reports);
        EXPECT_EQ(reports[0].outcome, Outcome::NotRead);
        EXPECT_EQ(reports[0].kind, Kind::Locked);
        EXPECT_TRUE(reports[0].changesKept);
    }
    // A game counted meanwhile is kept too.
    EXPECT_TRUE(db.UpdateStats("Spider", [](StatClass& s) { ++s.mTotal; }));
    RecordProperty("msForTheHeldAction", int(action.elapsed()));
    EXPECT_LT(action.elapsed(), 2000) << "an action waited again while the file was held";
    EXPECT_TRUE(db.HoldsWrites()) << "what was kept reached the file while it was held";

    // The other program lets go: the store by itself writes what was kept,
    // with nobody acting.
    other->Exec("COMMIT");
    other.reset();
    EXPECT_TRUE(QTest::qWaitFor([&db] { return !db.HoldsWrites(); }, 6000));
    EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName='ShowMoves'").toString(), "False");
    db.NewAction();
    const StoreRead<StatClass> stats = db.GetStats("Spider");
    ASSERT_TRUE(stats.IsRead());
    EXPECT_EQ(stats.Value().mTotal, 6);
    const StoreRead<std::optional<SavedGameRow>> saved = db.GetSaveGame("Free Cell");
    ASSERT_TRUE(saved.IsRead() && saved.Value());
    EXPECT_EQ(saved.Value()->number, 7);
    EXPECT_EQ(saved.Value()->data, QByteArray("saved game"));
    db.Release();
    EXPECT_TRUE(messages.Reports().isEmpty()) << ::testing::PrintToString(messages.Reports());
    EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName='ShowMoves'").toString(), "False");
    EXPECT_EQ(raw.Value("SELECT Total FROM Stats WHERE GameName='Spider'").toInt(), 6);
    EXPECT_EQ(raw.Value("SELECT GameNumber FROM SaveGame WHERE GameName='Free Cell'").toInt(), 7);
}

// The report of a kept write goes out once the action that made the write
// has ended: what the player changes while the report is up comes after
// it.
TEST(HeldWrites, AWriteMadeFromWithinAReportKeepsItsOrder)
{
    ObeyFilePermissions asPlayer;
    QTemporaryDir dir;
    const QString path = dir.filePath(PrefsDatabaseClass::FileName());
    MakeStoredFile(path, 10);
    MessageRecorder messages;
    PrefsDatabaseClass db(path);
    auto readOnly = std::make_unique<ReadOnly>(dir.path());
    int reports = 0;
    const ReportsTo handler([&](const StoreReport& report) {
        ++reports;
        EXPECT_EQ(report.outcome, Outcome::KeptForLater);
        // Meanwhile, the folder is writable again and the player changes the
        // same preference again.
        readOnly.reset();
        EXPECT_TRUE(db.SetPref("CardBack", 1));
    });
    EXPECT_TRUE(db.SetPref("CardBack", 3));
    EXPECT_EQ(reports, 0) << "told inside the action";
    // The action is over: the program's loop shows the report.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(PrefsDatabaseClass::PrefToInteger(db.GetPref("CardBack").Value()), 1);
    db.Release();
    EXPECT_EQ(RawDatabase(path).Value("SELECT PrefValue FROM Prefs WHERE PrefName='CardBack'").toString(), "1");
}

// While the store waits for another program's lock the windows repaint,
// and one player action waits once in all, however many writes it makes.
TEST(HeldWrites, OneActionWaitsOnceAndTheWindowsRepaintMeanwhile)
{
    LockWait wait(1000);
    QTemporaryDir dir;
    const QString path = dir.filePath(PrefsDatabaseClass::FileName());
    MakeStoredFile(path, 10);
    MessageRecorder messages;
    PrefsDatabaseClass db(path);
    RawDatabase other(path);
    ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE"));

    struct Painted : QWidget
    {
        bool* writing = nullptr;
        int paintsWhileWriting = 0;
        void paintEvent(QPaintEvent*) override
        {
            if (*writing)
                ++paintsWhileWriting;
        }
    };
    bool writing = false;
    Painted window;
    window.writing = &writing;
    window.resize(100, 100);
    window.show();
    QCoreApplication::processEvents();
    window.update(); // uncovered, say, just as the player acts

    QElapsedTimer clock;
    clock.start();
    writing = true;
    // Quitting writes a run of preferences: one wait, not one each.
    for (const char* key : {"A", "B", "C", "D"})
        EXPECT_TRUE(db.SetPref(QLatin1String(key), 1));
    writing = false;
    const qint64 elapsed = clock.elapsed();
    RecordProperty("msForFourWrites", int(elapsed));
    EXPECT_GE(elapsed, 900);
    EXPECT_LT(elapsed, 2000) << "the writes waited more than once";
    EXPECT_GE(window.paintsWhileWriting, 1);
    EXPECT_EQ(db.KeptCount(), 4);
    messages.TakeReports();
    other.Exec("ROLLBACK");
    db.Release();
}

// A read-only file the player changes nothing in: no notice, at the start
// or at the end, and the file as it was.
TEST(HeldWrites, AReadOnlyFileWithNoChangeIsNeverTold)
{
    ObeyFilePermissions asPlayer;
    QTemporaryDir dir;
    const QString path = dir.filePath(PrefsDatabaseClass::FileName());
    MakeStoredFile(path, 10);
    ReadOnly readOnly(path);
    const QByteArray before = ReadAll(path);
    MessageRecorder messages;
    PrefsDatabaseClass db(path);
    EXPECT_TRUE(messages.TakeReports().isEmpty()) << ::testing::PrintToString(messages.Reports());
    // What a quit writes: the preferences as they were read.
    EXPECT_TRUE(db.SetPref("CardBack", PrefsDatabaseClass::PrefToInteger(db.GetPref("CardBack").Value())));
    StatClass stats = db.GetStats("Spider").Value();
    EXPECT_TRUE(db.SetStats("Spider", stats));
    EXPECT_TRUE(db.SetCardSize("Spider", db.GetCardSize("Spider").Value()));
    db.Release();
    EXPECT_TRUE(messages.Reports().isEmpty()) << ::testing::PrintToString(messages.Reports());
    EXPECT_TRUE(ReadAll(path) == before);

    // A change that cannot reach the file is told as kept when it is made,
    // and once more, as lost, at the end.
    PrefsDatabaseClass changed(path);
    EXPECT_TRUE(changed.SetPref("CardBack", 0));
    ExpectOneReport(messages, Kind::ReadOnlyFile, Outcome::KeptForLater, false, path);
    changed.Release();
    ExpectOneReport(messages, Kind::ReadOnlyFile, Outcome::Lost, false, path);
}

} // namespace HeldWritesMore

// The program's memory of where things were (a window's place, the game
// chosen) and its restatement of the size a game is played at, while
// another program keeps readers out past the wait: nothing waits, nobody
// is told, and the run reads what it remembered. What was remembered
// reaches the file by itself once the other program lets go; a card size
// the player never chose never does.
TEST(HeldWrites, TheProgramsOwnMemoryIsNeverWaitedForNorTold)
{
    LockWait wait(3000);
    QTemporaryDir dir;
    const QString path = dir.filePath(PrefsDatabaseClass::FileName());
    MakeStoredFile(path, 10); // Spider played at the large size
    MessageRecorder messages;
    PrefsDatabaseClass db(path);
    ASSERT_EQ(db.GetCardSize("Spider"), 3);
    ASSERT_EQ(db.GetCardSize("Free Cell"), 0);
    auto other = std::make_unique<RawDatabase>(path);
    ASSERT_TRUE(other->Exec("BEGIN EXCLUSIVE"));

    QElapsedTimer clock;
    clock.start();
    db.NewAction();
    EXPECT_TRUE(db.RememberPrefs({{"PlayWindowPosX", 40}, {"CurrentGame", "Spider"}}));
    EXPECT_TRUE(db.RestateCardSize("Free Cell", 2, 2)); // its default, with no row: no change
    EXPECT_TRUE(db.RestateCardSize("Spider", 1, 3));    // only if the file takes it at once
    // A wait would take the whole 3 seconds.
    EXPECT_LT(clock.elapsed(), 3000) << "the program's own writes waited for the file";
    EXPECT_TRUE(messages.TakeReports().isEmpty());
    EXPECT_EQ(db.GetPref("PlayWindowPosX"), QVariant(QStringLiteral("40")));

    ASSERT_TRUE(other->Exec("COMMIT"));
    other.reset();
    EXPECT_TRUE(QTest::qWaitFor([&db] { return !db.HoldsWrites(); }, 6000)) << "not written by itself";
    db.Release();
    EXPECT_TRUE(messages.TakeReports().isEmpty());
    RawDatabase raw(path);
    EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName = 'PlayWindowPosX'").toString(), "40");
    EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName = 'CurrentGame'").toString(), "Spider");
    EXPECT_EQ(raw.Value("SELECT COUNT(*) FROM CardSizes WHERE GameName = 'Free Cell'").toInt(), 0);
    EXPECT_EQ(raw.Value("SELECT CardSize FROM CardSizes WHERE GameName = 'Spider'").toInt(), 3);
}

// A quit with nothing but the program's memory kept, the other program
// still holding the file: it waits for none of it and tells nothing; a
// change of the player's kept too is waited for once and told as lost.
TEST(HeldWrites, AQuitWaitsOnlyForThePlayersChanges)
{
    LockWait wait(1500);
    for (const bool playersChange : {false, true}) {
        SCOPED_TRACE(playersChange ? "a change of the player's" : "the program's memory alone");
        QTemporaryDir dir;
        const QString path = dir.filePath(PrefsDatabaseClass::FileName());
        MakeStoredFile(path, 10);
        MessageRecorder messages;
        PrefsDatabaseClass db(path);
        RawDatabase other(path);
        ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE"));
        db.NewAction();
        EXPECT_TRUE(db.RememberPrefs({{"HelpWindowPosX", 12}}));
        if (playersChange) {
            EXPECT_TRUE(db.SetPref("ShowTimer", false));
            ExpectOneReport(messages, Kind::Locked, Outcome::Waited, false, path);
        }
        db.NewAction();
        QElapsedTimer clock;
        clock.start();
        db.Release();
        if (playersChange) {
            EXPECT_GE(clock.elapsed(), 1400) << "the quit did not wait for the player's change";
            const QList<StoreReport> reports = messages.TakeReports();
            ASSERT_EQ(reports.size(), 1);
            EXPECT_EQ(reports[0].outcome, Outcome::Lost);
            EXPECT_TRUE(reports[0].unwritten.preferences);
        } else {
            EXPECT_LT(clock.elapsed(), 1400) << "the quit waited for the program's memory";
            EXPECT_TRUE(messages.TakeReports().isEmpty());
        }
        other.Exec("COMMIT");
    }
}

// Every statement that fails is written to the log (quintell.store), with
// SQLite's code and what the store did with it.
// A start with the folder closed, a change, the quit: what could not be
// written at the quit is logged with SQLite's own code and text for why the
// file could not be reached, never with none.
TEST(HeldWrites, TheQuitLogsWhyTheFolderClosedAtTheStartKeptTheChange)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(PrefsDatabaseClass::FileName());
    MakeStoredFile(path, 10);
    MessageRecorder messages;
    ObeyFilePermissions asPlayer;
    const Unreachable closed(dir.path());
    QStringList logged;
    {
        PrefsDatabaseClass db(path);
        const StoreLog log;
        db.NewAction();
        EXPECT_TRUE(db.SetPref("ShowTimer", false));
        db.Release();
        logged = log.Lines();
    }
    ASSERT_FALSE(logged.isEmpty());
    for (const QString& line : logged)
        EXPECT_TRUE(line.contains(QStringLiteral(" failed: 14 unable to open database file - "))) << line.toStdString();
    EXPECT_EQ(logged.last(),
              QStringLiteral("writing what was kept at the quit failed: 14 unable to open database file - not written: "
                             "lost"));
    messages.TakeReports();
}

TEST(HeldWrites, EveryFailedStatementIsLoggedWithWhatBecameOfIt)
{
    LockWait wait(100);
    QTemporaryDir dir;
    const QString path = dir.filePath(PrefsDatabaseClass::FileName());
    MakeStoredFile(path, 10);
    MessageRecorder messages;
    PrefsDatabaseClass db(path);
    RawDatabase other(path);
    ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE"));
    QStringList logged;
    {
        const StoreLog log;
        db.NewAction();
        EXPECT_TRUE(db.SetPref("ShowTimer", false));
        db.NewAction();
        EXPECT_FALSE(db.GetStats("Free Cell").IsRead());
        logged = log.Lines();
    }
    other.Exec("COMMIT");
    db.Release();
    // The file's row read to judge the change, the change, the view's read.
    ASSERT_EQ(logged.size(), 3) << logged.join(" | ").toStdString();
    EXPECT_EQ(logged[0], QStringLiteral("a read failed: 5 database is locked - out of reach: answered from what "
                                        "the run knows, or tried again later"));
    EXPECT_EQ(logged[1], QStringLiteral("a write failed: 5 database is locked - kept for the file"));
    EXPECT_EQ(logged[2], logged[0]);
}

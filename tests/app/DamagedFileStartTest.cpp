// The real program started on a preferences file it can only partly read:
// one cut short (a copy interrupted on its way), also where the first pages
// of some tables are gone, and one in WAL mode in a read-only folder run on
// a copy of what could be read, after one notice, and a saved game the copy
// holds is resumed; only a file that is no database at all (also one cut
// inside its first page) still ends the program (code 1). Each file is left
// byte for byte as it was.

#include "ProgramProcess.h"
#include "ShellTestSupport.h"

#include "support/FilePermissions.h"

#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "store/HostileFile.h"
#include "store/StoreTestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>

namespace {

using StoreTest::ReadAll;
using StoreTest::WriteAll;

// The first page past those of the preferences, the statistics and the
// saved games: the file cut there keeps them whole and loses the rest.
qsizetype PastThePlayersRecords(const QString& path)
{
    const StoreTest::PageLayout layout = StoreTest::LayoutOf(path);
    const int last =
        std::max({layout.lastPage.value("Prefs"), layout.lastPage.value("Stats"), layout.lastPage.value("SaveGame")});
    return qsizetype(last) * layout.pageSize;
}

using ShellDamagedFileStart = ShellTest::Fixture;

struct StartCase
{
    const char* what;
    std::function<std::shared_ptr<void>(const QString& path)> spoil;
    bool runs; // else it ends with code 1
};

TEST_F(ShellDamagedFileStart, AFileWithItsListOfTablesRunsOnACopyOnlyNoDatabaseEndsTheProgram)
{
    const QList<StartCase> cases = {
        {"cut short",
         [](const QString& path) {
             const QByteArray bytes = ReadAll(path);
             WriteAll(path, bytes.left(bytes.size() * 48 / 100));
             return std::shared_ptr<void>();
         },
         true},
        {"cut past the player's records, the first pages of later tables gone",
         [](const QString& path) {
             const QByteArray bytes = ReadAll(path);
             const qsizetype cut = PastThePlayersRecords(path);
             const StoreTest::PageLayout layout = StoreTest::LayoutOf(path);
             EXPECT_LT(cut / layout.pageSize, layout.root.value("WinnableGames"));
             WriteAll(path, bytes.left(cut));
             return std::shared_ptr<void>();
         },
         true},
        {"cut inside its first page",
         [](const QString& path) {
             WriteAll(path, ReadAll(path).left(100));
             return std::shared_ptr<void>();
         },
         false},
        {"WAL mode in a read-only folder",
         [](const QString& path) {
             {
                 RawDatabase raw(path);
                 raw.Rows(QStringLiteral("PRAGMA journal_mode=WAL"));
             }
             return std::make_shared<ReadOnly>(QFileInfo(path).path());
         },
         true},
        {"no database at all",
         [](const QString& path) {
             WriteAll(path, QByteArray("These are not the preferences.\n").repeated(3000));
             return std::shared_ptr<void>();
         },
         false},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        QDir().mkpath(QFileInfo(DatabasePath()).path());
        MakeStoredFile(DatabasePath(), 9000);
        std::shared_ptr<void> spoilt = c.spoil(DatabasePath());
        const QByteArray before = ReadAll(DatabasePath());

        ShellTest::ProgramProcess program(mConfig->path());
        program.ObeyFilePermissions();
        ASSERT_TRUE(program.Start(true));
        // The one notice at start-up, answered as a player does.
        program.Type(ShellTest::kKeyReturn);
        // A program that runs quits when told (Ctrl+Q, taken once its windows
        // are up); one that cannot start has ended by then.
        if (c.runs)
            program.Type('q', {ShellTest::kKeyControl});
        ASSERT_TRUE(program.WaitForEnd(20000));
        EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.Process().exitCode(), c.runs ? 0 : 1);
        EXPECT_TRUE(ReadAll(DatabasePath()) == before) << "the file changed";
        for (const char* beside : {"-journal", "-wal", "-shm"})
            EXPECT_FALSE(QFileInfo::exists(DatabasePath() + beside)) << beside;
        spoilt.reset();
    }
}

// A file cut past the player's records, as the program left it with a Free
// Cell game saved: the program runs on the copy after one notice, and
// playing Free Cell resumes the saved game. Nothing can be saved in the
// copy: at the logout that ends the run, the game in progress is told as
// not saved in the program's log, and the file is as it was.
TEST_F(ShellDamagedFileStart, ACutFileStillResumesItsSavedGame)
{
    const QString freeCell = QStringLiteral("Free Cell");
    Prepare({{"RanOnce", "Yes"}, {"SaveGames", 2}, {"CurrentGame", freeCell}, {"ShowGameLoadedMessage", false}});
    ASSERT_EQ(Open(), 0);
    Globals::ShowPlayWindow();
    Globals::gTable->NewGame(freeCell, 2024);
    Settle();
    Globals::gTable->mCurrentGame->Start();
    ASSERT_TRUE(App::Instance()->Quit()); // "Save", as the player answers
    App::Shutdown();
    Settle();
    {
        PrefsDatabaseClass db(DatabasePath());
        QList<qint32> deals;
        for (qint32 n = 1; n <= 3000; ++n)
            deals << n;
        db.AddWinnableGames(QStringLiteral("Spider"), deals);
        db.Release();
        RawDatabase raw(DatabasePath());
        ASSERT_EQ(raw.Value(QStringLiteral("SELECT GameNumber FROM SaveGame WHERE GameName = ?"), {freeCell}).toInt(),
                  2024);
    }
    const qsizetype cut = PastThePlayersRecords(DatabasePath());
    const QByteArray bytes = ReadAll(DatabasePath()).left(cut);
    ASSERT_LT(bytes.size(), QFileInfo(DatabasePath()).size());
    WriteAll(DatabasePath(), bytes);

    ShellTest::ProgramProcess program(mConfig->path());
    program.CaptureLog();
    ASSERT_TRUE(program.Start(true));
    // Each step waits for the program to take the one before: a window
    // shown while keys come in may take the VNC platform down.
    ASSERT_TRUE(program.WaitForLog(QStringLiteral("sheet up: Quintell's preferences file is damaged."), 20000));
    program.Type(ShellTest::kKeyReturn); // the one notice (a second would take the next key)
    ASSERT_TRUE(program.WaitUntilACopyAnswers(20000));
    program.Type(ShellTest::kKeyReturn); // Play, in the game finder: Free Cell, resumed
    ASSERT_TRUE(program.WaitForLog(QStringLiteral("resumed: Free Cell deal 2024"), 20000));
    ASSERT_TRUE(program.WaitUntilACopyAnswers(20000));
    // Quitting asks whether to save the game in progress; a logout ends the
    // program all the same, and the game cannot be saved in the copy.
    program.Type('q', {ShellTest::kKeyControl});
    ASSERT_TRUE(program.WaitForLog(QStringLiteral("sheet up: Do you want to save Free Cell"), 20000));
    program.Signal(SIGTERM);
    ASSERT_TRUE(program.WaitForEnd(20000));
    EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.Process().exitCode(), 0);
    const QString log = program.Log();
    EXPECT_TRUE(log.contains(QStringLiteral("Quintell: the game of Free Cell was not saved: "))) << log.toStdString();
    EXPECT_TRUE(ReadAll(DatabasePath()) == bytes) << "the file changed";
    for (const char* beside : {"-journal", "-wal", "-shm"})
        EXPECT_FALSE(QFileInfo::exists(DatabasePath() + beside)) << beside;
}

// A hostile file: cut short, its saved game's page naming one cell with a
// long overflow chain through every cell pointer it has room for. The
// program reads it into its copy as it would a sound file cut the same way:
// it shows its window after the one notice, in memory a normal start needs
// (not gigabytes), and quits with the file as it was.
TEST_F(ShellDamagedFileStart, AHostileFileIsReadInTheMemoryOfANormalStart)
{
    QDir().mkpath(QFileInfo(DatabasePath()).path());
    const StoreTest::HostileFile made =
        StoreTest::MakeHostileFile(mConfig->filePath(QStringLiteral("sound.prefs")), DatabasePath(), 65536);
    ASSERT_TRUE(made.error.isEmpty()) << made.error.toStdString();
    const QByteArray before = ReadAll(DatabasePath());

    ShellTest::ProgramProcess program(mConfig->path());
    program.CaptureLog();
    ASSERT_TRUE(program.Start(true));
    ASSERT_TRUE(program.WaitForLog(QStringLiteral("sheet up: Quintell's preferences file is damaged."), 60000));
    program.Type(ShellTest::kKeyReturn);
    ASSERT_TRUE(program.WaitUntilACopyAnswers(20000));
    // The most the program has held in memory so far (the file is read by
    // now); the figure is recorded, the bound only tells a copy per pointer.
    qint64 peakKb = 0;
    QFile status(QStringLiteral("/proc/%1/status").arg(program.ProgramPid()));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            peakKb = line.mid(6).trimmed().split(' ').value(0).toLongLong();
    RecordProperty("peakKb", int(peakKb));
    EXPECT_GT(peakKb, 0);
    EXPECT_LT(peakKb, 400 * 1024) << "the reader held far more than the file";
    program.Type('q', {ShellTest::kKeyControl});
    ASSERT_TRUE(program.WaitForEnd(20000));
    EXPECT_EQ(program.Process().exitCode(), 0);
    EXPECT_TRUE(ReadAll(DatabasePath()) == before) << "the file changed";
}

} // namespace

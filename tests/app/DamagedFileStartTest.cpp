// The real program started on a preferences file it can only partly read:
// one cut short (a copy interrupted on its way), also where the first pages
// of some tables are gone, one cut inside its first page and one that is no
// database at all are kept beside it byte for byte as they were, and healed:
// the program runs on a whole file with what could be read, after one
// notice; a saved game it holds is resumed and saved again, and the next
// start is silent. One in WAL mode in a read-only folder, which cannot be
// written, runs on a copy of what could be read and is left as it was.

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
    bool healed; // else it runs on a copy, and is left as it was
};

TEST_F(ShellDamagedFileStart, EveryDamagedFileIsKeptAsItWasAndTheProgramRunsOnAHealedOne)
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
         true},
        {"WAL mode in a read-only folder",
         [](const QString& path) {
             {
                 RawDatabase raw(path);
                 raw.Rows(QStringLiteral("PRAGMA journal_mode=WAL"));
             }
             return std::make_shared<ReadOnly>(QFileInfo(path).path());
         },
         false},
        {"no database at all",
         [](const QString& path) {
             WriteAll(path, QByteArray("These are not the preferences.\n").repeated(3000));
             return std::shared_ptr<void>();
         },
         true},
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
        program.CaptureLog();
        ASSERT_TRUE(program.Start(true));
        // The one notice at start-up, answered as a player does; then the
        // program quits when told.
        ASSERT_TRUE(program.WaitForLog(c.healed ? QStringLiteral("sheet up: Quintell's preferences file was damaged.")
                                                : QStringLiteral("sheet up: Quintell cannot save its preferences."),
                                       20000));
        program.Type(ShellTest::kKeyReturn);
        // (A read-only folder holds no lock file for a later start to ask.)
        ASSERT_TRUE(c.healed ? program.WaitUntilACopyAnswers(20000)
                             : program.WaitForLog(QStringLiteral("sheet answered: "), 20000));
        program.Type('q', {ShellTest::kKeyControl});
        ASSERT_TRUE(program.WaitForEnd(20000));
        EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.Process().exitCode(), 0);
        EXPECT_EQ(program.Log().count(QStringLiteral("sheet up: ")), 1) << program.Log().toStdString();
        for (const char* beside : {"-journal", "-wal", "-shm"})
            EXPECT_FALSE(QFileInfo::exists(DatabasePath() + beside)) << beside;
        spoilt.reset();
        const QStringList kept = StoreTest::KeptBeside(DatabasePath());
        if (!c.healed) {
            EXPECT_TRUE(ReadAll(DatabasePath()) == before) << "the file changed";
            EXPECT_TRUE(kept.isEmpty());
            continue;
        }
        ASSERT_EQ(kept.size(), 1);
        EXPECT_TRUE(ReadAll(kept[0]) == before) << "the damaged file was not kept as it was";
        StoreTest::ExpectWholeFile(DatabasePath());

        // The next start is silent, and no first run.
        ShellTest::ProgramProcess again(mConfig->path());
        again.CaptureLog();
        ASSERT_TRUE(again.Start(true));
        ASSERT_TRUE(again.WaitUntilACopyAnswers(20000));
        again.Type('q', {ShellTest::kKeyControl});
        ASSERT_TRUE(again.WaitForEnd(20000));
        EXPECT_EQ(again.Process().exitCode(), 0);
        EXPECT_FALSE(again.Log().contains(QStringLiteral("sheet up: "))) << again.Log().toStdString();
        EXPECT_EQ(StoreTest::KeptBeside(DatabasePath()), kept);
    }
}

// A file cut past the player's records, as the program left it with a Free
// Cell game saved: the program heals it after one notice, and playing Free
// Cell resumes the saved game. Quitting saves the game in the healed file,
// and the next start resumes it again.
TEST_F(ShellDamagedFileStart, ACutFileStillResumesItsSavedGameAndSavesItAgain)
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
    ASSERT_TRUE(program.WaitForLog(QStringLiteral("sheet up: Quintell's preferences file was damaged."), 20000));
    program.Type(ShellTest::kKeyReturn); // the one notice (a second would take the next key)
    ASSERT_TRUE(program.WaitUntilACopyAnswers(20000));
    program.Type(ShellTest::kKeyReturn); // Play, in the game finder: Free Cell, resumed
    ASSERT_TRUE(program.WaitForLog(QStringLiteral("resumed: Free Cell deal 2024"), 20000));
    ASSERT_TRUE(program.WaitUntilACopyAnswers(20000));
    // Quitting asks whether to save the game in progress: Save.
    program.Type('q', {ShellTest::kKeyControl});
    ASSERT_TRUE(program.WaitForLog(QStringLiteral("sheet up: Do you want to save Free Cell"), 20000));
    program.Type(ShellTest::kKeyReturn);
    ASSERT_TRUE(program.WaitForEnd(20000));
    EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.Process().exitCode(), 0);
    const QString log = program.Log();
    EXPECT_FALSE(log.contains(QStringLiteral("could not be saved"))) << log.toStdString();
    const QStringList kept = StoreTest::KeptBeside(DatabasePath());
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(ReadAll(kept[0]) == bytes) << "the damaged file was not kept as it was";
    for (const char* beside : {"-journal", "-wal", "-shm"})
        EXPECT_FALSE(QFileInfo::exists(DatabasePath() + beside)) << beside;
    {
        RawDatabase raw(DatabasePath());
        EXPECT_EQ(raw.Value(QStringLiteral("SELECT GameNumber FROM SaveGame WHERE GameName = ?"), {freeCell}).toInt(),
                  2024);
    }

    // The next start: no notice, and Free Cell comes back again.
    ShellTest::ProgramProcess again(mConfig->path());
    again.CaptureLog();
    ASSERT_TRUE(again.Start(true));
    ASSERT_TRUE(again.WaitUntilACopyAnswers(20000));
    again.Type(ShellTest::kKeyReturn);
    ASSERT_TRUE(again.WaitForLog(QStringLiteral("resumed: Free Cell deal 2024"), 20000));
    again.Signal(SIGTERM);
    ASSERT_TRUE(again.WaitForEnd(20000));
    EXPECT_EQ(again.Process().exitCode(), 0);
    EXPECT_FALSE(again.Log().contains(QStringLiteral("preferences file"))) << again.Log().toStdString();
}

// A hostile file: cut short, its saved game's page naming one cell with a
// long overflow chain through every cell pointer it has room for. The
// program reads it into its copy as it would a sound file cut the same way:
// it shows its window after the one notice, in memory a normal start needs
// (not gigabytes), and quits with the file kept as it was and healed.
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
    ASSERT_TRUE(program.WaitForLog(QStringLiteral("sheet up: Quintell's preferences file was damaged."), 60000));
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
    const QStringList kept = StoreTest::KeptBeside(DatabasePath());
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(ReadAll(kept[0]) == before) << "the damaged file was not kept as it was";
    StoreTest::ExpectWholeFile(DatabasePath());
}

} // namespace

// Start-up: the first and later runs, the stored current game, and the fatal
// failures, after which nothing opens and the exit code is not 0. A logout
// during start-up (the real program sent a signal) answers the message that
// is up, and the start ends with that message's own code.

#include "ProgramProcess.h"
#include "ShellTestSupport.h"
#include "support/FilePermissions.h"
#include "support/HeldLockFile.h"
#include "support/RawDatabase.h"

#include "platform/PlatformGlobals.h"
#include "resources/ItemNames.h"
#include "store/StoreTestSupport.h"
#include "windows/aux/QuickStartWindow.h"
#include "windows/finder/GameFinderWindow.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <csignal>
#include <functional>
#include <memory>

namespace {

using ShellStartUp = ShellTest::Fixture;

bool QuickStartIsOpen()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<QuickStartWindow*>(window) && window->isVisible())
            return true;
    return false;
}

TEST_F(ShellStartUp, FirstRunStoresItsRowsAndOpensTheFinderWithTheGuideInFront)
{
    ASSERT_EQ(Open(), 0);

    EXPECT_EQ(Stored(QStringLiteral("RanOnce")), QStringLiteral("Yes"));
    EXPECT_EQ(Stored(QStringLiteral("CurrentGame")), QStringLiteral("Klondike Deal 1"));

    GameFinderWindow* finder = Globals::GameFinderWindowObject();
    ASSERT_NE(finder, nullptr);
    EXPECT_TRUE(finder->isVisible());
    EXPECT_EQ(finder->SelectedGame(), QStringLiteral("Klondike Deal 1"));

    QuickStartWindow* guide = QuickStartWindow::Instance();
    EXPECT_TRUE(guide->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(guide));
    EXPECT_EQ(QApplication::activeWindow(), guide);
    EXPECT_EQ(WindowMenuTexts().constLast(), QStringLiteral("Quick Start Guide"));
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
    EXPECT_TRUE(mMessages.empty());
}

// A kill while the file was being made leaves it empty (0 bytes, or a
// database without tables once SQLite has played its journal back): the
// next start makes it whole without a word, as a first run.
TEST_F(ShellStartUp, AFileLeftEmptyIsMadeWholeAsAFirstRun)
{
    const std::pair<const char*, std::function<void(const QString&)>> cases[] = {
        {"0 bytes",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         }},
        {"a database without tables",
         [](const QString& path) {
             RawDatabase raw(path);
             ASSERT_TRUE(raw.Exec(QStringLiteral("CREATE TABLE Made (Half TEXT)")));
             ASSERT_TRUE(raw.Exec(QStringLiteral("DROP TABLE Made")));
         }},
    };
    for (const auto& [what, leave] : cases) {
        SCOPED_TRACE(what);
        TearDown();
        SetUp();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(DatabasePath()).absolutePath()));
        leave(DatabasePath());
        ASSERT_EQ(Open(), 0);
        Settle();
        EXPECT_TRUE(mMessages.empty()) << MessageTexts().join(" | ").toStdString();
        EXPECT_TRUE(QuickStartIsOpen());
        EXPECT_EQ(Stored(QStringLiteral("RanOnce")), QStringLiteral("Yes"));
        EXPECT_EQ(RawDatabase(DatabasePath()).Value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).toInt(), 13);
    }
}

TEST_F(ShellStartUp, LaterRunOpensTheFinderAloneAndKeepsTheCurrentGame)
{
    Prepare({{QStringLiteral("RanOnce"), QStringLiteral("Yes")},
             {QStringLiteral("CurrentGame"), QStringLiteral("Spider")}});

    ASSERT_EQ(Open(), 0);

    EXPECT_EQ(Stored(QStringLiteral("CurrentGame")), QStringLiteral("Spider"));
    ASSERT_NE(Globals::GameFinderWindowObject(), nullptr);
    EXPECT_TRUE(Globals::GameFinderWindowObject()->isVisible());
    EXPECT_FALSE(QuickStartIsOpen());
    EXPECT_EQ(WindowMenuTexts().constLast(), QStringLiteral("Game Finder"));
}

TEST_F(ShellStartUp, AnyValueOfRanOnceMarksALaterRun)
{
    Prepare({{QStringLiteral("RanOnce"), QStringLiteral("")},
             {QStringLiteral("CurrentGame"), QStringLiteral("Free Cell")}});
    ASSERT_EQ(Open(), 0);
    EXPECT_FALSE(QuickStartIsOpen());
    EXPECT_EQ(Stored(QStringLiteral("CurrentGame")), QStringLiteral("Free Cell"));
}

TEST_F(ShellStartUp, StoredCurrentGameThatIsNoGameFallsBackToTheFirstGame)
{
    for (const QString& damaged :
         {QStringLiteral("Spyder"), QStringLiteral("spider"), QStringLiteral("Spider "), QStringLiteral("")}) {
        SCOPED_TRACE(damaged.toStdString());
        TearDown();
        SetUp();
        Prepare({{QStringLiteral("RanOnce"), QStringLiteral("Yes")}, {QStringLiteral("CurrentGame"), damaged}});
        ASSERT_EQ(Open(), 0);
        EXPECT_EQ(Stored(QStringLiteral("CurrentGame")), QStringLiteral("Klondike Deal 1"));
        ASSERT_NE(Globals::GameFinderWindowObject(), nullptr);
        EXPECT_EQ(Globals::GameFinderWindowObject()->SelectedGame(), QStringLiteral("Klondike Deal 1"));
    }
}

TEST_F(ShellStartUp, ADatabaseReadErrorIsNotTakenForAFirstRun)
{
    // A file whose Prefs table lacks its value column: it opens, but every
    // preference read fails.
    {
        PrefsDatabaseClass made(DatabasePath());
        made.Release();
    }
    {
        RawDatabase raw(DatabasePath());
        ASSERT_TRUE(raw.Exec(QStringLiteral("DROP TABLE Prefs")));
        ASSERT_TRUE(raw.Exec(QStringLiteral("CREATE TABLE Prefs (PrefName TEXT UNIQUE, Timestamp TEXT)")));
    }

    ASSERT_EQ(Open(), 0);
    // Told once the start is over, from the event loop.
    Settle();

    ASSERT_FALSE(mMessages.empty());
    EXPECT_TRUE(mMessages.front().message.startsWith(QStringLiteral("Database Error ")));
    EXPECT_FALSE(QuickStartIsOpen());
    ASSERT_NE(Globals::GameFinderWindowObject(), nullptr);
    EXPECT_TRUE(Globals::GameFinderWindowObject()->isVisible());
}

// What is at the file's path cannot be opened for a reason other than what
// it holds (a file the player may not read, a folder): the program says so,
// and what to do, and ends before any window; nothing is written.
class ShellUnopenableFile : public ShellTest::Fixture, public ::testing::WithParamInterface<bool>
{};

TEST_P(ShellUnopenableFile, EndsTheProgramWithNoWindowAfterSayingWhatToDo)
{
    const bool unreadable = GetParam();
    QDir().mkpath(QFileInfo(DatabasePath()).absolutePath());
    const QByteArray bytes(4096, '\x5a');
    if (unreadable) {
        QFile file(DatabasePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        ASSERT_TRUE(QFile::setPermissions(DatabasePath(), QFile::WriteOwner));
    } else {
        ASSERT_TRUE(QDir().mkpath(DatabasePath()));
    }
    {
        ObeyFilePermissions asPlayer;
        EXPECT_NE(Open(), 0);
    }

    EXPECT_EQ(mMessages.size(), 1u) << MessageTexts().join(QStringLiteral(" | ")).toStdString();
    if (!mMessages.empty()) {
        EXPECT_EQ(mMessages[0].message, QStringLiteral("Error opening preferences. Please try running the software "
                                                       "again or report this error to Corvane."));
        EXPECT_TRUE(mMessages[0].explanation.contains(
            unreadable ? QStringLiteral("Allow yourself to read and write it")
                       : QStringLiteral("Move the folder elsewhere, then open Quintell again.")))
            << mMessages[0].explanation.toStdString();
    }
    EXPECT_EQ(Globals::gGameFinderWindow, nullptr);
    EXPECT_TRUE(Platform::VisibleWindows().isEmpty());

    // Quitting after it writes nothing and leaves the file as it was.
    App::Shutdown();
    EXPECT_EQ(mMessages.size(), 1u) << MessageTexts().join(QStringLiteral(" | ")).toStdString();
    if (unreadable) {
        QFile::setPermissions(DatabasePath(), QFile::ReadOwner | QFile::WriteOwner);
        QFile file(DatabasePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
    }
    EXPECT_TRUE(StoreTest::KeptBeside(DatabasePath()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(StartUp, ShellUnopenableFile, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "AFileThePlayerMayNotRead" : "AFolderAtItsPath";
                         });

TEST_F(ShellStartUp, MissingCardPictureIsReportedOnceAndEndsTheProgramBeforeAnyWindow)
{
    // A resource folder with every file but one medium face.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir source(Resources::ResourceFolder());
    const QString missing = Resources::PictureFileName(QStringLiteral("cardQH_80"));
    int copied = 0;
    for (const QString& file : source.entryList(QDir::Files)) {
        if (file == missing)
            continue;
        ASSERT_TRUE(QFile::copy(source.filePath(file), folder.filePath(file)));
        ++copied;
    }
    ASSERT_GE(copied, 251 + 38 - 1) << "the artwork is built into " << source.path().toStdString();
    Resources::SetResourceFolder(folder.path());
    Resources::ClearCache();

    EXPECT_NE(Open(), 0);

    ASSERT_EQ(mMessages.size(), 1u);
    EXPECT_EQ(mMessages[0].message, QStringLiteral("Error creating card image. The application will quit."));
    EXPECT_TRUE(mMessages[0].explanation.contains(missing));
    EXPECT_EQ(Globals::gGameFinderWindow, nullptr);
    EXPECT_TRUE(Platform::VisibleWindows().isEmpty());
    EXPECT_FALSE(IsStored(QStringLiteral("RanOnce")));
}

TEST_F(ShellStartUp, SystemTooOldIsRefusedWithNothingCreated)
{
    SystemInfo::SetAnswersForTest(true, std::nullopt);

    EXPECT_NE(Open(), 0);

    ASSERT_EQ(mMessages.size(), 1u);
    EXPECT_EQ(mMessages[0].actionText, QStringLiteral("Quit"));
    EXPECT_TRUE(mMessages[0].cancelText.isEmpty());
    EXPECT_EQ(Globals::gPrefsDatabase, nullptr);
    EXPECT_FALSE(QFile::exists(DatabasePath()));
    EXPECT_TRUE(Platform::VisibleWindows().isEmpty());
}

TEST_F(ShellStartUp, ProcessorChoosesTheDrawingPath)
{
    const struct
    {
        std::optional<int> architecture;
        bool oldRenderer;
    } cases[] = {{std::nullopt, false}, {10, false}, {2, true}};
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        SystemInfo::SetAnswersForTest(std::nullopt, c.architecture);
        ASSERT_EQ(Open(), 0);
        EXPECT_EQ(Globals::gUseOldRenderer, c.oldRenderer);
        Globals::gUseOldRenderer = false;
    }
}

TEST_F(ShellStartUp, ServicesExistBeforeTheFirstWindowAndPicturesRightAfterIt)
{
    ASSERT_EQ(Open(), 0);
    EXPECT_NE(Globals::gRandom, nullptr);
    EXPECT_NE(Globals::gPrefs, nullptr);
    ASSERT_NE(Globals::gPrefsDatabase, nullptr);
    EXPECT_TRUE(Globals::gPrefsDatabase->IsOpen());
    EXPECT_GT(Globals::gBitDepth, 0);
    // Every card picture is in the cache once the event loop has taken its
    // first turn, before the player can start a game.
    EXPECT_FALSE(App::Instance()->PicturesRead());
    Settle();
    EXPECT_TRUE(App::Instance()->PicturesRead());
    EXPECT_GE(Resources::CachedPictureCount(), 225);
    EXPECT_EQ(App::Instance()->ExitCode(), 0);
    EXPECT_TRUE(mMessages.empty());
}

TEST_F(ShellStartUp, CardPictureThatCannotBeReadEndsTheProgramBeforeAnyGame)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir source(Resources::ResourceFolder());
    const QString damaged = Resources::PictureFileName(QStringLiteral("cardBack_green_60"));
    for (const QString& file : source.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(source.filePath(file), folder.filePath(file)));
    {
        QFile file(folder.filePath(damaged));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a picture");
    }
    Resources::SetResourceFolder(folder.path());
    Resources::ClearCache();

    ASSERT_EQ(Open(), 0); // every file is there
    Settle();

    ASSERT_EQ(mMessages.size(), 1u);
    EXPECT_EQ(mMessages[0].message, QStringLiteral("Error creating card image. The application will quit."));
    EXPECT_TRUE(mMessages[0].explanation.contains(damaged));
    EXPECT_EQ(App::Instance()->ExitCode(), 1);
    EXPECT_EQ(Globals::gPrefsDatabase, nullptr);
    EXPECT_TRUE(Platform::VisibleWindows().isEmpty());
}

// ---- the real program ----------------------------------------------------------

constexpr int kProgramMs = 20000;

// What stands in the start's way, so that it shows a message and waits there
// for the player.
enum class StartUpStop {
    NoDatabase, // "Error opening preferences": ends with 1
    NoAnswer,   // another copy holds the folder but does not answer: 2
};

struct StartUpSignalCase
{
    const char* what;
    StartUpStop stop;
    int signal;
    int code;
};

TEST_F(ShellStartUp, ASignalWhileAStartUpMessageIsUpEndsTheProgramWithThatMessagesCode)
{
    const StartUpSignalCase cases[] = {
        {"a folder at the file's path, SIGTERM", StartUpStop::NoDatabase, SIGTERM, 1},
        {"a folder at the file's path, SIGHUP", StartUpStop::NoDatabase, SIGHUP, 1},
        {"another copy does not answer, SIGTERM", StartUpStop::NoAnswer, SIGTERM, App::kOtherCopyDoesNotAnswer},
        {"another copy does not answer, SIGINT", StartUpStop::NoAnswer, SIGINT, App::kOtherCopyDoesNotAnswer},
    };
    for (const StartUpSignalCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ShellTest::ProgramProcess program(mConfig->path());
        std::unique_ptr<HeldLockFile> holder;
        QLocalServer server;
        if (c.stop == StartUpStop::NoDatabase) {
            ASSERT_TRUE(QDir().mkpath(DatabasePath()));
        } else {
            // The other copy: it holds the folder and takes the request, then
            // hangs up without an answer.
            holder = std::make_unique<HeldLockFile>(program.LockFile());
            ASSERT_TRUE(holder->Held());
            ASSERT_TRUE(server.listen(SingleInstance::ServerName(program.LockFile())));
        }
        ASSERT_TRUE(program.Start());
        if (c.stop == StartUpStop::NoDatabase) {
            // The program holds the folder and answers from the loop of the
            // message it waits in.
            ASSERT_TRUE(program.WaitUntilACopyAnswers(kProgramMs));
        } else {
            ASSERT_TRUE(server.waitForNewConnection(kProgramMs));
            QLocalSocket* request = server.nextPendingConnection();
            ASSERT_TRUE(request->waitForReadyRead(kProgramMs));
            request->abort();
        }
        ASSERT_TRUE(program.Running());
        program.Signal(c.signal);
        ASSERT_TRUE(program.WaitForEnd(kProgramMs)) << "the message still waits for its answer";
        EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.Process().exitCode(), c.code);
    }
}

// The program beside a resource folder of its own, made of the built
// artwork: every file links to the built one but for the changes asked for.
struct ProgramWithArtwork
{
    // Files left out, and files that hold no picture.
    ProgramWithArtwork(const QStringList& leftOut, const QStringList& damaged)
    {
        const QDir built(QFileInfo(QStringLiteral(QUINTELL_PROGRAM)).dir().filePath(QStringLiteral("../Resources")));
        const QDir root(folder.path());
        ok = root.mkpath(QStringLiteral("bin")) && root.mkpath(QStringLiteral("Resources"))
             && QFile::copy(QStringLiteral(QUINTELL_PROGRAM), root.filePath(QStringLiteral("bin/quintell")));
        const QStringList files = built.entryList(QDir::Files);
        ok = ok && files.size() > 250;
        for (const QString& file : files) {
            const QString to = root.filePath(QStringLiteral("Resources/") + file);
            if (leftOut.contains(file))
                continue;
            if (damaged.contains(file)) {
                QFile spoilt(to);
                ok = ok && spoilt.open(QIODevice::WriteOnly) && spoilt.write("not a picture") > 0;
                continue;
            }
            ok = ok && QFile::link(built.absoluteFilePath(file), to);
        }
    }
    QString Program() const { return folder.filePath(QStringLiteral("bin/quintell")); }

    QTemporaryDir folder;
    bool ok = false;
};

// A card picture the program cannot have, in the program itself: its one
// message, answered by the player (Return) or by a logout, and the end
// with code 1, with no game started and no first run recorded.
TEST_F(ShellStartUp, TheProgramWithoutACardPictureSaysSoAndEndsWithCode1)
{
    const QString missing = Resources::PictureFileName(QStringLiteral("cardQH_80"));
    const QString damaged = Resources::PictureFileName(QStringLiteral("cardBack_green_60"));
    const struct
    {
        const char* what;
        QStringList leftOut;
        QStringList damaged;
        bool logout;
    } cases[] = {
        {"a face missing, Return", {missing}, {}, false},
        {"a face missing, a logout", {missing}, {}, true},
        {"a back that is no picture, Return", {}, {damaged}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        const ProgramWithArtwork artwork(c.leftOut, c.damaged);
        ASSERT_TRUE(artwork.ok);
        ShellTest::ProgramProcess program(mConfig->path());
        program.SetProgram(artwork.Program());
        program.CaptureLog();
        ASSERT_TRUE(program.Start(!c.logout));
        ASSERT_TRUE(program.WaitForLog(
            QStringLiteral("sheet up: Error creating card image. The application will quit."), kProgramMs))
            << program.Log().toStdString();
        if (c.logout)
            program.Signal(SIGTERM);
        else
            program.Type(ShellTest::kKeyReturn);
        ASSERT_TRUE(program.WaitForEnd(kProgramMs)) << "the message still waits for its answer";
        EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.Process().exitCode(), 1);
        // One message, and no game dealt.
        EXPECT_EQ(program.Log().count(QStringLiteral("sheet up:")), 1) << program.Log().toStdString();
        EXPECT_FALSE(program.Log().contains(QStringLiteral("dealt:")));
        if (!c.damaged.isEmpty())
            continue; // a damaged picture is found after the first window shows
        EXPECT_FALSE(IsStored(QStringLiteral("RanOnce")));
    }
}

// Signals in a burst while the start waits for the copy that holds the folder
// (the signal handler's pipe fills up long before the event loop reads it):
// the program neither hangs nor dies; once the folder is free it starts, and
// then quits for them, with 0, leaving the folder free.
TEST_F(ShellStartUp, ABurstOfSignalsDuringStartUpEndsWithTheQuit)
{
    ShellTest::ProgramProcess program(mConfig->path());
    HeldLockFile holder(program.LockFile());
    ASSERT_TRUE(holder.Held());
    // A holder that has just started and does not listen yet, for as long as
    // the test needs: the start waits for it.
    {
        QFile lock(program.LockFile());
        ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
        ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitUntilItCatches(SIGTERM, kProgramMs));
    for (int i = 0; i < 20000; ++i)
        program.Signal(SIGTERM);
    ASSERT_TRUE(program.Running());
    holder.Release();

    ASSERT_TRUE(program.WaitForEnd(kProgramMs)) << "still running: a signal handler blocked?";
    EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.Process().exitCode(), 0);
    EXPECT_TRUE(QFile::exists(DatabasePath())) << "it did not start";
    EXPECT_FALSE(QFile::exists(program.LockFile()));
}

} // namespace

// Which lock files a start takes over: every one that nobody holds locked,
// whatever process it names (this very process, a live one, one long gone)
// and whatever else it says. A holder keeps its lock, also while it does not
// answer yet: a copy that has just taken the lock is in exactly that state.
// A running copy whose lock file goes from under it takes it again; should
// another copy have taken it meanwhile, that copy keeps it for as long as it
// holds it, and the first takes it back once it lets go.

#include "platform/SingleInstance.h"
#include "support/FilePermissions.h"
#include "support/HeldLockFile.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Counts the openings of a file, by any process or thread, from the moment
// it is made on, as the system reports them.
class FileOpenings
{
public:
    explicit FileOpenings(const QString& path) : mNotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (mNotify >= 0)
            mWatch = ::inotify_add_watch(mNotify, QFile::encodeName(path).constData(), IN_OPEN);
    }
    ~FileOpenings()
    {
        if (mNotify >= 0)
            ::close(mNotify);
    }
    FileOpenings(const FileOpenings&) = delete;
    FileOpenings& operator=(const FileOpenings&) = delete;

    bool Watching() const { return mWatch >= 0; }
    int Count()
    {
        alignas(inotify_event) char events[4096];
        ssize_t got = 0;
        while ((got = ::read(mNotify, events, sizeof events)) > 0) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if (event->mask & IN_OPEN)
                    ++mCount;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return mCount;
    }

private:
    int mNotify = -1;
    int mWatch = -1;
    int mCount = 0;
};

// A later start on the lock file, on a thread of its own while this thread's
// event loop answers it (a running copy answers from its loop): what it
// claimed.
SingleInstance::Claim StartAnotherCopy(const QString& path)
{
    std::atomic<bool> done{false};
    SingleInstance::Claim claim = SingleInstance::Claim::Running;
    std::thread start([&] {
        SingleInstance second(path);
        claim = second.Take([] {});
        done = true;
    });
    EXPECT_TRUE(WaitUntil([&done] { return done.load(); }));
    start.join();
    return claim;
}

// The lines an older copy wrote: process id, program name, host name.
QByteArray Names(qint64 pid)
{
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
}

struct LockCase
{
    const char* what;
    QByteArray contents;
    bool held; // somebody holds the file locked
};

TEST(SingleInstance, ALockFileIsTakenOverExactlyWhenNobodyHoldsIt)
{
    const LockCase cases[] = {
        {"naming this very process (a sandbox's process 1 after a kill)", Names(QCoreApplication::applicationPid()),
         false},
        {"naming a live process that does not hold it", Names(qint64(::getppid())), false},
        {"naming a process gone from this host", Names(2147483600), false},
        {"naming nothing (its maker was killed making it)", QByteArray(), false},
        {"that says no number", QByteArrayLiteral("not a process\n"), false},
        {"naming a process gone, held", Names(2147483600), true},
        {"naming nothing, held (its maker has not written yet)", QByteArray(), true},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("test.prefs.lock"));
        HeldLockFile holder(path, c.contents);
        ASSERT_TRUE(holder.Held());
        if (!c.held)
            holder.Release();

        SingleInstance instance(path);
        const SingleInstance::Claim claim = instance.Take([] {});
        QFile file(path);
        if (!c.held) {
            EXPECT_EQ(claim, SingleInstance::Claim::Running);
            EXPECT_TRUE(instance.Holds());
            EXPECT_TRUE(HeldLockFile::SomebodyHolds(path));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), QByteArray::number(QCoreApplication::applicationPid()) + '\n');
            file.close();
            // Given back, the file goes: nothing is left for the next start.
            instance.Release();
            EXPECT_FALSE(QFileInfo::exists(path));
        } else {
            EXPECT_EQ(claim, SingleInstance::Claim::NoAnswer);
            EXPECT_FALSE(instance.Holds());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the holder's lock file was removed";
            EXPECT_EQ(file.readAll(), c.contents);
        }
    }
}

// A copy that has just taken the lock listens a moment later: a start that
// comes in between waits for it and hands over once it answers.
TEST(SingleInstance, AHolderThatDoesNotListenYetIsWaitedFor)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("test.prefs.lock"));
    HeldLockFile holder(path);
    ASSERT_TRUE(holder.Held());
    FileOpenings openings(path);
    ASSERT_TRUE(openings.Watching());

    std::atomic<bool> done{false};
    SingleInstance::Claim claim = SingleInstance::Claim::Running;
    std::thread start([&] {
        SingleInstance instance(path);
        claim = instance.Take([] {});
        done = true;
    });
    // The holder's start-up takes a moment before it listens: meanwhile the
    // start finds the lock held and nobody listening, and comes back to the
    // lock file for another try.
    EXPECT_TRUE(WaitUntil([&] { return openings.Count() >= 2; })) << "the start did not try again";
    QLocalServer server;
    ASSERT_TRUE(server.listen(SingleInstance::ServerName(path)));
    while (!done) {
        if (!server.waitForNewConnection(20))
            continue;
        QLocalSocket* socket = server.nextPendingConnection();
        QByteArray request;
        while (request.size() < 6 && socket->waitForReadyRead(5000))
            request += socket->readAll();
        if (request == "raise\n") {
            socket->write("ok\n");
            socket->waitForBytesWritten(5000);
        }
        socket->disconnectFromServer();
    }
    start.join();
    EXPECT_EQ(claim, SingleInstance::Claim::HandedOver);
    EXPECT_TRUE(HeldLockFile::SomebodyHolds(path));
}

// A copy started while its configuration folder could not be opened runs
// unguarded; once the folder opens it takes the lock, so that a later start
// brings it forward instead of running a second copy.
TEST(SingleInstance, ACopyStartedWithItsFolderClosedTakesTheLockOnceItOpens)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.filePath(QStringLiteral("config"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/test.prefs.lock");
    int raised = 0;
    SingleInstance first(path);
    {
        ObeyFilePermissions asPlayer;
        const Unreachable closed(folder);
        EXPECT_EQ(first.Take([&raised] { ++raised; }), SingleInstance::Claim::Running);
        EXPECT_FALSE(first.Holds());
    }
    ASSERT_TRUE(WaitUntil([&first] { return first.Holds(); }, 5000)) << "the lock was not taken once the folder opened";

    EXPECT_EQ(StartAnotherCopy(path), SingleInstance::Claim::HandedOver);
    EXPECT_EQ(raised, 1);
}

// What becomes of a running copy's lock file under it.
struct LossCase
{
    const char* what;
    std::function<bool(const QString& folder, const QString& lockFile)> lose;
};

const LossCase kLosses[] = {
    {"the lock file removed", [](const QString&, const QString& lockFile) { return QFile::remove(lockFile); }},
    {"its folder removed", [](const QString& folder, const QString&) { return QDir(folder).removeRecursively(); }},
    {"the lock file replaced by another",
     [](const QString&, const QString& lockFile) {
         const QString other = lockFile + QStringLiteral(".new");
         QFile file(other);
         return file.open(QIODevice::WriteOnly) && file.write("other\n") == 6 && file.flush()
                && std::rename(QFile::encodeName(other).constData(), QFile::encodeName(lockFile).constData()) == 0;
     }},
};

// The copy takes its lock again: by itself within about a second, and at
// once when asked (nothing else runs meanwhile: no event loop turns). A
// later start then hands over to it.
TEST(SingleInstance, ACopyWhoseLockFileIsGoneTakesItAgain)
{
    for (const LossCase& c : kLosses) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString folder = root.filePath(QStringLiteral("config"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/test.prefs.lock");
        int raised = 0;
        SingleInstance first(path);
        ASSERT_EQ(first.Take([&raised] { ++raised; }), SingleInstance::Claim::Running);
        ASSERT_TRUE(first.Holds());

        ASSERT_TRUE(c.lose(folder, path));
        ASSERT_FALSE(HeldLockFile::SomebodyHolds(path));
        EXPECT_FALSE(first.Holds());
        EXPECT_TRUE(WaitUntil([&path] { return HeldLockFile::SomebodyHolds(path); })) << "not taken again by itself";
        EXPECT_TRUE(first.Holds());

        ASSERT_TRUE(c.lose(folder, path));
        first.EnsureHeld();
        EXPECT_TRUE(HeldLockFile::SomebodyHolds(path)) << "not taken again when asked";
        EXPECT_TRUE(first.Holds());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray::number(QCoreApplication::applicationPid()) + '\n');

        EXPECT_EQ(StartAnotherCopy(path), SingleInstance::Claim::HandedOver);
        EXPECT_EQ(raised, 1);

        first.Release();
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

// Another copy took the lock while this one had lost it (and listens under
// the folder's name in place of this copy): it keeps both, also once this
// copy, waiting for the lock, ends.
TEST(SingleInstance, AnotherCopyThatTookTheLockMeanwhileKeepsItAndItsName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("test.prefs.lock"));
    const QString name = SingleInstance::ServerName(path);
    auto first = std::make_unique<SingleInstance>(path);
    ASSERT_EQ(first->Take([] {}), SingleInstance::Claim::Running);

    ASSERT_TRUE(QFile::remove(path));
    HeldLockFile other(path, QByteArrayLiteral("other\n"));
    ASSERT_TRUE(other.Held());
    QLocalServer otherServer;
    QLocalServer::removeServer(name);
    ASSERT_TRUE(otherServer.listen(name));

    first->EnsureHeld();
    EXPECT_FALSE(first->Holds());
    first.reset();

    EXPECT_TRUE(HeldLockFile::SomebodyHolds(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the other copy's lock file was removed";
    EXPECT_EQ(file.readAll(), "other\n");
    QLocalSocket socket;
    socket.connectToServer(name);
    EXPECT_TRUE(socket.waitForConnected(2000)) << "the other copy's name was removed";
    EXPECT_TRUE(otherServer.waitForNewConnection(2000));
}

// How a copy that lost its folder to another copy takes it back once that
// copy has quit: by itself, within about a second, or at once when asked
// (no event loop turns meanwhile).
struct TakeBackCase
{
    const char* what;
    bool asked;
};

// The lock file removed under a running copy and taken by another copy
// before the first looked: while the other copy holds it, that copy keeps
// its lock file and its name, and a later start brings it forward. Once it
// quits, the first copy takes the folder back, and a later start brings the
// first forward.
TEST(SingleInstance, ACopyThatLostItsFolderToAnotherTakesItBackOnceTheOtherQuits)
{
    const TakeBackCase cases[] = {{"by itself", false}, {"when asked", true}};
    for (const TakeBackCase& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("test.prefs.lock"));
        int raisedFirst = 0;
        int raisedOther = 0;
        SingleInstance first(path);
        ASSERT_EQ(first.Take([&raisedFirst] { ++raisedFirst; }), SingleInstance::Claim::Running);

        ASSERT_TRUE(QFile::remove(path));
        auto other = std::make_unique<SingleInstance>(path);
        ASSERT_EQ(other->Take([&raisedOther] { ++raisedOther; }), SingleInstance::Claim::Running);
        ASSERT_TRUE(other->Holds());

        // The first finds the lock held, and leaves it alone however often
        // it looks (its own look runs during the later start too).
        first.EnsureHeld();
        first.EnsureHeld();
        EXPECT_FALSE(first.Holds());
        EXPECT_TRUE(other->Holds());
        EXPECT_EQ(StartAnotherCopy(path), SingleInstance::Claim::HandedOver);
        EXPECT_EQ(raisedOther, 1);
        EXPECT_EQ(raisedFirst, 0);
        EXPECT_TRUE(other->Holds()) << "the first copy took the other's lock";
        EXPECT_FALSE(first.Holds());

        other.reset(); // the other copy quits
        if (c.asked)
            first.EnsureHeld();
        else
            EXPECT_TRUE(WaitUntil([&first] { return first.Holds(); }, 5000)) << "not taken back by itself";
        EXPECT_TRUE(first.Holds()) << "not taken back";
        if (!first.Holds())
            continue; // a later start would take the folder itself
        EXPECT_TRUE(HeldLockFile::SomebodyHolds(path));

        EXPECT_EQ(StartAnotherCopy(path), SingleInstance::Claim::HandedOver);
        EXPECT_EQ(raisedFirst, 1);
        EXPECT_EQ(raisedOther, 1);

        first.Release();
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

} // namespace

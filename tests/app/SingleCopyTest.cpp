// One copy of the program per configuration folder: a second start brings the
// running copy forward and ends; a copy that was killed leaves nothing that
// blocks the next start, whatever process its lock file names by then (in a
// sandbox the next start has the killed copy's very process id); a copy that
// hangs is reported once; a copy whose lock file is removed under it (alone,
// or with the whole configuration folder) takes it again and still takes the
// later starts, or, when a start took the folder first, takes it back once
// that copy ends.

#include "ProgramProcess.h"
#include "ShellTestSupport.h"
#include "support/HeldLockFile.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

using ShellTest::ProgramProcess;
using ShellSingleCopy = ShellTest::Fixture;

// Every start here is the real program on the test's own folder.
constexpr int kStartMs = 20000;

// For a failure: which of two running copies holds a lock file open (the
// folder's, or one removed under it) and which process the folder's names.
std::string LockHolders(ProgramProcess& a, ProgramProcess& b)
{
    std::string text;
    QFile named(a.LockFile());
    if (named.open(QIODevice::ReadOnly))
        text += "the lock file names " + named.readLine().trimmed().toStdString() + ";";
    for (ProgramProcess* copy : {&a, &b}) {
        const QString pid = QString::number(copy->Process().processId());
        text += " copy " + pid.toStdString() + " holds";
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        bool any = false;
        for (const QFileInfo& fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            const QString target = fd.symLinkTarget();
            if (target.contains(QStringLiteral(".lock"))) {
                text += " " + target.toStdString();
                any = true;
            }
        }
        if (!any)
            text += " no lock (waiting on a message?)";
        text += ";";
    }
    return text;
}

TEST_F(ShellSingleCopy, ASecondStartBringsTheRunningCopyForwardAndEnds)
{
    ProgramProcess first(mConfig->path());
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(first.WaitUntilACopyAnswers(kStartMs));

    ProgramProcess second(mConfig->path());
    ASSERT_TRUE(second.Start());
    ASSERT_TRUE(second.WaitForEnd(kStartMs));
    EXPECT_EQ(second.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.Process().exitCode(), 0);

    // The first copy runs on, holds the folder and still answers.
    EXPECT_TRUE(first.Running());
    EXPECT_TRUE(first.WaitUntilACopyAnswers(kStartMs));
    first.Signal(SIGTERM);
    ASSERT_TRUE(first.WaitForEnd(kStartMs));
    EXPECT_EQ(first.Process().exitCode(), 0);
    // Ended, it leaves the folder free.
    EXPECT_FALSE(QFile::exists(first.LockFile()));
}

TEST_F(ShellSingleCopy, ALockLeftByAKilledCopyDoesNotBlockTheNextStart)
{
    ProgramProcess killed(mConfig->path());
    ASSERT_TRUE(killed.Start());
    ASSERT_TRUE(killed.WaitUntilACopyAnswers(kStartMs));
    killed.Signal(SIGKILL);
    ASSERT_TRUE(killed.WaitForEnd(kStartMs));
    ASSERT_TRUE(QFile::exists(killed.LockFile())); // the fixture: a stale lock and socket

    ProgramProcess next(mConfig->path());
    ASSERT_TRUE(next.Start());
    EXPECT_TRUE(next.WaitUntilACopyAnswers(kStartMs));
    EXPECT_TRUE(next.Running());
    next.Signal(SIGTERM);
    ASSERT_TRUE(next.WaitForEnd(kStartMs));
    EXPECT_EQ(next.Process().exitCode(), 0);
}

// The first line of a lock file: the process id its holder wrote.
QByteArray NamedProcess(const QString& lockFile)
{
    QFile file(lockFile);
    return file.open(QIODevice::ReadOnly) ? file.readLine().trimmed() : QByteArray();
}

// As in a sandbox: each start is process 1 of a PID namespace of its own, so
// the lock file a killed copy leaves names the next start itself.
TEST_F(ShellSingleCopy, ALockLeftByACopyKilledInASandboxDoesNotBlockTheNextStart)
{
    if (!ProgramProcess::PidNamespacesPermitted())
        GTEST_SKIP() << "this test may not make PID namespaces (unshare -p -f --mount-proc), which needs root";
    ProgramProcess killed(mConfig->path());
    killed.InFreshPidNamespace();
    ASSERT_TRUE(killed.Start());
    ASSERT_TRUE(killed.WaitUntilACopyAnswers(kStartMs));
    ASSERT_EQ(NamedProcess(killed.LockFile()), "1");
    killed.Signal(SIGKILL);
    ASSERT_TRUE(killed.WaitForEnd(kStartMs));
    ASSERT_TRUE(QFile::exists(killed.LockFile())); // the fixture: a lock file naming process 1, and its socket
    ASSERT_FALSE(HeldLockFile::SomebodyHolds(killed.LockFile()));

    ProgramProcess next(mConfig->path());
    next.InFreshPidNamespace();
    ASSERT_TRUE(next.Start());
    EXPECT_TRUE(next.WaitUntilACopyAnswers(kStartMs));
    EXPECT_TRUE(next.Running());
    EXPECT_TRUE(HeldLockFile::SomebodyHolds(next.LockFile()));
    EXPECT_EQ(NamedProcess(next.LockFile()), "1");
    next.Signal(SIGTERM);
    ASSERT_TRUE(next.WaitForEnd(kStartMs));
    EXPECT_EQ(next.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(next.Process().exitCode(), 0);
    EXPECT_FALSE(QFile::exists(next.LockFile()));
}

// On a host: the process a killed copy's lock file names is by now another
// copy, running on another folder. Nobody holds the file: a start on its
// folder runs, and the other copy runs on.
TEST_F(ShellSingleCopy, ALockNamingAnotherRunningCopyThatDoesNotHoldItDoesNotBlockAStart)
{
    QTemporaryDir otherFolder;
    ASSERT_TRUE(otherFolder.isValid());
    ProgramProcess other(otherFolder.path());
    ASSERT_TRUE(other.Start());
    ASSERT_TRUE(other.WaitUntilACopyAnswers(kStartMs));

    ProgramProcess start(mConfig->path());
    {
        QFile lock(start.LockFile());
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(other.ProgramPid()) + "\nquintell\n" + QSysInfo::machineHostName().toUtf8()
                   + '\n');
    }
    ASSERT_TRUE(start.Start());
    EXPECT_TRUE(start.WaitUntilACopyAnswers(kStartMs));
    EXPECT_TRUE(start.Running());
    EXPECT_EQ(NamedProcess(start.LockFile()), QByteArray::number(start.ProgramPid()));
    EXPECT_TRUE(other.Running());
    EXPECT_TRUE(other.WaitUntilACopyAnswers(kStartMs));

    for (ProgramProcess* copy : {&start, &other}) {
        copy->Signal(SIGTERM);
        ASSERT_TRUE(copy->WaitForEnd(kStartMs));
        EXPECT_EQ(copy->Process().exitCode(), 0);
    }
}

// Two copies started at the same instant on one configuration, many times
// over: each time exactly one runs and the other hands over to it (the
// running copy answered) and ends with 0. The trials run a few at a time,
// each on a folder of its own.
TEST_F(ShellSingleCopy, TwoCopiesStartedAtOnceLeaveExactlyOneRunning)
{
    constexpr int kTrials = 200;
    constexpr int kAtATime = 4;
    struct Trial
    {
        QTemporaryDir folder;
        std::unique_ptr<ProgramProcess> copies[2];
    };
    QElapsedTimer whole;
    whole.start();
    for (int first = 0; first < kTrials; first += kAtATime) {
        std::vector<std::unique_ptr<Trial>> trials;
        for (int i = 0; i < kAtATime; ++i) {
            auto trial = std::make_unique<Trial>();
            ASSERT_TRUE(trial->folder.isValid());
            for (auto& copy : trial->copies)
                copy = std::make_unique<ProgramProcess>(trial->folder.path());
            trials.push_back(std::move(trial));
        }
        for (auto& trial : trials) {
            trial->copies[0]->Launch();
            trial->copies[1]->Launch();
        }
        for (std::size_t i = 0; i < trials.size(); ++i) {
            SCOPED_TRACE("trial " + std::to_string(first + int(i)));
            ProgramProcess& a = *trials[i]->copies[0];
            ProgramProcess& b = *trials[i]->copies[1];
            ASSERT_TRUE(a.WaitForStart());
            ASSERT_TRUE(b.WaitForStart());
            // One of them hands over and ends; the other runs on.
            QElapsedTimer clock;
            clock.start();
            while (a.Running() && b.Running() && clock.elapsed() < kStartMs) {
                a.WaitForEnd(20);
                b.WaitForEnd(20);
            }
            ASSERT_NE(a.Running(), b.Running())
                << (a.Running() ? "both copies run: " + LockHolders(a, b) : std::string("neither copy runs"));
            // It ended with 0 only once the other had answered it.
            ProgramProcess& ended = a.Running() ? b : a;
            EXPECT_EQ(ended.Process().exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(ended.Process().exitCode(), 0);
        }
        // The copies that ran are ended at once: their quit is tested
        // elsewhere.
        for (auto& trial : trials)
            for (auto& copy : trial->copies)
                if (copy->Running())
                    copy->Signal(SIGKILL);
        for (auto& trial : trials)
            for (auto& copy : trial->copies)
                copy->WaitForEnd(kStartMs);
        if (HasFailure())
            return;
    }
    RecordProperty("ms", int(whole.elapsed()));
}

// A later start on the folder is handed over to the running copy first and
// ends with 0, leaving no second copy.
void ExpectALaterStartHandedOverTo(ProgramProcess& first, const QString& folder)
{
    ProgramProcess later(folder);
    ASSERT_TRUE(later.Start());
    const bool ended = later.WaitForEnd(kStartMs);
    EXPECT_TRUE(ended) << "a second copy runs beside the first: " + LockHolders(first, later);
    if (!ended)
        return;
    EXPECT_EQ(later.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(later.Process().exitCode(), 0); // the running copy answered
}

// The running copy holds the lock file, which names it, and quits with 0,
// taking the lock file with it.
void ExpectItHoldsTheFolderAndQuitsCleanly(ProgramProcess& first, const QString& lockFile)
{
    EXPECT_TRUE(first.Running());
    EXPECT_EQ(NamedProcess(lockFile), QByteArray::number(first.ProgramPid()));
    first.Signal(SIGTERM);
    ASSERT_TRUE(first.WaitForEnd(kStartMs));
    EXPECT_EQ(first.Process().exitCode(), 0);
    EXPECT_FALSE(QFile::exists(lockFile));
}

// The configuration folder removed under a running copy (or only the lock
// file in it): the copy takes its lock again, so that each later start is
// handed over to it and ends, as after an ordinary start.
TEST_F(ShellSingleCopy, LaterStartsHandOverAfterTheLockFileIsRemovedUnderTheRunningCopy)
{
    struct Removal
    {
        const char* what;
        bool wholeFolder;
    };
    const Removal removals[] = {{"the whole configuration folder removed", true}, {"the lock file removed", false}};
    for (const Removal& removal : removals) {
        SCOPED_TRACE(removal.what);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString folder = root.filePath(QStringLiteral("config"));
        ProgramProcess first(folder);
        ASSERT_TRUE(first.Start());
        ASSERT_TRUE(first.WaitUntilACopyAnswers(kStartMs));
        const QString lockFile = first.LockFile();
        ASSERT_TRUE(removal.wholeFolder ? QDir(folder).removeRecursively() : QFile::remove(lockFile));

        // Within about a second the copy holds its folder again.
        EXPECT_TRUE(WaitUntil([&lockFile] { return HeldLockFile::SomebodyHolds(lockFile); }, kStartMs))
            << "the lock was not taken again";
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE("later start " + std::to_string(start));
            ExpectALaterStartHandedOverTo(first, folder);
        }
        ExpectItHoldsTheFolderAndQuitsCleanly(first, lockFile);
    }
}

// The configuration folder removed under a running copy and a second start
// at once, before the first looks: the second takes the folder and runs
// beside the first. Once the second ends (it quits, or is killed and leaves
// its lock file), the first takes the folder back, so that a later start is
// handed over to it and ends, and only the first runs on.
TEST_F(ShellSingleCopy, ACopyWhoseFolderARacedStartTookTakesItBackWhenThatCopyEnds)
{
    struct Ending
    {
        const char* what;
        int signal;
    };
    const Ending endings[] = {{"the second copy quits", SIGTERM}, {"the second copy is killed", SIGKILL}};
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.what);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString folder = root.filePath(QStringLiteral("config"));
        ProgramProcess first(folder);
        ASSERT_TRUE(first.Start());
        ASSERT_TRUE(first.WaitUntilACopyAnswers(kStartMs));
        const QString lockFile = first.LockFile();

        // The second start wins the race: the first is held still until the
        // second holds the folder and answers in its place.
        first.Signal(SIGSTOP);
        ASSERT_TRUE(QDir(folder).removeRecursively());
        ProgramProcess second(folder);
        ASSERT_TRUE(second.Start());
        const bool secondRuns = second.WaitUntilACopyAnswers(kStartMs);
        first.Signal(SIGCONT);
        ASSERT_TRUE(secondRuns);
        ASSERT_TRUE(second.Running());
        ASSERT_EQ(NamedProcess(lockFile), QByteArray::number(second.ProgramPid()));

        // While the second runs, it keeps the folder: a later start is
        // handed over to it.
        {
            ProgramProcess later(folder);
            ASSERT_TRUE(later.Start());
            ASSERT_TRUE(later.WaitForEnd(kStartMs)) << "a third copy runs: " + LockHolders(first, second);
            EXPECT_EQ(later.Process().exitCode(), 0);
            EXPECT_TRUE(first.Running());
            EXPECT_TRUE(second.Running());
            EXPECT_EQ(NamedProcess(lockFile), QByteArray::number(second.ProgramPid()));
        }

        second.Signal(ending.signal);
        ASSERT_TRUE(second.WaitForEnd(kStartMs));
        EXPECT_TRUE(WaitUntil(
            [&] {
                return HeldLockFile::SomebodyHolds(lockFile)
                       && NamedProcess(lockFile) == QByteArray::number(first.ProgramPid());
            },
            kStartMs))
            << "the first copy did not take its folder back";

        ExpectALaterStartHandedOverTo(first, folder);
        ExpectItHoldsTheFolderAndQuitsCleanly(first, lockFile);
    }
}

// The store makes its file again after the folder was removed: by the time
// the player is told, the lock is taken again too.
TEST_F(ShellSingleCopy, TheLockIsTakenAgainWhenTheStoreMakesItsFileAgain)
{
    ASSERT_EQ(Open(), 0);
    const QString lockFile = DatabasePath() + QStringLiteral(".lock");
    ASSERT_TRUE(HeldLockFile::SomebodyHolds(lockFile));
    bool heldWhenTold = false;
    const auto answers = AnswerWith([&](QWidget*, const Platform::MessageDialog& dialog) {
        mMessages.push_back(dialog);
        heldWhenTold = HeldLockFile::SomebodyHolds(lockFile);
        return Platform::MessageAnswer::Action;
    });

    ASSERT_TRUE(QDir(mConfig->path()).removeRecursively());
    ASSERT_TRUE(Globals::gPrefsDatabase->SetPref(QStringLiteral("ShowMoves"), false));
    ASSERT_TRUE(WaitUntil([this] { return !mMessages.empty(); }));
    EXPECT_EQ(MessageTexts(), QStringList{"Quintell's preferences file was removed."});
    EXPECT_TRUE(QFile::exists(DatabasePath()));
    EXPECT_TRUE(heldWhenTold);
}

// The running copy is stopped (as a hung program is): the second start waits
// for its answer for a few seconds, says so and ends with its own code.
TEST_F(ShellSingleCopy, ACopyThatDoesNotAnswerIsReportedAndTheStartEnds)
{
    ProgramProcess hung(mConfig->path());
    ASSERT_TRUE(hung.Start());
    ASSERT_TRUE(hung.WaitUntilACopyAnswers(kStartMs));
    hung.Signal(SIGSTOP);
    // It has run for a while: a copy that has just started is given longer.
    {
        QFile lock(hung.LockFile());
        ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
        ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    }

    ProgramProcess second(mConfig->path());
    ASSERT_TRUE(second.Start(true));
    // Return answers the message once it shows; until then it goes nowhere.
    QElapsedTimer clock;
    clock.start();
    while (second.Running() && clock.elapsed() < kStartMs) {
        second.Type(ShellTest::kKeyReturn);
        second.WaitForEnd(250);
    }
    ASSERT_FALSE(second.Running());
    EXPECT_EQ(second.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.Process().exitCode(), App::kOtherCopyDoesNotAnswer);

    hung.Signal(SIGCONT);
    EXPECT_TRUE(hung.WaitUntilACopyAnswers(kStartMs));
    hung.Signal(SIGTERM);
    ASSERT_TRUE(hung.WaitForEnd(kStartMs));
}

// In the process: a folder held by a copy that does not listen (here: the
// test itself holds the lock) gives one clear message naming the folder,
// and the start ends before it opens the store or any window.
TEST_F(ShellSingleCopy, TheReportIsOneMessageAndNothingOpens)
{
    HeldLockFile held(DatabasePath() + QStringLiteral(".lock"));
    ASSERT_TRUE(held.Held());

    EXPECT_EQ(Open(), App::kOtherCopyDoesNotAnswer);
    EXPECT_FALSE(App::Instance()->HandedOver());
    ASSERT_EQ(MessageTexts(), QStringList{"Quintell is already running, but it does not answer."});
    EXPECT_TRUE(mMessages[0].explanation.contains(mConfig->path())) << mMessages[0].explanation.toStdString();
    EXPECT_EQ(Globals::gPrefsDatabase, nullptr);
    EXPECT_FALSE(QFile::exists(DatabasePath()));
    EXPECT_TRUE(Platform::VisibleWindows().isEmpty());

    // Once the folder is free, the next start runs.
    held.Release();
    App::Shutdown();
    EXPECT_EQ(Open(), 0);
    EXPECT_NE(Globals::gPrefsDatabase, nullptr);
}

} // namespace

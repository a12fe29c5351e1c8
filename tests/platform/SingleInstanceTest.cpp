// Which lock files a start takes over: only one whose process is gone from
// this host, or one that names no process and that nobody holds locked (its
// maker was killed between making it and writing its name). A live holder
// keeps its lock however old the file, also while it does not answer yet or
// has not written its name yet: a copy that has just taken the lock is in
// exactly that state.

#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The lines QLockFile writes: process id, program name, host name.
QByteArray Names(qint64 pid, const QString& host)
{
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' + host.toUtf8() + '\n';
}

struct LockCase
{
    const char* what;
    QByteArray contents;
    bool heldByAProcess;  // a live process holds the file locked
    bool takenOver;
};

TEST(SingleInstance, OnlyALockWhoseHolderIsGoneIsTakenOver)
{
    const qint64 self = QCoreApplication::applicationPid();
    const QString here = QSysInfo::machineHostName();
    const LockCase cases[] = {
        {"a live process of this host that does not listen yet", Names(self, here), false, false},
        {"a live process of this host, holding the file", Names(self, here), true, false},
        {"a process on another host", Names(self, QStringLiteral("elsewhere.invalid")), false, false},
        {"a process gone from this host", Names(2147483600, here), false, true},
        {"no process, the file held by its maker", QByteArray(), true, false},
        {"no process, and nobody holds the file: its maker was killed making it", QByteArray(), false, true},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("test.prefs.lock"));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.contents);
            // A lock file a day old: age alone never makes it stale.
            file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
        }
        int held = -1;
        if (c.heldByAProcess) {
            held = ::open(QFile::encodeName(path).constData(), O_RDONLY);
            ASSERT_GE(held, 0);
            ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        }

        SingleInstance instance(path);
        const SingleInstance::Claim claim = instance.Take([] {});
        if (c.takenOver) {
            EXPECT_EQ(claim, SingleInstance::Claim::Running);
            EXPECT_TRUE(instance.Holds());
        } else {
            EXPECT_EQ(claim, SingleInstance::Claim::NoAnswer);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the holder's lock file was removed";
            EXPECT_EQ(file.readAll(), c.contents);
        }
        instance.Release();
        if (held >= 0)
            ::close(held);
    }
}

// A copy that has just made its lock file locks it a moment later and then
// writes its name: a start that comes in between waits for it and never
// takes the file away.
TEST(SingleInstance, AFileJustMadeIsLeftToItsMaker)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("test.prefs.lock"));
    const QByteArray encoded = QFile::encodeName(path);
    const int made = ::open(encoded.constData(), O_RDWR | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(made, 0);
    std::thread maker([made] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::flock(made, LOCK_EX | LOCK_NB);
    });
    SingleInstance instance(path);
    EXPECT_EQ(instance.Take([] {}), SingleInstance::Claim::NoAnswer);
    maker.join();
    EXPECT_TRUE(QFileInfo::exists(path)) << "the maker's lock file was removed";
    ::close(made);
}

} // namespace

// Which lock files a start takes over: only one whose process is gone from
// this host. A live holder keeps its lock however old the file, also while
// it does not answer yet, or has not even written its name or locked the
// file: a copy that has just taken the lock is in exactly that state.

#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
        {"no process yet, its maker about to lock the file", QByteArray(), false, false},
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

} // namespace

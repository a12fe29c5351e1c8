#pragma once

// The real program (build/bin/quintell) as a child process of a test, on a
// configuration folder the test chooses. It runs on Qt's offscreen platform,
// or, when the test must type into it, on Qt's VNC platform: a small client
// of the remote framebuffer protocol then sends the keys, as a player's
// keyboard would.

#include "platform/SingleInstance.h"
#include "store/PrefsDatabaseClass.h"
#include "support/WaitUntil.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtEndian>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/types.h>

namespace ShellTest {

// X keysyms the tests type.
constexpr quint32 kKeyReturn = 0xff0d;
constexpr quint32 kKeyEscape = 0xff1b;
constexpr quint32 kKeyControl = 0xffe3;

class ProgramProcess
{
public:
    explicit ProgramProcess(const QString& configFolder) : mConfigFolder(configFolder) {}
    ~ProgramProcess()
    {
        if (mProcess.state() != QProcess::NotRunning) {
            Signal(SIGCONT);
            mProcess.kill();
            mProcess.waitForFinished(5000);
        }
    }
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    // The program tells on standard error what it deals and resumes and
    // every sheet it shows (its diagnostics switched on), for WaitForLog.
    void CaptureLog() { mCaptureLog = true; }
    // The program runs as process 1 of a PID namespace of its own (as in a
    // sandbox: every start gets the same process id), through `unshare`,
    // which ends it when it is itself killed. Needs the right to make
    // namespaces: PidNamespacesPermitted.
    void InFreshPidNamespace() { mInNamespace = true; }
    static bool PidNamespacesPermitted()
    {
        QProcess probe;
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(QStringLiteral("unshare"), {QStringLiteral("-p"), QStringLiteral("-f"),
                                                QStringLiteral("--mount-proc"), QStringLiteral("true")});
        return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    }

    // Runs the program at that path (a copy beside a resource folder of the
    // test's own) instead of the one the build made.
    void SetProgram(const QString& path) { mProgram = path; }

    // The program obeys file permissions even when the tests run as root
    // (the capabilities that pass them leave its bounding set), as a
    // player's program does: a read-only folder stops it.
    void ObeyFilePermissions() { mObeyPermissions = true; }

    // Starts the program; withKeyboard: on the VNC platform, connected to it.
    bool Start(bool withKeyboard = false)
    {
        Launch(withKeyboard);
        if (!mProcess.waitForStarted(10000))
            return false;
        return !withKeyboard || ConnectKeyboard();
    }

    // Starts the program without waiting for it: several launched one after
    // the other start at (nearly) the same instant. WaitForStart waits.
    void Launch(bool withKeyboard = false)
    {
        if (mObeyPermissions)
            mProcess.setChildProcessModifier([] {
                ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
                ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
            });
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), mConfigFolder);
        QString platform = QStringLiteral("offscreen");
        if (withKeyboard) {
            mVncPort = FreePort();
            platform = QStringLiteral("vnc:size=1024x768:port=%1").arg(mVncPort);
        }
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        if (mCaptureLog)
            environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quintell.*.info=true"));
        mProcess.setProcessEnvironment(environment);
        mProcess.setProcessChannelMode(mCaptureLog ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
        mProcess.setStandardOutputFile(QProcess::nullDevice());
        if (mInNamespace)
            mProcess.start(QStringLiteral("unshare"),
                           {QStringLiteral("-p"), QStringLiteral("-f"), QStringLiteral("--mount-proc"),
                            QStringLiteral("--kill-child"), mProgram});
        else
            mProcess.start(mProgram, {});
    }
    bool WaitForStart() { return mProcess.waitForStarted(10000); }

    QProcess& Process() { return mProcess; }
    bool Running() const { return mProcess.state() == QProcess::Running; }
    // The program's process id as the test sees it (in a namespace of its
    // own: the child of `unshare`, once there); 0 when there is none.
    qint64 ProgramPid() const
    {
        const qint64 pid = mProcess.processId();
        if (!mInNamespace || pid <= 0)
            return pid;
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
        if (!children.open(QIODevice::ReadOnly))
            return 0;
        return children.readAll().trimmed().split(' ').value(0).toLongLong();
    }
    // Only to the program: a process id of 0 (none yet, or no more) would
    // signal the whole process group, the test runner included.
    void Signal(int signal)
    {
        if (const qint64 pid = ProgramPid(); pid > 0)
            ::kill(pid_t(pid), signal);
    }
    // True once the program catches the signal (its handler is in place),
    // within ms.
    bool WaitUntilItCatches(int signal, int ms) const
    {
        return WaitUntil(
            [this, signal] {
                const qint64 pid = ProgramPid();
                QFile status(QStringLiteral("/proc/%1/status").arg(pid));
                if (pid <= 0 || !status.open(QIODevice::ReadOnly))
                    return false;
                for (const QByteArray& line : status.readAll().split('\n')) {
                    if (line.startsWith("SigCgt:"))
                        return ((line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1) != 0;
                }
                return false;
            },
            ms, 10);
    }

    // The lock file of the configuration folder.
    QString LockFile() const
    {
        return mConfigFolder + QLatin1Char('/') + PrefsDatabaseClass::FileName() + QStringLiteral(".lock");
    }
    // True once a copy running on this folder answers a second start's
    // request (it is up, its event loop runs, and it came forward).
    bool WaitUntilACopyAnswers(int ms) const
    {
        return WaitUntil([this] { return SingleInstance::AskToComeForward(LockFile(), 200, 2000); }, ms, 50);
    }

    // With CaptureLog: waits until the program has written a line that
    // holds text since the last such wait; true when it has (within ms).
    // What it writes is passed on to the test's own standard error.
    bool WaitForLog(const QString& text, int ms)
    {
        const QByteArray wanted = text.toUtf8();
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            PassOnErrors();
            if (const qsizetype at = mErrors.indexOf(wanted, mErrorsSeen); at >= 0) {
                mErrorsSeen = at + wanted.size();
                return true;
            }
            if (clock.elapsed() >= ms || !Running())
                return false;
            mProcess.waitForReadyRead(50);
        }
    }
    // With CaptureLog: all the program has written on standard error so
    // far (all of it once it has ended).
    QString Log()
    {
        PassOnErrors();
        return QString::fromUtf8(mErrors);
    }

    // Ends within ms (the process, not only its windows): true, with its
    // exit code and status in Process().
    bool WaitForEnd(int ms)
    {
        const bool ended = mProcess.waitForFinished(ms);
        if (mCaptureLog)
            PassOnErrors();
        return ended;
    }

    // Presses and releases the key, the modifiers held around it.
    void Type(quint32 keysym, std::initializer_list<quint32> modifiers = {})
    {
        for (quint32 modifier : modifiers)
            Key(modifier, true);
        Key(keysym, true);
        Key(keysym, false);
        for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it)
            Key(*it, false);
        mVnc.flush();
        mVnc.waitForBytesWritten(1000);
    }

private:
    void PassOnErrors()
    {
        const QByteArray read = mProcess.readAllStandardError();
        std::fwrite(read.constData(), 1, std::size_t(read.size()), stderr);
        mErrors += read;
    }

    static quint16 FreePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        return port;
    }

    bool Read(QByteArray& into, qint64 size)
    {
        into.clear();
        while (into.size() < size) {
            if (!mVnc.bytesAvailable() && !mVnc.waitForReadyRead(5000))
                return false;
            into += mVnc.read(size - into.size());
        }
        return true;
    }

    // The protocol's version 3.3 handshake: version, security type None,
    // shared session, the server's description.
    bool ConnectKeyboard()
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000) {
            mVnc.connectToHost(QHostAddress::LocalHost, mVncPort);
            if (mVnc.waitForConnected(500))
                break;
            mVnc.abort();
            QThread::msleep(50);
        }
        QByteArray bytes;
        if (mVnc.state() != QAbstractSocket::ConnectedState || !Read(bytes, 12) || !bytes.startsWith("RFB 003."))
            return false;
        mVnc.write("RFB 003.003\n");
        if (!Read(bytes, 4) || qFromBigEndian<quint32>(bytes.constData()) != 1)
            return false;
        mVnc.write(QByteArray(1, '\x01'));
        if (!Read(bytes, 24))
            return false;
        const quint32 nameLength = qFromBigEndian<quint32>(bytes.constData() + 20);
        return Read(bytes, nameLength);
    }

    void Key(quint32 keysym, bool down)
    {
        char message[8] = {4, char(down ? 1 : 0), 0, 0};
        qToBigEndian<quint32>(keysym, message + 4);
        mVnc.write(message, sizeof message);
    }

    QString mConfigFolder;
    QProcess mProcess;
    QTcpSocket mVnc;
    quint16 mVncPort = 0;
    bool mObeyPermissions = false;
    bool mCaptureLog = false;
    QByteArray mErrors;        // what the program wrote on standard error
    qsizetype mErrorsSeen = 0; // of that, how much WaitForLog has looked past
    bool mInNamespace = false;
    QString mProgram = QStringLiteral(QUINTELL_PROGRAM);
};

} // namespace ShellTest

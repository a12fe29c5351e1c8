#pragma once

// The real program (build/bin/quintell) as a child process of a test, on a
// configuration folder the test chooses. It runs on Qt's offscreen platform,
// or, when the test must type into it, on Qt's VNC platform: a small client
// of the remote framebuffer protocol then sends the keys, as a player's
// keyboard would.

#include "platform/SingleInstance.h"
#include "store/PrefsDatabaseClass.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtEndian>
#include <gtest/gtest.h>

#include <csignal>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <initializer_list>
#include <sys/types.h>

namespace ShellTest {

// X keysyms the tests type.
constexpr quint32 kKeyReturn = 0xff0d;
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

    // The program obeys file permissions even when the tests run as root
    // (the capabilities that pass them leave its bounding set), as a
    // player's program does: a read-only folder stops it.
    void ObeyFilePermissions() { mObeyPermissions = true; }

    // Keeps what the program writes to its error output (its log) for
    // Errors(), instead of passing it on to the test's own.
    void KeepErrors() { mKeepErrors = true; }
    // What the program has written to its error output so far; all of it
    // once it has ended.
    QString Errors()
    {
        mErrors += QString::fromLocal8Bit(mProcess.readAllStandardError());
        return mErrors;
    }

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
        mProcess.setProcessEnvironment(environment);
        mProcess.setProcessChannelMode(mKeepErrors ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
        mProcess.setStandardOutputFile(QProcess::nullDevice());
        mProcess.start(QStringLiteral(QUINTELL_PROGRAM), {});
    }
    bool WaitForStart() { return mProcess.waitForStarted(10000); }

    QProcess& Process() { return mProcess; }
    bool Running() const { return mProcess.state() == QProcess::Running; }
    // Only to the program: a process id of 0 (none yet, or no more) would
    // signal the whole process group, the test runner included.
    void Signal(int signal)
    {
        if (const qint64 pid = mProcess.processId(); pid > 0)
            ::kill(pid_t(pid), signal);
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
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            if (SingleInstance::AskToComeForward(LockFile(), 200, 2000))
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    // Ends within ms (the process, not only its windows): true, with its
    // exit code and status in Process().
    bool WaitForEnd(int ms) { return mProcess.waitForFinished(ms); }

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
    bool mKeepErrors = false;
    QString mErrors;
};

} // namespace ShellTest

#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kRequest = QByteArrayLiteral("raise\n");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");

// How long a start keeps trying while the lock is held but nobody listens:
// the holder may be between taking the lock and listening.
constexpr int kHolderStartMs = 1000;
// How long a start waits for the running copy's answer. The running copy
// answers from its event loop, which a sheet or an animation does not stop;
// a copy that has only just taken the lock (two starts at once) answers once
// its own start-up is done, so it is given until that long after it took
// the lock.
constexpr int kConnectMs = 500;
constexpr int kAnswerMs = 3000;
constexpr qint64 kStartUpMs = 10000;
// A lock file removed under a start between its opening and its locking
// (the holder quitting) is opened again; a path that names a new file at
// every look (a folder that cannot keep one) is given up after this many.
constexpr int kReopenTries = 20;
// How often a copy that runs unguarded tries the lock again.
constexpr int kRetryMs = 1000;

// How long ago the holder took the lock (wrote the file), as far as can be
// told.
qint64 SinceTakenMs(const QString& lockFilePath)
{
    const QDateTime taken = QFileInfo(lockFilePath).lastModified();
    return taken.isValid() ? taken.msecsTo(QDateTime::currentDateTime()) : kStartUpMs;
}

// The wait for the answer of the copy that holds the lock file.
int AnswerWaitMs(const QString& lockFilePath)
{
    return int(std::clamp<qint64>(kStartUpMs - SinceTakenMs(lockFilePath), kAnswerMs, kStartUpMs));
}

// True while path names the file that is open as descriptor.
bool NamesOpenFile(const QByteArray& path, int descriptor)
{
    struct stat open = {};
    struct stat named = {};
    return ::fstat(descriptor, &open) == 0 && ::stat(path.constData(), &named) == 0 && open.st_dev == named.st_dev
           && open.st_ino == named.st_ino;
}

enum class Reply { Answered, NotListening, Silent };

Reply Ask(const QString& serverName, int connectMs, int answerMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(connectMs))
        return Reply::NotListening;
    socket.write(kRequest);
    socket.flush();
    QElapsedTimer clock;
    clock.start();
    QByteArray answer;
    while (answer.size() < kAnswer.size()) {
        const qint64 left = answerMs - clock.elapsed();
        if (left <= 0 || (!socket.bytesAvailable() && !socket.waitForReadyRead(int(left))))
            break;
        answer += socket.read(kAnswer.size() - answer.size());
    }
    return answer == kAnswer ? Reply::Answered : Reply::Silent;
}

} // namespace

SingleInstance::SingleInstance(const QString& lockFilePath) : mLockFilePath(lockFilePath) {}

SingleInstance::~SingleInstance()
{
    Release();
}

QString SingleInstance::ServerName(const QString& lockFilePath)
{
    const QFileInfo file(lockFilePath);
    QString folder = file.absolutePath();
    if (const QString canonical = QFileInfo(folder).canonicalFilePath(); !canonical.isEmpty())
        folder = canonical;
    const QString key = folder + QLatin1Char('/') + file.fileName();
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QStringLiteral("quintell-") + QString::fromLatin1(hash);
}

bool SingleInstance::AskToComeForward(const QString& lockFilePath, int connectMs, int answerMs)
{
    return Ask(ServerName(lockFilePath), connectMs, answerMs) == Reply::Answered;
}

bool SingleInstance::Holds() const
{
    return mLockFile >= 0;
}

SingleInstance::Lock SingleInstance::TryLock()
{
    const QByteArray path = QFile::encodeName(mLockFilePath);
    for (int tries = 0; tries < kReopenTries; ++tries) {
        // Not inherited by the programs this one starts (a web browser): the
        // lock goes with this program.
        bool writable = true;
        int file = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (file < 0) {
            // A lock file this copy may not write can still be held.
            writable = false;
            file = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        }
        if (file < 0)
            return Lock::Unusable;
        if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(file);
            return error == EWOULDBLOCK ? Lock::Held : Lock::Unusable;
        }
        // Locked: unless the holder removed the file on its way out between
        // the opening and the locking, whoever comes next opens this file.
        if (!NamesOpenFile(path, file)) {
            ::close(file);
            continue;
        }
        // The process id, for people who read the file.
        if (writable && ::ftruncate(file, 0) == 0) {
            const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
            [[maybe_unused]] const ssize_t written = ::pwrite(file, pid.constData(), size_t(pid.size()), 0);
        }
        mLockFile = file;
        return Lock::Taken;
    }
    return Lock::Unusable;
}

SingleInstance::Claim SingleInstance::Take(std::function<void()> onRaise)
{
    if (Holds())
        return Claim::Running;
    mOnRaise = std::move(onRaise);
    QDir().mkpath(QFileInfo(mLockFilePath).absolutePath());

    const QString name = ServerName(mLockFilePath);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        switch (TryLock()) {
        case Lock::Taken:
            Listen();
            return Claim::Running;
        case Lock::Unusable:
            // A folder that cannot hold the lock file now (read-only with
            // no lock file in it, one that cannot be opened, or on a file
            // system without locks): the program runs unguarded, since a
            // player is better served by a program that runs than by one
            // that refuses to, and takes the lock once it can.
            TakeWhenUsable();
            return Claim::Running;
        case Lock::Held:
            break;
        }
        switch (Ask(name, kConnectMs, AnswerWaitMs(mLockFilePath))) {
        case Reply::Answered:
            return Claim::HandedOver;
        case Reply::Silent:
            // A copy is there (it took the connection) but does not answer.
            return Claim::NoAnswer;
        case Reply::NotListening:
            break;
        }
        // Nobody listens yet, and the holder is alive (it holds the lock): a
        // copy that has just taken the lock listens in a moment, so the start
        // waits for it, a while after the lock was taken too. A holder that
        // still does not listen after that never will.
        if (clock.elapsed() >= kHolderStartMs && SinceTakenMs(mLockFilePath) >= kHolderStartMs)
            return Claim::NoAnswer;
        QThread::msleep(50);
    }
}

void SingleInstance::Listen()
{
    const QString name = ServerName(mLockFilePath);
    mServer = std::make_unique<QLocalServer>();
    mServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!mServer->listen(name)) {
        // A socket file left by a killed copy: this copy holds the lock, so
        // nobody else uses that name.
        QLocalServer::removeServer(name);
        if (!mServer->listen(name)) {
            // Runs on without answering; a later start says it got no answer.
            mServer.reset();
            return;
        }
    }
    QLocalServer* server = mServer.get();
    QObject::connect(server, &QLocalServer::newConnection, server, [this, server] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (socket->property("answered").toBool())
                    return;
                QByteArray request = socket->property("request").toByteArray();
                request += socket->read(kRequest.size() - request.size());
                socket->setProperty("request", request);
                if (!kRequest.startsWith(request)) {
                    socket->abort(); // not ours: say nothing
                    return;
                }
                if (request.size() < kRequest.size())
                    return;
                socket->setProperty("answered", true);
                // Answered first: the window may take a moment to come forward.
                socket->write(kAnswer);
                socket->flush();
                socket->disconnectFromServer();
                if (mOnRaise)
                    mOnRaise();
            });
        }
    });
}

void SingleInstance::TakeWhenUsable()
{
    if (!QCoreApplication::instance())
        return;
    mRetry = std::make_unique<QTimer>();
    mRetry->setInterval(kRetryMs);
    QObject::connect(mRetry.get(), &QTimer::timeout, mRetry.get(), [this] {
        switch (TryLock()) {
        case Lock::Taken:
            Listen();
            break;
        case Lock::Held:
            // Another copy started while this one ran unguarded, and holds
            // the folder now: it stays the one a later start finds.
            break;
        case Lock::Unusable:
            return;
        }
        mRetry->stop();
    });
    mRetry->start();
}

void SingleInstance::Release()
{
    mRetry.reset();
    if (mServer) {
        mServer->close();
        mServer.reset();
    }
    if (mLockFile >= 0) {
        // Removed while still held, so that no start takes a file that is on
        // its way out; a start that opened it already finds it gone once it
        // has the lock, and opens the path again.
        const QByteArray path = QFile::encodeName(mLockFilePath);
        if (NamesOpenFile(path, mLockFile))
            ::unlink(path.constData());
        ::close(mLockFile);
        mLockFile = -1;
    }
}

#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include <algorithm>

#include <sys/file.h>

namespace {

const QByteArray kRequest = QByteArrayLiteral("raise\n");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");

// How long a start keeps trying while the lock is held but nobody listens:
// the holder may be between taking the lock and listening, or just killed.
constexpr int kHolderStartMs = 1000;
// How long a start waits for the running copy's answer. The running copy
// answers from its event loop, which a sheet or an animation does not stop;
// a copy that has only just taken the lock (two starts at once) answers once
// its own start-up is done, so it is given until that long after it took
// the lock.
constexpr int kConnectMs = 500;
constexpr int kAnswerMs = 3000;
constexpr qint64 kStartUpMs = 10000;

// How long ago the lock file was made (written), as far as can be told.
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

// A lock file that names no process, and that nobody holds locked: the copy
// that made it was killed between making it and writing its name in it (a
// live copy locks the file the moment it makes it, and holds it locked for
// as long as it runs). Such a file is removed; true when it was. A file that
// names its holder is QLockFile's to judge.
bool RemoveAbandonedLock(const QString& lockFilePath)
{
    QFile file(lockFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool named = false;
    const qint64 pid = file.read(64).split('\n').value(0).trimmed().toLongLong(&named);
    if (named && pid > 0)
        return false;
    if (::flock(file.handle(), LOCK_EX | LOCK_NB) != 0)
        return false;  // its maker holds it: alive
    const bool removed = QFile::remove(lockFilePath);
    ::flock(file.handle(), LOCK_UN);
    return removed;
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
    return mLock && mLock->isLocked();
}

SingleInstance::Claim SingleInstance::Take(std::function<void()> onRaise)
{
    if (Holds())
        return Claim::Running;
    mOnRaise = std::move(onRaise);
    QDir().mkpath(QFileInfo(mLockFilePath).absolutePath());
    mLock = std::make_unique<QLockFile>(mLockFilePath);
    // Held as long as the program runs: only a holder that is gone makes the
    // lock stale, never its age. With no stale time, QLockFile's own try
    // removes the file only when the process it names is gone from this
    // host (or the host has started again since).
    mLock->setStaleLockTime(0);

    const QString name = ServerName(mLockFilePath);
    QElapsedTimer clock;
    clock.start();
    bool removedAbandoned = false;
    for (;;) {
        if (mLock->tryLock(0)) {
            Listen();
            return Claim::Running;
        }
        if (mLock->error() != QLockFile::LockFailedError) {
            // A folder that cannot hold the lock file (read-only, full): the
            // program runs as it did before there was a lock.
            mLock.reset();
            return Claim::Running;
        }
        switch (Ask(name, kConnectMs, AnswerWaitMs(mLockFilePath))) {
        case Reply::Answered:
            mLock.reset();
            return Claim::HandedOver;
        case Reply::Silent:
            // A copy is there (it took the connection) but does not answer.
            mLock.reset();
            return Claim::NoAnswer;
        case Reply::NotListening:
            break;
        }
        // Nobody listens yet. The holder named in the file is alive (the try
        // above would have removed it otherwise), or it has not written its
        // name yet: a copy that has just taken the lock listens in a moment,
        // so the start waits for it, a while after the lock was taken too.
        if (clock.elapsed() >= kHolderStartMs && SinceTakenMs(mLockFilePath) >= kHolderStartMs) {
            // Watched for that long, a file that still names nobody and that
            // nobody holds was left by a copy killed while it made it.
            if (!removedAbandoned && RemoveAbandonedLock(mLockFilePath)) {
                removedAbandoned = true;
                continue;
            }
            mLock.reset();
            return Claim::NoAnswer;
        }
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
                    socket->abort();  // not ours: say nothing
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

void SingleInstance::Release()
{
    if (mServer) {
        mServer->close();
        mServer.reset();
    }
    if (mLock) {
        if (mLock->isLocked())
            mLock->unlock();
        mLock.reset();
    }
}

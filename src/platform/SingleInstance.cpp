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
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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
// How often a running copy looks whether it still holds its folder (and a
// copy that runs without its lock tries to take it again).
constexpr int kWatchMs = 1000;
// The connections the server keeps waiting at once.
constexpr int kBacklog = 50;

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

// The socket file a local socket name stands for, as QLocalSocket finds it.
QString SocketPath(const QString& serverName)
{
    return QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/') + serverName;
}

// True while path names the socket file that was made as id (device, inode).
bool NamesSocket(const QString& path, const quint64 (&id)[2])
{
    struct stat named = {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &named) == 0 && quint64(named.st_dev) == id[0]
           && quint64(named.st_ino) == id[1];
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
    return mLockFile >= 0 && NamesOpenFile(QFile::encodeName(mLockFilePath), mLockFile);
}

bool SingleInstance::Reachable() const
{
    return mServer && mSocketPath == SocketPath(ServerName(mLockFilePath)) && NamesSocket(mSocketPath, mSocketId);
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
    if (mGuarding)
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
            mGuarding = true;
            WatchLock();
            return Claim::Running;
        case Lock::Unusable:
            // A folder that cannot hold the lock file now (read-only with
            // no lock file in it, one that cannot be opened, or on a file
            // system without locks): the program runs unguarded, since a
            // player is better served by a program that runs than by one
            // that refuses to, and takes the lock once it can.
            mGuarding = true;
            WatchLock();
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
    StopListening();
    const QString socketPath = SocketPath(ServerName(mLockFilePath));
    const QByteArray named = QFile::encodeName(socketPath);
    // The socket is made in a folder of this copy's own, then moved under
    // its name: a start never finds it half made, and a socket a killed copy
    // left under the name is replaced at once. The server knows it by the
    // place it was made in, so closing it never removes what has the name
    // by then (another copy's socket, once that copy holds the folder): this
    // copy removes its name itself, while the name is its own.
    const QTemporaryDir own(QFileInfo(socketPath).absolutePath() + QStringLiteral("/quintell-XXXXXX"));
    const QByteArray made = QFile::encodeName(own.filePath(QStringLiteral("s")));
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (!own.isValid() || std::size_t(made.size()) >= sizeof address.sun_path
        || std::size_t(named.size()) >= sizeof address.sun_path)
        return; // runs on without answering; a later start says it got no answer
    std::memcpy(address.sun_path, made.constData(), std::size_t(made.size()) + 1);
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return;
    struct stat socketFile = {};
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(descriptor, kBacklog) != 0 || ::chmod(made.constData(), S_IRWXU) != 0
        || ::stat(made.constData(), &socketFile) != 0) {
        ::close(descriptor);
        return;
    }
    auto listening = std::make_unique<QLocalServer>();
    if (!listening->listen(qintptr(descriptor))) {
        ::close(descriptor);
        return;
    }
    if (::rename(made.constData(), named.constData()) != 0)
        return;
    mServer = std::move(listening);
    mSocketPath = socketPath;
    mSocketId[0] = quint64(socketFile.st_dev);
    mSocketId[1] = quint64(socketFile.st_ino);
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

void SingleInstance::StopListening()
{
    if (!mServer)
        return;
    if (Holds() && NamesSocket(mSocketPath, mSocketId))
        ::unlink(QFile::encodeName(mSocketPath).constData());
    mServer->close();
    mServer.reset();
    mSocketPath.clear();
}

void SingleInstance::WatchLock()
{
    if (!QCoreApplication::instance())
        return;
    mWatch = std::make_unique<QTimer>();
    mWatch->setInterval(kWatchMs);
    QObject::connect(mWatch.get(), &QTimer::timeout, mWatch.get(), [this] { EnsureHeld(); });
    mWatch->start();
}

void SingleInstance::EnsureHeld()
{
    if (!mGuarding)
        return;
    if (Holds()) {
        // Its socket file may have gone (the temporary folder cleaned), or
        // the folder's name changed (a link in its path replaced).
        if (mServer && !Reachable())
            Listen();
        return;
    }
    // The file this copy held locked is no longer at the path (removed, with
    // its folder or not, or replaced): its lock guards nothing any more. (Or
    // the folder could not hold a lock file since the start.) A copy that
    // held the folder meanwhile may have taken the name and gone since.
    if (mLockFile >= 0) {
        ::close(mLockFile);
        mLockFile = -1;
    }
    QDir().mkpath(QFileInfo(mLockFilePath).absolutePath());
    switch (TryLock()) {
    case Lock::Taken:
        if (!Reachable())
            Listen();
        return;
    case Lock::Held:
        // Another copy started meanwhile and holds the folder now: it is the
        // one a later start finds for as long as it holds it. This copy stops
        // answering and leaves that copy's lock file and name alone (it does
        // not hold the lock, so StopListening removes nothing), and goes on
        // looking: once that copy lets go (it quits, removing its lock file
        // and name, or ends and leaves them), this copy takes the lock and
        // listens under the name again.
        StopListening();
        return;
    case Lock::Unusable:
        return; // tried again in a moment
    }
}

void SingleInstance::Release()
{
    mWatch.reset();
    mGuarding = false;
    StopListening();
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

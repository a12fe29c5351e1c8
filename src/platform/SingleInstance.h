#pragma once

#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QTimer;

// One running copy of the program per configuration folder. The copy that
// runs holds a lock file beside the files it guards and listens on a local
// socket named after that folder; a later start on the same folder finds the
// lock held and asks the running copy, through the socket, to bring its front
// window forward.
//
// The lock is live only while its holder holds the open file locked (flock),
// which it does for as long as it runs; the system lets go of it the moment
// the holder ends, however it ends. A lock file that nobody holds is taken
// over, whatever process it names: the process id written in it is for
// people who read the file, never for judging it (in a sandbox every start
// is process 1, and a dead copy's id may belong to another process by now).
// A live holder keeps its lock however old it is, also while it does not
// answer yet (it has just taken the lock and is about to listen).
//
// The request is the line "raise\n", the answer "ok\n"; anything else from
// either side ends the connection.
class SingleInstance
{
public:
    enum class Claim {
        Running,    // this copy holds the folder (or the folder cannot hold a
                    // lock file now: it runs unguarded rather than not at all,
                    // and takes the lock once the folder can hold it)
        HandedOver, // another copy holds it and has brought its window forward
        NoAnswer,   // another copy holds it but did not answer
    };

    // lockFilePath: the lock file, in the configuration folder.
    explicit SingleInstance(const QString& lockFilePath);
    // Releases what Take took.
    ~SingleInstance();

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the folder, or asks the copy that holds it to come forward. On
    // Running, onRaise runs on the event loop for every later start that
    // asks. Waits a little at most (the holder may be starting): a few
    // seconds for the answer of a copy that has run for a while, up to ten
    // seconds after a copy took the lock for its answer.
    Claim Take(std::function<void()> onRaise);
    // Stops listening, then gives the lock back (in this order, so that the
    // next copy's socket is never removed by this one): the lock file is
    // removed while still held, then closed. Safe to call twice.
    void Release();
    bool Holds() const;

    // Asks the copy that listens for this lock file to come forward: true
    // once it has answered. Connecting waits at most connectMs, the answer
    // at most answerMs.
    static bool AskToComeForward(const QString& lockFilePath, int connectMs, int answerMs);
    // The local socket name of the lock file's folder: the same for every
    // spelling of the folder's path, different for every folder.
    static QString ServerName(const QString& lockFilePath);

private:
    enum class Lock { Taken, Held, Unusable };
    // One try to take the lock file, without waiting.
    Lock TryLock();
    void Listen();
    // Tries the lock about every second while the folder cannot hold it
    // (a folder that cannot be opened now, say), and takes it, listening,
    // once it can. Another copy that took it meanwhile keeps it.
    void TakeWhenUsable();

    QString mLockFilePath;
    int mLockFile = -1; // the open lock file, locked, while this copy holds it
    std::unique_ptr<QLocalServer> mServer;
    std::unique_ptr<QTimer> mRetry; // while the folder cannot hold the lock
    std::function<void()> mOnRaise;
};

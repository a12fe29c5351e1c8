#pragma once

#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

// One running copy of the program per configuration folder. The copy that
// runs holds a lock file beside the files it guards and listens on a local
// socket named after that folder; a later start on the same folder finds the
// lock held and asks the running copy, through the socket, to bring its front
// window forward.
//
// A lock left by a copy that was killed is taken over: the lock file names
// the process that holds it, and a file whose process is gone from this host
// is stale. A live holder keeps its lock however old it is, also while it
// does not answer yet (it has just taken the lock and is about to listen).
//
// The request is the line "raise\n", the answer "ok\n"; anything else from
// either side ends the connection.
class SingleInstance
{
public:
    enum class Claim {
        Running,     // this copy holds the folder (or the folder cannot hold a
                     // lock file at all: it runs unguarded, as before)
        HandedOver,  // another copy holds it and has brought its window forward
        NoAnswer,    // another copy holds it but did not answer
    };

    // lockFilePath: the lock file, in the configuration folder.
    explicit SingleInstance(const QString& lockFilePath);
    // Releases what Take took.
    ~SingleInstance();

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the folder, or asks the copy that holds it to come forward. On
    // Running, onRaise runs on the event loop for every later start that
    // asks. Waits a little at most (the holder may be starting, or just
    // killed): a few seconds for the answer of a copy that has run for a
    // while, up to ten seconds after a copy took the lock for its answer.
    Claim Take(std::function<void()> onRaise);
    // Stops listening, then gives the lock back (in this order, so that the
    // next copy's socket is never removed by this one). Safe to call twice.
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
    void Listen();

    QString mLockFilePath;
    std::unique_ptr<QLockFile> mLock;
    std::unique_ptr<QLocalServer> mServer;
    std::function<void()> mOnRaise;
};

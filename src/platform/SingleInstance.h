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
// The running copy looks about every second whether it still holds its
// folder: a lock file removed under it (alone or with its folder) or
// replaced is taken again, and a name that no longer leads to its server is
// listened under again. A copy that took the lock meanwhile keeps it, and
// its name, for as long as it holds it: this copy runs on without the lock,
// removes neither, and takes the lock (and the name) as soon as that copy
// lets go of it.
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
    // removed while still held, then closed. A lock file or socket that is
    // not this copy's by then (another copy took the folder) stays. Safe to
    // call twice.
    void Release();
    // True while this copy holds the lock file its path names.
    bool Holds() const;
    // Makes sure this copy, once Take has answered Running, still holds its
    // folder and can be reached under its name: a lock file that is gone
    // from its path is taken again (the folder made again if need be), and
    // a copy whose name no longer leads to it listens again. Another copy
    // that took the lock meanwhile keeps it while it holds it: this copy
    // stops listening and takes the lock at the first look after that copy
    // lets go. Runs by itself about every second; for when the folder is
    // known to have been emptied (the preferences file in it had to be made
    // again).
    void EnsureHeld();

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
    // Listens under the folder's name, in place of whatever socket has that
    // name now (only ever called while this copy holds the lock).
    void Listen();
    // True while the folder's name leads to this copy's server.
    bool Reachable() const;
    // Stops listening; removes the name while it is this copy's own and
    // this copy holds the lock (nobody else may take the name meanwhile).
    void StopListening();
    // Looks at the lock about every second (EnsureHeld) from Take's Running
    // on until Release: while this copy holds it, and while it waits for it
    // (a folder that cannot be opened now, say, or another copy holds it).
    void WatchLock();

    QString mLockFilePath;
    int mLockFile = -1;     // the open lock file, locked (until the next look, maybe one gone from the path)
    bool mGuarding = false; // Take answered Running: the lock is held, or taken as soon as it is free
    std::unique_ptr<QLocalServer> mServer;
    QString mSocketPath;       // the name mServer is reached under: its socket file
    quint64 mSocketId[2] = {}; // that socket file's device and inode
    std::unique_ptr<QTimer> mWatch;
    std::function<void()> mOnRaise;
};

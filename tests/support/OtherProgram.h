#pragma once

// Another program that holds a preferences file's lock, on a thread of its
// own (so that it can let go while the program waits for it), until Release
// or until `after` milliseconds have passed. It writes one row of its own,
// Prefs "Other" = "x", which is in the file once it lets go.
//
// exclusive: it keeps readers out too (a database browser's write, a backup
// that locks the file whole); else it holds the write lock only (BEGIN
// IMMEDIATE: what is committed can still be read).

#include "support/RawDatabase.h"

#include <QSemaphore>
#include <QString>

#include <thread>

class OtherProgram
{
public:
    explicit OtherProgram(const QString& path, int after = -1, bool exclusive = false)
    {
        mThread = std::thread([this, path, after, exclusive] {
            RawDatabase other(path);
            other.Exec(exclusive ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN IMMEDIATE"));
            other.Exec(QStringLiteral("INSERT INTO Prefs (PrefName, PrefValue) VALUES ('Other', 'x')"));
            mHolding.release();
            mLetGo.tryAcquire(1, after < 0 ? -1 : after);
            other.Exec(QStringLiteral("COMMIT"));
        });
        mHolding.acquire();
    }
    ~OtherProgram() { Release(); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    void Release()
    {
        if (!mThread.joinable())
            return;
        mLetGo.release();
        mThread.join();
    }

private:
    std::thread mThread;
    QSemaphore mHolding;
    QSemaphore mLetGo;
};

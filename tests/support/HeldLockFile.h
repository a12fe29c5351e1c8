#pragma once

// A lock file held the way a running copy of the program holds it: the open
// file locked with flock for as long as this object lives. What the file
// says is the test's choice; a running copy judges a lock file only by
// whether somebody holds it.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

class HeldLockFile
{
public:
    explicit HeldLockFile(const QString& path, const QByteArray& contents = QByteArrayLiteral("1\n"))
    {
        mFile = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (mFile < 0)
            return;
        if (::flock(mFile, LOCK_EX | LOCK_NB) != 0 || ::ftruncate(mFile, 0) != 0
            || ::write(mFile, contents.constData(), size_t(contents.size())) != contents.size()) {
            ::close(mFile);
            mFile = -1;
        }
    }
    ~HeldLockFile() { Release(); }
    HeldLockFile(const HeldLockFile&) = delete;
    HeldLockFile& operator=(const HeldLockFile&) = delete;

    // False when the file could not be made or locked.
    bool Held() const { return mFile >= 0; }
    // Lets go of the lock and leaves the file as it is, as a holder that is
    // killed does.
    void Release()
    {
        if (mFile >= 0)
            ::close(mFile);
        mFile = -1;
    }

    // True when somebody holds the file at path locked (this process too,
    // through another opening).
    static bool SomebodyHolds(const QString& path)
    {
        const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (file < 0)
            return false;
        const bool held = ::flock(file, LOCK_EX | LOCK_NB) != 0;
        ::close(file);
        return held;
    }

private:
    int mFile = -1;
};

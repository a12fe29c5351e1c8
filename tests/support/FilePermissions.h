#pragma once

// Read-only files and folders for tests that must meet them the way a player
// does, also when the tests run as root.
//
// ObeyFilePermissions: while one lives, the calling thread obeys file
// permissions even as root (the capabilities that let root read and write
// past them leave its effective set, and come back when it goes). For
// another user it changes nothing. The store does its file work on the
// calling thread, so a read-only file or folder refuses it.
//
// ReadOnly: makes a file or folder read-only for as long as it lives, and
// writable again afterwards (so a temporary folder can be removed).

#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class ObeyFilePermissions
{
public:
    ObeyFilePermissions()
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        if (::syscall(SYS_capget, &header, mSaved) != 0)
            return;
        mChanged = true;
        __user_cap_data_struct lowered[2] = {mSaved[0], mSaved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        header = {_LINUX_CAPABILITY_VERSION_3, 0};
        mChanged = ::syscall(SYS_capset, &header, lowered) == 0;
    }
    ~ObeyFilePermissions()
    {
        if (!mChanged)
            return;
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        ::syscall(SYS_capset, &header, mSaved);
    }

    ObeyFilePermissions(const ObeyFilePermissions&) = delete;
    ObeyFilePermissions& operator=(const ObeyFilePermissions&) = delete;

private:
    __user_cap_data_struct mSaved[2] = {};
    bool mChanged = false;
};

class ReadOnly
{
public:
    explicit ReadOnly(const QString& path) : mPath(path), mOld(QFile::permissions(path))
    {
        QFile::setPermissions(path,
                              mOld & ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther));
    }
    ~ReadOnly() { QFile::setPermissions(mPath, mOld); }

    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;

private:
    QString mPath;
    QFile::Permissions mOld;
};

// Makes a folder unreadable and unsearchable (nothing in it can be opened)
// for as long as it lives.
class Unreachable
{
public:
    explicit Unreachable(const QString& path) : mPath(path), mOld(QFile::permissions(path))
    {
        QFile::setPermissions(path, QFile::Permissions());
    }
    ~Unreachable() { QFile::setPermissions(mPath, mOld); }

    Unreachable(const Unreachable&) = delete;
    Unreachable& operator=(const Unreachable&) = delete;

private:
    QString mPath;
    QFile::Permissions mOld;
};

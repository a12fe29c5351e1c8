#pragma once

// A small disk of a test's own: a tmpfs of a few hundred kilobytes mounted
// on a temporary folder (which needs root, as the tests run here; without
// it Mounted() is false and the test skips). Fill() takes every byte left
// with a file of its own, Free() gives them back, as a player's disk fills
// and is cleared.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/mount.h>

class SmallDisk
{
public:
    explicit SmallDisk(qint64 bytes)
    {
        if (!mDir.isValid())
            return;
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
        mMounted = ::mount("tmpfs", QFile::encodeName(mDir.path()).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (mMounted)
            ::umount2(QFile::encodeName(mDir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mMounted; }
    QString Path() const { return mDir.path(); }
    QString FilePath(const QString& name) const { return mDir.filePath(name); }

    // Writes the filler until the disk takes no more.
    void Fill()
    {
        QFile filler(FilePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return;
        for (qint64 chunk = 64 * 1024; chunk >= 512; chunk /= 2) {
            const QByteArray bytes(chunk, 'f');
            while (filler.write(bytes) == chunk) {
            }
        }
    }
    void Free() { QFile::remove(FilePath(QStringLiteral("filler"))); }

private:
    QTemporaryDir mDir;
    bool mMounted = false;
};

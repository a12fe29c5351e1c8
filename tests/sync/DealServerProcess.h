#pragma once

// The stand-in deal server as a child process of a test: started on
// 127.0.0.1 with a port the system picks, its lists seeded from a text, its
// database in a folder of its own, so that the test can read what it
// received.

#include "support/RawDatabase.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace SyncTest {

class DealServerProcess
{
public:
    DealServerProcess() = default;
    ~DealServerProcess() { Stop(); }
    DealServerProcess(const DealServerProcess&) = delete;
    DealServerProcess& operator=(const DealServerProcess&) = delete;

    // seed: lines "<web name> <deal> <deal> ..."; extra: more options
    // (--page-size, --fault ...). True once it accepts connections.
    bool Start(const QString& seed, const QStringList& extra = {})
    {
        if (!mDir.isValid())
            return false;
        QFile seedFile(mDir.filePath(QStringLiteral("seed.txt")));
        if (!seedFile.open(QIODevice::WriteOnly) || seedFile.write(seed.toUtf8()) < 0)
            return false;
        seedFile.close();
        QStringList args{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"), DbPath(),
                         QStringLiteral("--seed"), seedFile.fileName()};
        args += extra;
        mProcess.setProgram(QStringLiteral(QUINTELL_DEALSERVER));
        mProcess.setArguments(args);
        mProcess.setProcessChannelMode(QProcess::SeparateChannels);
        mProcess.start();
        if (!mProcess.waitForStarted(5000))
            return false;
        // It prints its address once it listens.
        QElapsedTimer clock;
        clock.start();
        QByteArray out;
        while (clock.elapsed() < 10000) {
            if (!mProcess.waitForReadyRead(200) && mProcess.state() != QProcess::Running)
                break;
            out += mProcess.readAllStandardOutput();
            const qsizetype at = out.indexOf("listening on http://127.0.0.1:");
            const qsizetype end = at < 0 ? -1 : out.indexOf('\n', at);
            if (end > 0) {
                const QByteArray marker = "listening on http://127.0.0.1:";
                mPort = out.mid(at + marker.size(), end - at - marker.size()).trimmed().toInt();
                break;
            }
        }
        if (mPort <= 0) {
            ADD_FAILURE() << "dealserver did not start: " << out.toStdString()
                          << mProcess.readAllStandardError().toStdString();
            return false;
        }
        // And it accepts.
        QTcpSocket probe;
        probe.connectToHost(QStringLiteral("127.0.0.1"), quint16(mPort));
        return probe.waitForConnected(5000);
    }

    void Stop()
    {
        if (mProcess.state() == QProcess::NotRunning)
            return;
        mProcess.terminate();
        if (!mProcess.waitForFinished(3000)) {
            mProcess.kill();
            mProcess.waitForFinished(3000);
        }
    }

    // Whether the server process has ended by itself (vanish, quit-after).
    bool Running() { return mProcess.state() == QProcess::Running; }

    int Port() const { return mPort; }
    QString BaseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(mPort); }
    QString DbPath() const { return mDir.filePath(QStringLiteral("dealserver.db")); }

    // Every request received, in order: "<kind> <raw body>", the kind being
    // count, page or upload ("count GameName=Spider&StartID=1").
    QStringList Requests() const { return Column(QStringLiteral("Path, Body")); }
    // The headers of the n-th request (0-based), one "Name: value" a line.
    QString Headers(int n) const
    {
        const QStringList all = Column(QStringLiteral("Headers"));
        return n < all.size() ? all[n] : QString();
    }
    // What the server did with each request ("200", "silent", "cut", ...).
    QStringList Answers() const { return Column(QStringLiteral("Answer")); }

private:
    static QString Kind(const QString& path)
    {
        if (path == QLatin1String("/sync/getgamenumbercount.php"))
            return QStringLiteral("count");
        if (path == QLatin1String("/sync/getgamenumbers.php"))
            return QStringLiteral("page");
        if (path == QLatin1String("/sync/addgamenumbers.php"))
            return QStringLiteral("upload");
        return path;
    }

    QStringList Column(const QString& columns) const
    {
        QStringList values;
        RawDatabase db(DbPath(), QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000"));
        for (const QVariantList& row :
             db.Rows(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM Requests ORDER BY Seq"))) {
            if (columns.contains(QLatin1Char(',')))
                values << Kind(row[0].toString()) + QLatin1Char(' ') + QString::fromUtf8(row[1].toByteArray());
            else
                values << row[0].toString();
        }
        return values;
    }

    QTemporaryDir mDir;
    QProcess mProcess;
    int mPort = 0;
};

} // namespace SyncTest

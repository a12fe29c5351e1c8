// The remake test's child: a run on the database given on the command line
// (its settings written, so the run knows them) loses its file, removed or
// emptied, then writes one more preference, which makes the file whole
// again. The child kills itself with SIGKILL the moment the statement
// numbered on the command line starts (counted on every connection from the
// loss on), so that the test can look at what a kill at that moment leaves.
// It prints "done" when it got through without reaching that statement.
//
//     store_remake_writer <file> removed|emptied <statement>

#include "store/PrefsDatabaseClass.h"
#include "support/KillChild.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

int gKillAt = 0;
int gStatements = 0;

int CountStatement(unsigned, void*, void*, void*)
{
    if (++gStatements == gKillAt)
        std::raise(SIGKILL);
    return 0;
}

void Trace(sqlite3* connection)
{
    sqlite3_trace_v2(connection, SQLITE_TRACE_STMT, &CountStatement, nullptr);
}

// Every connection opened from now on is traced too: the remake of a
// removed file opens a new one.
int TraceNewConnection(sqlite3* connection, const char**, const sqlite3_api_routines*)
{
    Trace(connection);
    return SQLITE_OK;
}

void TraceOpenConnections()
{
    for (const QString& name : QSqlDatabase::connectionNames()) {
        const QVariant handle = QSqlDatabase::database(name, false).driver()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            if (sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData()))
                Trace(connection);
    }
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&TraceNewConnection));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 4)
        return 2;
    KillChild::AnswerDialogsOnStandardError();
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QByteArray how = argv[2];
    gKillAt = std::atoi(argv[3]);

    PrefsDatabaseClass db(path);
    if (db.GetOpenStatus() != PrefsDatabaseClass::OpenStatus::Created)
        return 3;
    if (!db.SetPref(QStringLiteral("RanOnce"), QStringLiteral("Yes")) || !db.SetPref(QStringLiteral("CardBack"), 2)
        || !db.SetCardSize(QStringLiteral("Spider"), 3))
        KillChild::Fail("the settings", 0);

    if (how == "removed") {
        if (!QFile::remove(path))
            KillChild::Fail("removing the file", 0);
    } else {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            KillChild::Fail("emptying the file", 0);
    }
    TraceOpenConnections();
    if (!db.SetPref(QStringLiteral("ShowMoves"), false))
        KillChild::Fail("the write after the loss", 0);
    std::printf("done %d\n", gStatements);
    std::fflush(stdout);
    db.Release();
    return 0;
}

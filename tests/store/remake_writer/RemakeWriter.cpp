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
#include "support/StatementTrace.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

int gKillAt = 0;
int gStatements = 0;

void Step()
{
    if (++gStatements == gKillAt)
        std::raise(SIGKILL);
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
    StatementTrace::FromNowOn(&Step);
    if (!db.SetPref(QStringLiteral("ShowMoves"), false))
        KillChild::Fail("the write after the loss", 0);
    std::printf("done %d\n", gStatements);
    std::fflush(stdout);
    db.Release();
    return 0;
}

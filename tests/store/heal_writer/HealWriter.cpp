// The heal test's child: a run that heals a damaged preferences file, killed
// with SIGKILL the moment the step numbered on the command line starts (every
// statement on every connection, and every change the heal makes to the file
// system, counted from the damage on), so that the test can look at what a
// kill at that moment leaves. It prints "done" when it got through without
// reaching that step.
//
//     store_heal_writer <file> start|run <damaged bytes> <step>
//
// start: the file is damaged when the run starts, which heals it, and then
// writes. run: the run starts on the sound file, reads it, another program
// puts the damaged bytes in its place, and the run's next write, which reads
// the damaged pages, finds the damage and heals it.

#include "store/FileSystemCalls.h"
#include "store/PrefsDatabaseClass.h"
#include "support/KillChild.h"
#include "support/StatementTrace.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

int gKillAt = 0;
int gSteps = 0;
// The steps that changed the file system.
std::vector<int> gChanges;

void Step()
{
    if (++gSteps == gKillAt)
        std::raise(SIGKILL);
}

void Change()
{
    Step();
    gChanges.push_back(gSteps);
}

void TraceFromNowOn()
{
    StatementTrace::FromNowOn(&Step);
    FileSystemCalls::SetBeforeEachChange(&Change);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 5)
        return 2;
    KillChild::AnswerDialogsOnStandardError();
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QByteArray how = argv[2];
    const QByteArray damaged = ReadFile(QString::fromLocal8Bit(argv[3]));
    gKillAt = std::atoi(argv[4]);
    if (damaged.isEmpty())
        return 3;

    if (how == "start")
        TraceFromNowOn();
    PrefsDatabaseClass db(path);
    if (db.GetOpenStatus() != PrefsDatabaseClass::OpenStatus::Opened)
        KillChild::Fail("opening the file", 0);
    if (how == "run") {
        // What the run reads now, it knows when the file is damaged.
        if (!db.GetStats(QStringLiteral("Spider")).IsRead())
            KillChild::Fail("reading the statistics", 0);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(damaged) != damaged.size())
            KillChild::Fail("spoiling the file", 0);
        file.close();
        TraceFromNowOn();
    }
    // A write that reads the damaged pages (of the winnable deals), then
    // one more.
    if (!db.ClearWinnableGamesWon(QStringLiteral("Spider")) || !db.SetPref(QStringLiteral("ShowMoves"), false))
        KillChild::Fail("the writes after the damage", 0);
    db.Release();
    std::printf("done %d", gSteps);
    for (const int step : gChanges)
        std::printf(" %d", step);
    std::printf("\n");
    std::fflush(stdout);
    return 0;
}

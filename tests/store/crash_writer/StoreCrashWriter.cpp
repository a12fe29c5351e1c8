// The crash test's child: writes to the database given on the command line,
// step after step from the given step number, without pause, and prints one
// line per write the moment the call has returned ("<kind> <step>"). The test
// kills it at a random moment and checks the file (support/KillChild.h).

#include "CrashRecords.h"

#include "store/PrefsDatabaseClass.h"
#include "support/KillChild.h"

#include <QCoreApplication>

#include <cstdlib>
#include <string>

namespace {

// The write done: acknowledged; else the child says so and ends.
void Check(bool ok, char kind, qint32 step)
{
    if (!ok)
        KillChild::Fail(("write " + std::string(1, kind)).c_str(), step);
    KillChild::Acknowledge(kind, step);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 3)
        return 2;
    KillChild::AnswerDialogsOnStandardError();

    PrefsDatabaseClass db(QString::fromLocal8Bit(argv[1]));
    using Status = PrefsDatabaseClass::OpenStatus;
    if (db.GetOpenStatus() != Status::Opened && db.GetOpenStatus() != Status::Created)
        return 3;

    using namespace CrashRecords;
    for (qint32 i = std::atoi(argv[2]);; ++i) {
        Check(db.SetPref(PrefKey(i), i), 'P', i);
        Check(db.SetPref(QStringLiteral("CrashCounter"), i), 'C', i);
        Check(db.SetStats(kGame, Stats(i)), 'S', i);
        Check(db.SetSaveGame(kGame, SavedGame(i), i, i % 2 == 1), 'G', i);
        Check(db.AddWinnableGame(kGame, i, i % 2), 'W', i);
        Check(db.AddUnsyncedWinnableGame(kGame, i), 'U', i);
        if (i % kBatchEvery == 0) {
            QList<qint32> batch;
            for (qint32 k = 0; k < kBatchSize; ++k)
                batch.append(BatchFirst(i) + k);
            Check(db.AddWinnableGames(kBatchGame, batch), 'B', i);
        }
        if (i % kDeleteEvery == 0) {
            Check(db.DeleteUnsyncedWinnableGames(kGame, db.GetUnsyncedWinnableGames(kGame).ValueOr({})), 'D', i);
        }
    }
}

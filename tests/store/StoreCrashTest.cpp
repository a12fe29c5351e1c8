// A child process writes to the database without pause and is killed at a
// random moment, many times over the same file. After each kill the file must
// open normally, pass SQLite's integrity check, hold every write the child
// had acknowledged, and hold no torn record (a statistics row, saved game or
// batch of deals half written).
#include "StoreTestSupport.h"

#include "crash_writer/CrashRecords.h"

#include <QMap>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <random>

using namespace StoreTest;
using namespace CrashRecords;

namespace {

constexpr int kRounds = 20;

struct Acknowledged
{
    QSet<qint32> prefs, winnable, queued, batches;
    qint32 counter = -1, stats = -1, savedGame = -1, deleted = -1;
    qint32 highest = 0;

    void Read(const QByteArray& output)
    {
        for (const QByteArray& line : output.split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() != 2 || parts[0].size() != 1)
                continue; // the last, unfinished line
            bool ok = false;
            const qint32 i = parts[1].toInt(&ok);
            if (!ok)
                continue;
            highest = std::max(highest, i);
            switch (parts[0][0]) {
            case 'P': prefs.insert(i); break;
            case 'C': counter = i; break;
            case 'S': stats = i; break;
            case 'G': savedGame = i; break;
            case 'W': winnable.insert(i); break;
            case 'U': queued.insert(i); break;
            case 'B': batches.insert(i); break;
            case 'D': deleted = i; break;
            default: ADD_FAILURE() << "unknown line " << line.toStdString();
            }
        }
    }
};

void Verify(const QString& path, const Acknowledged& acked)
{
    MessageRecorder messages;
    PrefsDatabaseClass db(path);
    ASSERT_EQ(db.GetOpenStatus(), PrefsDatabaseClass::OpenStatus::Opened);
    {
        RawDatabase raw(path);
        EXPECT_EQ(raw.Value("PRAGMA integrity_check").toString(), "ok");
        EXPECT_EQ(raw.Value("SELECT COUNT(*) FROM sqlite_master").toInt(), 13); // 9 objects, 4 unique indexes
        EXPECT_EQ(raw.Value("SELECT COUNT(*) FROM Version").toInt(), 1);

        QMap<QString, QString> prefs;
        for (const QVariantList& row : raw.Rows("SELECT PrefName, PrefValue FROM Prefs"))
            prefs[row[0].toString()] = row[1].toString();
        for (qint32 i : acked.prefs)
            EXPECT_EQ(prefs.value(PrefKey(i)), QString::number(i)) << "preference of step " << i;

        QMap<qint32, int> won;
        for (const QVariantList& row : raw.Rows("SELECT GameNumber, IsWon FROM WinnableGames WHERE GameName=?", {kGame}))
            won[row[0].toInt()] = row[1].toInt();
        for (qint32 i : acked.winnable) {
            EXPECT_TRUE(won.contains(i)) << "winnable deal of step " << i;
            EXPECT_EQ(won.value(i), i % 2);
        }

        QMap<qint32, int> batchSizes;
        for (const QVariantList& row : raw.Rows("SELECT GameNumber FROM WinnableGames WHERE GameName=?", {kBatchGame}))
            ++batchSizes[row[0].toInt() / 1000];
        for (auto it = batchSizes.cbegin(); it != batchSizes.cend(); ++it)
            EXPECT_EQ(it.value(), kBatchSize) << "batch of step " << it.key() << " is torn";
        for (qint32 i : acked.batches)
            EXPECT_TRUE(batchSizes.contains(i)) << "batch of step " << i;
    }

    if (acked.counter >= 0)
        EXPECT_GE(PrefsDatabaseClass::PrefToInteger(db.GetPref("CrashCounter"), -1), acked.counter);

    if (acked.stats >= 0) {
        const StatClass stats = db.GetStats(kGame);
        EXPECT_EQ(stats, Stats(stats.mTotal)) << "statistics row is torn";
        EXPECT_GE(stats.mTotal, acked.stats);
    }

    if (acked.savedGame >= 0) {
        QByteArray data;
        QDateTime savedAt;
        qint32 number = -1;
        bool winnable = false;
        ASSERT_TRUE(db.GetSaveGame(kGame, data, savedAt, number, winnable)) << "saved game lost";
        EXPECT_GE(number, acked.savedGame);
        EXPECT_EQ(data, SavedGame(number)) << "saved game is torn";
        EXPECT_EQ(winnable, number % 2 == 1);
    }

    // The queue: deals acknowledged after the last delete that may have run
    // are there; none that an acknowledged delete removed has come back.
    const QList<qint32> queue = db.GetUnsyncedWinnableGames(kGame);
    const QSet<qint32> queued(queue.cbegin(), queue.cend());
    EXPECT_EQ(queued.size(), queue.size()) << "a queued deal stands twice";
    const qint32 lastPossibleDelete = acked.highest / kDeleteEvery * kDeleteEvery;
    for (qint32 i : acked.queued)
        if (i > lastPossibleDelete)
            EXPECT_TRUE(queued.contains(i)) << "queued deal of step " << i;
    for (qint32 i : queued)
        EXPECT_GT(i, acked.deleted) << "deleted queue row " << i << " came back";

    db.Release();
    EXPECT_TRUE(messages.Messages().isEmpty()) << messages.Messages().join(" | ").toStdString();
}

TEST(StoreCrash, KilledWritesLeaveAnIntactFileWithEveryAcknowledgedWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(PrefsDatabaseClass::FileName());
    std::mt19937 random(20240611);
    // Each child is killed after a random number of acknowledged writes and
    // a short random pause, so the kills land all over the stream however
    // slow or busy the machine is.
    std::uniform_int_distribution<int> writesBeforeKill(1, 12);
    std::uniform_int_distribution<int> delay(0, 4);

    Acknowledged acked;
    int killedMidBatch = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        QProcess child;
        child.start(QStringLiteral(STORE_CRASH_WRITER), {path, QString::number(acked.highest + 1)});
        ASSERT_TRUE(child.waitForStarted());
        QByteArray output;
        const int wanted = writesBeforeKill(random);
        while (output.count('\n') < wanted) {
            ASSERT_TRUE(child.waitForReadyRead(10000)) << child.readAllStandardError().toStdString();
            output += child.readAllStandardOutput();
        }
        QThread::msleep(static_cast<unsigned long>(delay(random)));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardError().toStdString();

        output += child.readAllStandardOutput();
        const qint32 before = acked.highest;
        acked.Read(output);
        ASSERT_GT(acked.highest, before - 1);
        killedMidBatch += acked.highest % kBatchEvery == 0 && !acked.batches.contains(acked.highest);
        Verify(path, acked);
        if (HasFatalFailure())
            return;
    }
    // The kills landed all over the stream, not only at one kind of write.
    EXPECT_GT(acked.highest, kRounds);
    RecordProperty("steps", acked.highest);
    RecordProperty("killedDuringBatchStep", killedMidBatch);
}

} // namespace

// A child process writes to the database without pause and is killed at a
// random moment, many times over the same file. After each kill the file must
// open normally, pass SQLite's integrity check, hold every write the child
// had acknowledged, and hold no torn record (a statistics row, saved game or
// batch of deals half written).
#include "StoreTestSupport.h"

#include "crash_writer/CrashRecords.h"
#include "support/KillHarness.h"

#include <QMap>
#include <QSet>

using namespace StoreTest;
using namespace CrashRecords;

namespace {

constexpr int kRounds = 20;

struct Acknowledged
{
    QSet<qint32> prefs, winnable, queued, batches;
    qint32 counter = -1, stats = -1, savedGame = -1, deleted = -1;
    qint32 highest = 0;

    void Read(const QList<KillHarness::Line>& lines)
    {
        for (const KillHarness::Line& line : lines) {
            const qint32 i = line.step;
            highest = std::max(highest, i);
            // clang-format off
            switch (line.kind) {
            case 'P': prefs.insert(i); break;
            case 'C': counter = i; break;
            case 'S': stats = i; break;
            case 'G': savedGame = i; break;
            case 'W': winnable.insert(i); break;
            case 'U': queued.insert(i); break;
            case 'B': batches.insert(i); break;
            case 'D': deleted = i; break;
            default: ADD_FAILURE() << "unknown line " << line.kind << " " << i;
            }
            // clang-format on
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
        for (const QVariantList& row :
             raw.Rows("SELECT GameNumber, IsWon FROM WinnableGames WHERE GameName=?", {kGame}))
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

    if (acked.counter >= 0) {
        EXPECT_GE(PrefsDatabaseClass::PrefToInteger(db.GetPref("CrashCounter").Value(), -1), acked.counter);
    }

    if (acked.stats >= 0) {
        const StatClass stats = db.GetStats(kGame).Value();
        EXPECT_EQ(stats, Stats(stats.mTotal)) << "statistics row is torn";
        EXPECT_GE(stats.mTotal, acked.stats);
    }

    if (acked.savedGame >= 0) {
        const std::optional<SavedGameRow> saved = SavedGameOf(db, kGame);
        ASSERT_TRUE(saved) << "saved game lost";
        EXPECT_GE(saved->number, acked.savedGame);
        EXPECT_EQ(saved->data, SavedGame(saved->number)) << "saved game is torn";
        EXPECT_EQ(saved->winnable, saved->number % 2 == 1);
    }

    // The queue: deals acknowledged after the last delete that may have run
    // are there; none that an acknowledged delete removed has come back.
    const QList<qint32> queue = db.GetUnsyncedWinnableGames(kGame).Value();
    const QSet<qint32> queued(queue.cbegin(), queue.cend());
    EXPECT_EQ(queued.size(), queue.size()) << "a queued deal stands twice";
    const qint32 lastPossibleDelete = acked.highest / kDeleteEvery * kDeleteEvery;
    for (qint32 i : acked.queued) {
        if (i > lastPossibleDelete) {
            EXPECT_TRUE(queued.contains(i)) << "queued deal of step " << i;
        }
    }
    for (qint32 i : queued)
        EXPECT_GT(i, acked.deleted) << "deleted queue row " << i << " came back";

    db.Release();
    EXPECT_TRUE(messages.Messages().isEmpty()) << messages.Messages().join(" | ").toStdString();
}

TEST(StoreCrash, KilledWritesLeaveAnIntactFileWithEveryAcknowledgedWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(PrefsDatabaseClass::FileName());
    // Each child is killed after a random number of acknowledged writes and
    // a short random pause, so the kills land all over the stream however
    // slow or busy the machine is.
    KillHarness kills({.program = QStringLiteral(STORE_CRASH_WRITER),
                       .rounds = kRounds,
                       .seed = 20240611,
                       .fewestLines = 1,
                       .mostLines = 12,
                       .longestPause = 4});

    Acknowledged acked;
    int killedMidBatch = 0;
    kills.Run(
        [&](int) {
            return QStringList{path, QString::number(acked.highest + 1)};
        },
        [&](const KillHarness::Round& round) {
            const qint32 before = acked.highest;
            acked.Read(round.lines);
            if (acked.highest < before) {
                ADD_FAILURE() << "step " << acked.highest << " acknowledged after step " << before;
                return false;
            }
            killedMidBatch += acked.highest % kBatchEvery == 0 && !acked.batches.contains(acked.highest);
            Verify(path, acked);
            return !HasFatalFailure();
        });
    if (HasFatalFailure())
        return;
    EXPECT_EQ(kills.RoundsRun(), kRounds);
    // The kills landed all over the stream, not only at one kind of write.
    EXPECT_GT(acked.highest, kRounds);
    EXPECT_GT(kills.KillsAfter().size(), 3u);
    RecordProperty("steps", acked.highest);
    RecordProperty("killedDuringBatchStep", killedMidBatch);
    kills.RecordWhereKillsLanded();
}

} // namespace

// Healing a damaged file is a step no kill can spoil. A child run heals a
// damaged file, found at its start or by a write in the middle of the run,
// and is killed as one step after another starts (each statement, and each
// change the heal makes to the file system), from the first after the damage
// to past the end. After each kill the path holds the damaged file as it was
// or a whole one, never anything between, and the damaged bytes are kept
// beside it or still at the path. The next start takes it right: a whole
// file with what could be read, the damaged bytes kept beside it (healed
// then, told once, where the kill left them at the path; told once too when
// the kill came before the heal's notice was answered), and nothing half
// made left over.
#include "StoreTestSupport.h"

#include <QDir>
#include <QProcess>
#include <QtEndian>

using namespace StoreTest;

namespace {

// What a kill left at the path, before anything opens it as the program.
enum class Left { Damaged, Whole };

// The bytes of the file at path with the pages in its middle third spoilt,
// as another program that says the file changed leaves it.
QByteArray MiddleSpoilt(const QString& path)
{
    QByteArray bytes = ReadAll(path);
    for (qsizetype i = bytes.size() / 3; i < bytes.size() * 2 / 3; ++i)
        bytes[i] = char(0x5A ^ (i * 7));
    const quint32 counter = qFromBigEndian<quint32>(bytes.constData() + 24) + 1;
    qToBigEndian<quint32>(counter, bytes.data() + 24);
    qToBigEndian<quint32>(counter, bytes.data() + 92);
    return bytes;
}

// Whether the damaged bytes are still somewhere: at the path, or kept.
bool DamagedBytesThere(const QString& path, const QByteArray& damaged)
{
    if (ReadAll(path) == damaged)
        return true;
    for (const QString& kept : KeptBeside(path))
        if (ReadAll(kept) == damaged)
            return true;
    return false;
}

Left Look(const QString& path, const QByteArray& damaged)
{
    if (ReadAll(path) == damaged)
        return Left::Damaged;
    ExpectWholeFile(path);
    return Left::Whole;
}

class HealKill : public ::testing::TestWithParam<const char*>
{};

TEST_P(HealKill, AKillAtAnyStepLeavesTheDamagedBytesKeptAndAFileTheNextStartTakesRight)
{
    const bool atStart = QByteArray(GetParam()) == "start";
    // A run that is not killed tells the steps it takes: every one from a
    // few before the heal's first change of the file system to past the
    // end is a kill, and of the many before (the copy's statements, a row
    // each) the first few and forty spread over the rest.
    QList<int> steps;
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(PrefsDatabaseClass::FileName());
        MakeStoredFile(path, 6000, true);
        const QByteArray damaged = atStart ? ReadAll(path).left(QFileInfo(path).size() / 2) : MiddleSpoilt(path);
        WriteAll(dir.filePath(QStringLiteral("damaged.bytes")), damaged);
        if (atStart)
            WriteAll(path, damaged);
        QProcess child;
        child.start(QStringLiteral(STORE_HEAL_WRITER),
                    {path, QLatin1String(GetParam()), dir.filePath(QStringLiteral("damaged.bytes")), "0"});
        ASSERT_TRUE(child.waitForFinished(20000));
        const QList<QByteArray> told = child.readAllStandardOutput().trimmed().split(' ');
        ASSERT_GE(told.size(), 3) << "no change of the file system";
        ASSERT_EQ(told[0], "done");
        const int total = told[1].toInt();
        const int firstChange = told[2].toInt();
        const int spread = std::max(1, firstChange / 40);
        for (int at = 1; at < firstChange - 8; ++at)
            if (at <= 8 || at % spread == 0)
                steps << at;
        for (int at = std::max(1, firstChange - 8); at <= total + 1; ++at)
            steps << at;
    }
    QMap<Left, int> kills;
    int owedAfterKill = 0;
    bool done = false;
    for (const int at : std::as_const(steps)) {
        if (HasFatalFailure())
            break;
        SCOPED_TRACE(::testing::Message() << "killed at step " << at);
        QTemporaryDir dir;
        const QString path = dir.filePath(PrefsDatabaseClass::FileName());
        MakeStoredFile(path, 6000, true);
        const QByteArray damaged = atStart ? ReadAll(path).left(QFileInfo(path).size() / 2) : MiddleSpoilt(path);
        const QString damagedCopy = dir.filePath(QStringLiteral("damaged.bytes"));
        WriteAll(damagedCopy, damaged);
        if (atStart)
            WriteAll(path, damaged);

        QProcess child;
        child.start(QStringLiteral(STORE_HEAL_WRITER),
                    {path, QLatin1String(GetParam()), damagedCopy, QString::number(at)});
        ASSERT_TRUE(child.waitForFinished(20000));
        const QByteArray errors = child.readAllStandardError();
        EXPECT_FALSE(errors.contains("failed:")) << errors.toStdString();
        if (child.exitStatus() == QProcess::NormalExit) {
            ASSERT_EQ(child.exitCode(), 0) << errors.toStdString();
            ASSERT_TRUE(child.readAllStandardOutput().startsWith("done"));
            done = true;
        }
        EXPECT_TRUE(DamagedBytesThere(path, damaged)) << "the damaged bytes are gone";
        const Left left = Look(path, damaged);
        if (!done)
            ++kills[left];

        // The next start.
        MessageRecorder messages;
        {
            PrefsDatabaseClass db(path);
            EXPECT_EQ(db.GetOpenStatus(), PrefsDatabaseClass::OpenStatus::Opened);
            const QList<StoreReport> reports = messages.TakeReports();
            if (left == Left::Damaged) {
                ASSERT_EQ(reports.size(), 1) << ::testing::PrintToString(reports);
                EXPECT_EQ(reports[0].outcome, StoreReport::Outcome::Healed);
            } else if (!reports.isEmpty()) {
                // Killed before the heal's notice was answered: told now,
                // naming the file that holds the damaged bytes.
                ASSERT_EQ(reports.size(), 1) << ::testing::PrintToString(reports);
                EXPECT_FALSE(done) << "the notice was answered";
                EXPECT_EQ(reports[0].outcome, StoreReport::Outcome::Healed);
                EXPECT_TRUE(reports[0].owed);
                EXPECT_TRUE(ReadAll(reports[0].keptAt) == damaged);
                ++owedAfterKill;
            }
            EXPECT_EQ(PrefsDatabaseClass::PrefToInteger(db.GetPref("CardBack").Value()), 2);
            EXPECT_EQ(db.GetCardSize("Spider"), 3);
            db.Release();
        }
        EXPECT_TRUE(messages.Reports().isEmpty()) << ::testing::PrintToString(messages.Reports());
        // The start after is quiet: the notice was answered.
        {
            PrefsDatabaseClass db(path);
            db.Release();
        }
        EXPECT_TRUE(messages.Reports().isEmpty()) << ::testing::PrintToString(messages.Reports());
        ExpectWholeFile(path);
        EXPECT_TRUE(DamagedBytesThere(path, damaged)) << "the damaged bytes are gone";
        EXPECT_FALSE(KeptBeside(path).isEmpty());
        // Nothing half made is left: only the file, what was kept of the
        // damaged one and the test's own copy of its bytes.
        const QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(names.size(), 2 + KeptBeside(path).size()) << names.join(", ").toStdString();
        if (done)
            break;
    }
    EXPECT_TRUE(done) << "the child never got through";
    // The kills spanned the heal: some left the damaged file at the path,
    // some the healed one.
    EXPECT_GT(kills.value(Left::Damaged), 0);
    EXPECT_GT(kills.value(Left::Whole), 0);
    // Some came after the heal and before its notice was answered.
    EXPECT_GT(owedAfterKill, 0);
    RecordProperty("kills that left the damaged file", kills.value(Left::Damaged));
    RecordProperty("kills that left the healed file", kills.value(Left::Whole));
    RecordProperty("kills before the notice was answered", owedAfterKill);
}

INSTANTIATE_TEST_SUITE_P(Damaged, HealKill, ::testing::Values("start", "run"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace

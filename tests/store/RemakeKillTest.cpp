// Making a lost file whole again is one step that no kill can split. A child
// run loses its file (removed, or emptied) and writes once more, which makes
// the file whole again; it is killed as one statement after another starts,
// from the first after the loss to past the end. After each kill the file is
// absent, a database without tables, or whole with the run's settings:
// never tables without the settings. And the next start takes it right:
// without a word, made whole, as a first run where the settings never got in.
#include "StoreTestSupport.h"

#include <QProcess>
#include <QSet>

using namespace StoreTest;

namespace {

// What a kill left at the path, before anything opens it as the program.
enum class Left { Nothing, NoTables, Whole };

Left Look(const QString& path)
{
    if (!QFileInfo::exists(path))
        return Left::Nothing;
    // A plain connection plays back a journal the kill left, as the next
    // start would.
    RawDatabase raw(path);
    if (raw.Value("SELECT COUNT(*) FROM sqlite_master").toInt() == 0)
        return Left::NoTables;
    EXPECT_EQ(raw.Value("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(raw.Value("SELECT COUNT(*) FROM sqlite_master").toInt(), 13); // 9 objects, 4 unique indexes
    EXPECT_EQ(raw.Value("SELECT COUNT(*) FROM Version").toInt(), 1);
    EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName='RanOnce'").toString(), "Yes")
        << "tables made without the settings";
    EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName='CardBack'").toString(), "2");
    EXPECT_EQ(raw.Value("SELECT CardSize FROM CardSizes WHERE GameName='Spider'").toInt(), 3);
    return Left::Whole;
}

// The next start on what the kill left: nothing told, the file whole, the
// settings there as they were left.
void ExpectTheNextStartRight(const QString& path, Left left)
{
    MessageRecorder messages;
    {
        PrefsDatabaseClass db(path);
        const auto status = db.GetOpenStatus();
        EXPECT_TRUE(status == PrefsDatabaseClass::OpenStatus::Opened
                    || status == PrefsDatabaseClass::OpenStatus::Created)
            << int(status);
        EXPECT_EQ(db.GetPref("RanOnce").Value().toString(), left == Left::Whole ? "Yes" : "") << "a first run";
        db.Release();
    }
    EXPECT_TRUE(messages.Reports().isEmpty()) << ::testing::PrintToString(messages.Reports());
    EXPECT_TRUE(messages.Messages().isEmpty()) << messages.Messages().join(" | ").toStdString();
    RawDatabase raw(path);
    EXPECT_EQ(raw.Value("SELECT COUNT(*) FROM sqlite_master").toInt(), 13);
}

class RemakeKill : public ::testing::TestWithParam<const char*>
{};

TEST_P(RemakeKill, AKillAtAnyStatementLeavesAFileTheNextStartTakesRight)
{
    QMap<Left, int> kills;
    bool done = false;
    for (int at = 1; at <= 200 && !done && !HasFatalFailure(); ++at) {
        SCOPED_TRACE(::testing::Message() << "killed at statement " << at);
        QTemporaryDir dir;
        const QString path = dir.filePath(PrefsDatabaseClass::FileName());
        QProcess child;
        child.start(QStringLiteral(STORE_REMAKE_WRITER), {path, QLatin1String(GetParam()), QString::number(at)});
        ASSERT_TRUE(child.waitForFinished(20000));
        const QByteArray errors = child.readAllStandardError();
        EXPECT_FALSE(errors.contains("failed:")) << errors.toStdString();
        EXPECT_FALSE(errors.contains("dialog:")) << errors.toStdString();
        if (child.exitStatus() == QProcess::NormalExit) {
            ASSERT_EQ(child.exitCode(), 0) << errors.toStdString();
            ASSERT_TRUE(child.readAllStandardOutput().startsWith("done"));
            done = true;
        }
        const Left left = Look(path);
        if (!done)
            ++kills[left];
        ExpectTheNextStartRight(path, left);
    }
    EXPECT_TRUE(done) << "the child never got through";
    // The kills spanned the remake: some before its one commit, some after.
    EXPECT_GT(kills.value(Left::Nothing) + kills.value(Left::NoTables), 0);
    EXPECT_GT(kills.value(Left::Whole), 0);
    RecordProperty("kills before the commit", kills.value(Left::Nothing) + kills.value(Left::NoTables));
    RecordProperty("kills after it", kills.value(Left::Whole));
}

INSTANTIATE_TEST_SUITE_P(Lost, RemakeKill, ::testing::Values("removed", "emptied"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace

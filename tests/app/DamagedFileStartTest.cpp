// The real program started on a preferences file it can only partly read:
// one cut short (a copy interrupted on its way) and one in WAL mode in a
// read-only folder run on a copy of what could be read, after one notice;
// only a file that is no database at all still ends the program (code 1).
// Each file is left byte for byte as it was.

#include "ProgramProcess.h"
#include "ShellTestSupport.h"

#include "support/FilePermissions.h"

#include "store/StoreTestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <memory>

namespace {

using StoreTest::ReadAll;
using StoreTest::WriteAll;

using ShellDamagedFileStart = ShellTest::Fixture;

struct StartCase
{
    const char* what;
    std::function<std::shared_ptr<void>(const QString& path)> spoil;
    bool runs; // else it ends with code 1
};

TEST_F(ShellDamagedFileStart, AFileSQLiteCanReadAtAllRunsOnACopyOnlyNoDatabaseEndsTheProgram)
{
    const QList<StartCase> cases = {
        {"cut short",
         [](const QString& path) {
             const QByteArray bytes = ReadAll(path);
             WriteAll(path, bytes.left(bytes.size() * 48 / 100));
             return std::shared_ptr<void>();
         },
         true},
        {"WAL mode in a read-only folder",
         [](const QString& path) {
             {
                 RawDatabase raw(path);
                 raw.Rows(QStringLiteral("PRAGMA journal_mode=WAL"));
             }
             return std::make_shared<ReadOnly>(QFileInfo(path).path());
         },
         true},
        {"no database at all",
         [](const QString& path) {
             WriteAll(path, QByteArray("These are not the preferences.\n").repeated(3000));
             return std::shared_ptr<void>();
         },
         false},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        QDir().mkpath(QFileInfo(DatabasePath()).path());
        MakeStoredFile(DatabasePath(), 9000);
        std::shared_ptr<void> spoilt = c.spoil(DatabasePath());
        const QByteArray before = ReadAll(DatabasePath());

        ShellTest::ProgramProcess program(mConfig->path());
        program.ObeyFilePermissions();
        ASSERT_TRUE(program.Start(true));
        // The one notice at start-up, answered as a player does.
        program.Type(ShellTest::kKeyReturn);
        // A program that runs quits when told (Ctrl+Q, taken once its windows
        // are up); one that cannot start has ended by then.
        if (c.runs)
            program.Type('q', {ShellTest::kKeyControl});
        ASSERT_TRUE(program.WaitForEnd(20000));
        EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.Process().exitCode(), c.runs ? 0 : 1);
        EXPECT_TRUE(ReadAll(DatabasePath()) == before) << "the file changed";
        for (const char* beside : {"-journal", "-wal", "-shm"})
            EXPECT_FALSE(QFileInfo::exists(DatabasePath() + beside)) << beside;
        spoilt.reset();
    }
}

} // namespace

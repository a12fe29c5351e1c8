// A damaged preferences file over whole runs of the program: start, play,
// quit. The first run says once that it was damaged and kept aside, and
// plays fully on the healed file, saving its games; the next run is silent
// and finds what the first saved.

#include "ShellTestSupport.h"

#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "store/GlobalPrefsClass.h"
#include "store/StoreGlobals.h"
#include "store/StoreTestSupport.h"
#include "windows/aux/QuickStartWindow.h"

#include <QFile>
#include <QFileInfo>

namespace {

using StoreTest::ReadAll;
using StoreTest::WriteAll;

using ShellUnusableStore = ShellTest::Fixture;

TEST_F(ShellUnusableStore, ADamagedFileIsToldOnceAndTheRunsPlayAndSaveFullyOnTheHealedOne)
{
    MakeStoredFile(DatabasePath());
    {
        QByteArray bytes = ReadAll(DatabasePath());
        for (qsizetype i = 4096; i < bytes.size(); ++i)
            bytes[i] = char(0x3C ^ (i * 13));
        WriteAll(DatabasePath(), bytes);
    }
    const QByteArray before = ReadAll(DatabasePath());
    const QString cause = QStringLiteral("Quintell found damaged records in \"%1\".").arg(DatabasePath());

    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        mMessages.clear();
        ASSERT_EQ(Open(), 0);
        Settle();
        ASSERT_NE(Globals::gPrefsDatabase, nullptr);
        EXPECT_EQ(Globals::gPrefsDatabase->GetOpenStatus(), PrefsDatabaseClass::OpenStatus::Opened);
        if (run == 1) {
            ASSERT_EQ(mMessages.size(), 1u) << MessageTexts().join(QStringLiteral(" | ")).toStdString();
            EXPECT_EQ(mMessages[0].message, QStringLiteral("Quintell's preferences file was damaged."));
            const QStringList kept = StoreTest::KeptBeside(DatabasePath());
            ASSERT_EQ(kept.size(), 1);
            EXPECT_TRUE(mMessages[0].explanation.startsWith(
                cause
                + QStringLiteral(" Quintell has kept it as \"%1\" and put a whole file in its place").arg(kept[0])))
                << mMessages[0].explanation.toStdString();
            EXPECT_TRUE(ReadAll(kept[0]) == before) << "the damaged file was not kept as it was";
            // No first run: the finder alone.
            for (QWidget* window : QApplication::topLevelWidgets())
                EXPECT_FALSE(qobject_cast<QuickStartWindow*>(window) && window->isVisible());
            mMessages.clear();
        } else {
            EXPECT_TRUE(mMessages.empty()) << MessageTexts().join(QStringLiteral(" | ")).toStdString();
            EXPECT_EQ(Globals::gPrefs->GetCardBack(), 3);
        }

        // Play: another game starts, the one in progress saved ("Always").
        Globals::gPrefs->SetSaveGames(0);
        Globals::gPrefs->SetShowGameLoadedMessage(false);
        Globals::gPrefs->SetCardBack(3);
        Globals::ShowPlayWindow();
        ASSERT_NE(Globals::gTable, nullptr);
        Globals::gTable->NewGame(QStringLiteral("Free Cell"), 7);
        Settle();
        Globals::gTable->mCurrentGame->Start();
        Globals::gTable->NewGame(QStringLiteral("Spider"), 11);
        Settle();
        ASSERT_NE(Globals::gTable->mCurrentGame, nullptr);
        EXPECT_EQ(Globals::gTable->mCurrentGame->mName, QStringLiteral("Spider"));
        Globals::gTable->mCurrentGame->Start();

        // Quit: the game in progress is saved too.
        ASSERT_TRUE(App::Instance()->Quit());
        App::Shutdown();
        Settle();
        EXPECT_TRUE(mMessages.empty()) << MessageTexts().join(QStringLiteral(" | ")).toStdString();
        {
            RawDatabase raw(DatabasePath());
            EXPECT_EQ(raw.Value(QStringLiteral("SELECT COUNT(*) FROM SaveGame")).toInt(), 2);
        }
        for (const char* beside : {"-journal", "-wal", "-shm"})
            EXPECT_FALSE(QFileInfo::exists(DatabasePath() + beside)) << beside;
        EXPECT_EQ(StoreTest::KeptBeside(DatabasePath()).size(), 1);
    }
}

} // namespace

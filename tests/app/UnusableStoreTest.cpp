// A preferences file that cannot be used as it is, over whole runs of the
// program: start, play, quit. Each run says what is wrong once, and the file
// is byte for byte as it was.

#include "ShellTestSupport.h"

#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "store/GlobalPrefsClass.h"
#include "store/StoreGlobals.h"
#include "store/StoreTestSupport.h"

#include <QFile>
#include <QFileInfo>

namespace {

using StoreTest::ReadAll;
using StoreTest::WriteAll;

using ShellUnusableStore = ShellTest::Fixture;

// A damaged file: each run says so once, plays fully on a copy of what it
// could read, and leaves the file as it was. A game cannot be saved in a
// copy that goes with the run: each time one is to be saved the player
// hears why, and chooses.
TEST_F(ShellUnusableStore, EachRunSaysOnceWhatIsWrongPlaysFullyAndLeavesTheFileAsItWas)
{
    MakeStoredFile(DatabasePath());
    {
        QByteArray bytes = ReadAll(DatabasePath());
        for (qsizetype i = 4096; i < bytes.size(); ++i)
            bytes[i] = char(0x3C ^ (i * 13));
        WriteAll(DatabasePath(), bytes);
    }
    const QByteArray before = ReadAll(DatabasePath());
    const QString notSaved = QStringLiteral(" could not be saved.");
    const QString cause = QStringLiteral("Quintell found damaged records in \"%1\".").arg(DatabasePath());

    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        mMessages.clear();
        ASSERT_EQ(Open(), 0);
        Settle();
        ASSERT_NE(Globals::gPrefsDatabase, nullptr);
        EXPECT_EQ(Globals::gPrefsDatabase->GetOpenStatus(), PrefsDatabaseClass::OpenStatus::InMemoryCopy);
        ASSERT_EQ(mMessages.size(), 1u) << MessageTexts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(mMessages[0].message, QStringLiteral("Quintell's preferences file is damaged."));
        EXPECT_TRUE(mMessages[0].explanation.startsWith(cause + QStringLiteral(" This time Quintell works on a copy")))
            << mMessages[0].explanation.toStdString();
        EXPECT_TRUE(mMessages[0].explanation.contains(QStringLiteral("nothing you change will be saved")))
            << mMessages[0].explanation.toStdString();

        // Play: another game starts ("Always" cannot save the one in
        // progress: the player is told why and starts the other without it).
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
        EXPECT_EQ(Globals::gPrefs->GetCardBack(), 3);

        // Quit: the game in progress cannot be saved either: said, and lost.
        ASSERT_TRUE(App::Instance()->Quit());
        App::Shutdown();
        Settle();

        ASSERT_EQ(mMessages.size(), 3u) << MessageTexts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(mMessages[1].message, QStringLiteral("Your game of Free Cell") + notSaved);
        EXPECT_EQ(mMessages[2].message, QStringLiteral("Your game of Spider") + notSaved);
        for (const std::size_t i : {1u, 2u})
            EXPECT_TRUE(mMessages[i].explanation.startsWith(cause)) << mMessages[i].explanation.toStdString();
        EXPECT_TRUE(ReadAll(DatabasePath()) == before) << "the file changed";
        for (const char* beside : {"-journal", "-wal", "-shm"})
            EXPECT_FALSE(QFileInfo::exists(DatabasePath() + beside)) << beside;
    }
}

} // namespace

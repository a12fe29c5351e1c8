#pragma once

// The shell tests' fixture: every test gets a configuration folder of its
// own (so a fresh preferences database), recorded message boxes, a released
// mouse button and recorded web pages (support/WindowsFixture.h), and leaves
// no window, service or hook behind.

#include "app/App.h"
#include "app/Globals.h"
#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "platform/MainMenuBar.h"
#include "platform/MessageDialog.h"
#include "platform/Mouse.h"
#include "platform/SystemInfo.h"
#include "platform/WebSite.h"
#include "platform/WindowFunctions.h"
#include "platform/WindowPlacement.h"
#include "resources/Resources.h"
#include "store/PrefsDatabaseClass.h"
#include "store/StoredFile.h"
#include "support/QStringPrinter.h"
#include "support/RawDatabase.h"
#include "support/StoreReads.h"
#include "support/WindowsFixture.h"

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QVariant>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace ShellTest {

// One row of the Prefs table, in the order the rows were first inserted.
struct PrefRow
{
    qint64 rowId = 0;
    QString name;
    QString value;
};

class Fixture : public WindowsFixture
{
public:
    void TearDown() override
    {
        App::Shutdown();
        ReleaseEverything();
        SystemInfo::SetAnswersForTest(std::nullopt, std::nullopt);
        WindowPlacement::SetScreenForTest(std::nullopt);
        Resources::SetResourceFolder(QString());
        Resources::ClearCache();
        WindowsFixture::TearDown();
    }

    // Start-up as main() makes it; the result is the exit code of a fatal
    // failure, 0 when the program runs.
    int Open()
    {
        App::Startup();
        return App::Instance()->Event_Open();
    }

    static QString DatabasePath() { return PrefsDatabaseClass::FilePath(); }

    // Stores rows into the database file before the program starts.
    static void Prepare(const std::vector<std::pair<QString, QVariant>>& prefs)
    {
        PrefsDatabaseClass database(DatabasePath());
        for (const auto& [key, value] : prefs)
            database.SetPref(key, value);
        database.Release();
    }

    // The file a player's earlier runs left: preferences, statistics, a
    // saved game, and `deals` winnable deals that fill the pages at its end.
    static void MakeStoredFile(const QString& path, int deals = 2000)
    {
        StoreTest::StoredFile file;
        file.prefs = {{QStringLiteral("RanOnce"), QStringLiteral("Yes")},
                      {QStringLiteral("CurrentGame"), QStringLiteral("Spider")}};
        StatClass stat;
        stat.mTotal = 4;
        file.stats = {{QStringLiteral("Spider"), stat}};
        file.savedGames = {{QStringLiteral("Klondike Deal 3"), "not resumed in this test", 5, false}};
        file.deals = {{QStringLiteral("Spider"), StoreTest::DealNumbers(1, deals)}};
        StoreTest::WriteStoredFile(path, file);
    }

    // A Free Cell game of deal 2024 saved in the file by the program's own
    // code: dealt and started with "Save games: Ask me", the quit answered
    // Save (the fixture's answer), the program then shut down.
    void SaveAFreeCellGame(bool loadedNotice = false)
    {
        Prepare({{"RanOnce", "Yes"},
                 {"SaveGames", 2},
                 {"CurrentGame", "Free Cell"},
                 {"ShowGameLoadedMessage", loadedNotice}});
        ASSERT_EQ(Open(), 0);
        Globals::ShowPlayWindow();
        Globals::gTable->NewGame(QStringLiteral("Free Cell"), 2024);
        Settle();
        Globals::gTable->mCurrentGame->Start();
        ASSERT_TRUE(App::Instance()->Quit()); // "Save"
        App::Shutdown();
        Settle();
        ASSERT_EQ(SavedDeal(QStringLiteral("Free Cell")), 2024);
    }

    // The deal number of the game's saved game as the file holds it, read
    // through a connection of the test's own; -1 when there is none.
    static int SavedDeal(const QString& game)
    {
        const QVariant number =
            RawDatabase(DatabasePath())
                .Value(QStringLiteral("SELECT GameNumber FROM SaveGame WHERE GameName = ? AND length(GameData) > 0"),
                       {game});
        return number.isValid() ? number.toInt() : -1;
    }

    // The time the game's saved game was written, as the file holds it
    // (empty for none); AgeSavedGame dates it back, so that a save made
    // afterwards shows.
    static QString SavedAt(const QString& game)
    {
        return RawDatabase(DatabasePath())
            .Value(QStringLiteral("SELECT Timestamp FROM SaveGame WHERE GameName = ?"), {game})
            .toString();
    }
    static void AgeSavedGame(const QString& game)
    {
        RawDatabase(DatabasePath())
            .Exec(QStringLiteral("UPDATE SaveGame SET Timestamp = '2000-01-01 00:00:00' WHERE GameName = ?"), {game});
    }

    // The Prefs table as the file holds it, read through a connection of
    // the test's own.
    static std::vector<PrefRow> PrefRows()
    {
        std::vector<PrefRow> rows;
        RawDatabase raw(DatabasePath());
        for (const QVariantList& row :
             raw.Rows(QStringLiteral("SELECT rowid, PrefName, PrefValue FROM Prefs ORDER BY rowid")))
            rows.push_back({row[0].toLongLong(), row[1].toString(), row[2].toString()});
        return rows;
    }

    static const PrefRow* FindRow(const std::vector<PrefRow>& rows, const QString& name)
    {
        for (const PrefRow& row : rows)
            if (row.name == name)
                return &row;
        return nullptr;
    }

    static QString Stored(const QString& name)
    {
        const std::vector<PrefRow> rows = PrefRows();
        const PrefRow* row = FindRow(rows, name);
        return row ? row->value : QString();
    }
    static bool IsStored(const QString& name)
    {
        const std::vector<PrefRow> rows = PrefRows();
        return FindRow(rows, name) != nullptr;
    }
};

} // namespace ShellTest

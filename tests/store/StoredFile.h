#pragma once

// A preferences file as a player's earlier runs left it, described row by
// row and written through the store, for the tests that start on one (and
// the benchmarks and tools that need one: it needs nothing of GoogleTest).
//
//     StoreTest::StoredFile file;
//     file.prefs = {{QStringLiteral("CardBack"), 2}};
//     file.deals = {{QStringLiteral("Spider"), StoreTest::DealNumbers(1, 400)}};
//     ASSERT_TRUE(StoreTest::WriteStoredFile(path, file));

#include "store/PrefsDatabaseClass.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

namespace StoreTest {

struct StoredFile
{
    struct SavedGame
    {
        QString game;
        QByteArray data;
        qint32 number = 0;
        bool winnable = false;
    };

    QList<std::pair<QString, QVariant>> prefs;
    QList<std::pair<QString, StatClass>> stats;
    QList<SavedGame> savedGames;
    QList<std::pair<QString, qint32>> cardSizes;
    // The upload queue: deals won and not yet told to the server.
    QList<std::pair<QString, qint32>> unsynced;
    // Winnable deals of each game, and those of them marked won.
    QList<std::pair<QString, QList<qint32>>> deals;
    QList<std::pair<QString, qint32>> won;
};

// count deal numbers from `first` on, `step` apart.
inline QList<qint32> DealNumbers(qint32 first, qint32 count, qint32 step = 1)
{
    QList<qint32> numbers;
    numbers.reserve(count);
    for (qint32 i = 0; i < count; ++i)
        numbers << first + i * step;
    return numbers;
}

// A saved game's record of `size` bytes that are not all alike, so that it
// fills its pages as a real one does.
inline QByteArray LongGameRecord(int size)
{
    QByteArray record;
    record.reserve(size);
    for (int i = 0; i < size; ++i)
        record += char((i * 131 + i / 7) & 0xFF);
    return record;
}

// Writes the file's rows at path (a new file, or one the store opens), in the
// order the lists are declared in; true when every row was written.
inline bool WriteStoredFile(const QString& path, const StoredFile& file)
{
    PrefsDatabaseClass db(path);
    bool written = file.prefs.isEmpty() || db.SetPrefs(file.prefs);
    for (const auto& [game, stat] : file.stats)
        written = db.SetStats(game, stat) && written;
    for (const StoredFile::SavedGame& saved : file.savedGames)
        written = db.SetSaveGame(saved.game, saved.data, saved.number, saved.winnable) && written;
    for (const auto& [game, size] : file.cardSizes)
        written = db.SetCardSize(game, size) && written;
    for (const auto& [game, number] : file.unsynced)
        written = db.AddUnsyncedWinnableGame(game, number) && written;
    for (const auto& [game, numbers] : file.deals)
        written = db.AddWinnableGames(game, numbers) && written;
    for (const auto& [game, number] : file.won)
        written = db.MarkWinnableGameAsWon(game, number) && written;
    db.Release();
    return written;
}

} // namespace StoreTest

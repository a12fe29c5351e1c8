#pragma once

#include "store/SavedGameRow.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <optional>

class PrefsFileClass;

// The SaveGame table: at most one row a game, its saved game as Base64 text
// in lines of 76 characters, when it was saved, its deal number and whether
// the deal was known to be winnable. Each statement returns SQLite's
// failure, or no error.
namespace SaveGameTable {

// Replaces the game's saved game.
QSqlError Write(PrefsFileClass& file, QSqlDatabase& db, const QString& game, const SavedGameRow& row,
                const QString& now);
QSqlError Delete(PrefsFileClass& file, QSqlDatabase& db, const QString& game);
// The game's saved game; std::nullopt when it has none.
QSqlError Read(PrefsFileClass& file, const QString& game, std::optional<SavedGameRow>& saved);

// A Timestamp as a date and time; invalid when it does not read as one.
QDateTime FromTimestamp(const QString& text);

} // namespace SaveGameTable

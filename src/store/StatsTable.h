#pragma once

#include "store/StatClass.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <functional>

class PrefsFileClass;

// The Stats table: one row a game, its seventeen statistics and the
// Timestamp of its last write. Each statement returns SQLite's failure, or
// no error.
namespace StatsTable {

// Replaces the game's row.
QSqlError Write(PrefsFileClass& file, QSqlDatabase& db, const QString& game, const StatClass& stat);
// Applies change to the game's row as db holds it now (all zeros when it
// has none) and writes the result; *row (when given) is the result. A
// failed read ends it.
QSqlError Apply(PrefsFileClass& file, QSqlDatabase& db, const QString& game,
                const std::function<void(StatClass&)>& change, StatClass* row);
// The game's row: all zeros when it has none (*found, when given, tells).
// A value that is no 32-bit integer reads as 0.
QSqlError Read(PrefsFileClass& file, const QString& game, StatClass& stat, bool* found = nullptr);

} // namespace StatsTable

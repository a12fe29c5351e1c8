#pragma once

#include "store/StatClass.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>

// The preferences file's schema, in one place: the names of its tables and
// indexes, the statements that make them, and the seventeen statistics
// columns. Whoever opens, makes, repairs or copies the file (PrefsFileClass)
// and whoever reads and writes its rows (the table units: PrefsTable,
// StatsTable, ...) take them from here; only these constant names are ever
// text of a statement.
namespace StoreSchema {

// Tables.
inline constexpr char kVersion[] = "Version";
inline constexpr char kPrefs[] = "Prefs";
inline constexpr char kStats[] = "Stats";
inline constexpr char kSaveGame[] = "SaveGame";
inline constexpr char kCardSizes[] = "CardSizes";
inline constexpr char kUnsyncedWinnableGames[] = "UnsyncedWinnableGames";
inline constexpr char kWinnableGames[] = "WinnableGames";
// Indexes.
inline constexpr char kIndexUnsyncedWinnableGames[] = "Index_UnsyncedWinnableGames";
inline constexpr char kIndexWinnableGames[] = "Index_WinnableGames";
// SQLite's own list of the file's tables and indexes.
inline constexpr char kMaster[] = "sqlite_master";
// The table the check of whether the file takes writes makes and rolls
// back: never in the file.
inline constexpr char kWriteCheck[] = "QuintellWriteCheck";

// A statement of one table: %1 in sql names it.
QString Of(const char* table, const char* sql);

// The text form of every Timestamp (and of a saved game's date).
inline constexpr char kTimestampFormat[] = "yyyy-MM-dd HH:mm:ss";
// The time now in that form.
QString NowText();

// One table or index and the statement that makes it.
struct Object
{
    const char* name;
    QString statement;
    bool IsTable() const { return statement.startsWith(QLatin1String("CREATE TABLE")); }
};

// Every table and index of a new file, in the order they are made (the
// Version row follows its table: VersionRowStatement).
std::span<const Object> Objects();
// The Version row of a new file, bound to its Timestamp.
QString VersionRowStatement();
// True when the names hold every table and index of the schema.
bool Complete(const QSet<QString>& present);
// True when the name is one of the schema's tables or indexes.
bool IsObject(const QString& name);

// The tables whose rows are the player's (every table but Version): what a
// copy in memory of a damaged file takes over.
std::span<const char* const> PlayerTables();
// Those the names do not hold.
QSet<QString> PlayerTablesMissing(const QSet<QString>& present);
// Copies a row into table, in these columns, unless the table has it
// already (by a unique column): one bound value for each column.
QString InsertOrIgnoreStatement(const QString& table, const QStringList& columns);
// The names of the file's tables and indexes.
QString NamesStatement();
// How many there are: one row that only a readable schema gives.
QString CountStatement();
// The change the write check makes.
QString WriteCheckStatement();

// The files SQLite keeps beside a database while it writes to it, named
// by the database's name and a suffix: the rollback journal and the
// write-ahead log, which hold pages of the database, and the log's index.
// They belong to that database: kept aside with it, removed with it.
struct BesideFile
{
    const char* suffix;
    bool holdsPages;
};
std::span<const BesideFile> BesideFiles();

// One statistics column and the field of StatClass it holds.
struct StatColumn
{
    const char* name;
    std::int32_t StatClass::*field;
};
// The seventeen columns in the table's order.
std::span<const StatColumn> StatColumns();
// Their names, joined by ", ".
QString StatColumnList();

} // namespace StoreSchema

/*
 * Builds the preferences file's schema from constant tables of names. The seventeen statistics
 * columns in kStatColumns feed both the Stats table's CREATE statement and StatColumnList, so the
 * table's column order and the names used in statements stay the same. AllObjects holds the nine
 * tables and indexes in the order they are made, and Complete, IsObject and Objects all read that
 * one list. The other helpers only fill table names into statement text.
 */
#include "store/StoreSchema.h"

#include <QDateTime>

#include <algorithm>
#include <array>

namespace StoreSchema {

namespace {

// Each entry pairs a column name with the StatClass member it holds; the array order is the
// table's column order.
constexpr StatColumn kStatColumns[] = {
    {"TotalGameTime", &StatClass::mTotalGameTime},
    {"TotalWinTime", &StatClass::mTotalWinTime},
    {"CurrentStreak", &StatClass::mCurrentStreak},
    {"CurrentStreakDirection", &StatClass::mCurrentStreakDirection},
    {"HighestScore", &StatClass::mHighestScore},
    {"LongestLossStreak", &StatClass::mLongestLossStreak},
    {"LongestWinStreak", &StatClass::mLongestWinStreak},
    {"LongestWinTime", &StatClass::mLongestWinTime},
    {"LowestScore", &StatClass::mLowestScore},
    {"Score", &StatClass::mScore},
    {"ShortestWinTime", &StatClass::mShortestWinTime},
    {"Total", &StatClass::mTotal},
    {"TotalWithoutUndo", &StatClass::mTotalWithoutUndo},
    {"Wins", &StatClass::mWins},
    {"WinnableGamesWins", &StatClass::mWinnableGamesWins},
    {"FewestWinMoves", &StatClass::mFewestWinMoves},
    {"MostWinMoves", &StatClass::mMostWinMoves},
};

// Six tables: every table that holds rows except Version. The indexes are not listed because a
// copy only takes rows over.
constexpr const char* kPlayerTables[] = {kPrefs, kStats, kSaveGame, kCardSizes, kUnsyncedWinnableGames, kWinnableGames};

// "Stats" holds the game's name, its Timestamp and the seventeen columns.
QString StatsTableStatement()
{
    QStringList columns;
    for (const StatColumn& column : kStatColumns)
        columns << QLatin1String(column.name) + QStringLiteral(" NUMERIC");
    // GameName UNIQUE keeps one statistics row per game, and Timestamp fills itself on insert; the
    // columns become "TotalGameTime NUMERIC, TotalWinTime NUMERIC, ...".
    return QStringLiteral("CREATE TABLE %1 (GameName TEXT UNIQUE, Timestamp TEXT DEFAULT CURRENT_TIMESTAMP, %2)")
        .arg(QLatin1String(kStats), columns.join(QStringLiteral(", ")));
}

const std::array<Object, 9>& AllObjects()
{
    // The array is built once, on the first call, as a function-local static. Its size of 9 must
    // match the entries: seven tables and two indexes, each index placed after its table.
    static const std::array<Object, 9> objects = {{
        {kVersion, QStringLiteral("CREATE TABLE %1 (VersionNumber TEXT, Timestamp TEXT DEFAULT CURRENT_TIMESTAMP)")
                       .arg(QLatin1String(kVersion))},
        {kStats, StatsTableStatement()},
        {kPrefs, QStringLiteral("CREATE TABLE %1 (PrefName TEXT UNIQUE, Timestamp TEXT DEFAULT CURRENT_TIMESTAMP, "
                                "PrefValue BLOB)")
                     .arg(QLatin1String(kPrefs))},
        {kSaveGame, QStringLiteral("CREATE TABLE %1 (GameName TEXT UNIQUE, Timestamp TEXT DEFAULT CURRENT_TIMESTAMP, "
                                   "GameData BLOB, GameNumber NUMERIC, IsWinnable NUMERIC)")
                        .arg(QLatin1String(kSaveGame))},
        {kCardSizes, QStringLiteral("CREATE TABLE %1 (GameName TEXT UNIQUE, Timestamp TEXT DEFAULT "
                                    "CURRENT_TIMESTAMP, CardSize NUMERIC)")
                         .arg(QLatin1String(kCardSizes))},
        {kUnsyncedWinnableGames, QStringLiteral("CREATE TABLE %1 (GameName TEXT, Code1 TEXT, Code2 TEXT)")
                                     .arg(QLatin1String(kUnsyncedWinnableGames))},
        {kIndexUnsyncedWinnableGames,
         QStringLiteral("CREATE INDEX %1 ON %2 (GameName)")
             .arg(QLatin1String(kIndexUnsyncedWinnableGames), QLatin1String(kUnsyncedWinnableGames))},
        {kWinnableGames, QStringLiteral("CREATE TABLE %1 (GameName TEXT, GameNumber NUMERIC, IsWon NUMERIC)")
                             .arg(QLatin1String(kWinnableGames))},
        {kIndexWinnableGames, QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (GameName,GameNumber)")
                                  .arg(QLatin1String(kIndexWinnableGames), QLatin1String(kWinnableGames))},
    }};
    return objects;
}

} // namespace

std::span<const BesideFile> BesideFiles()
{
    // Only the journal and the write-ahead log hold pages; the log's index does not.
    static constexpr BesideFile kBeside[] = {{"-journal", true}, {"-wal", true}, {"-shm", false}};
    return kBeside;
}

std::span<const Object> Objects()
{
    return AllObjects();
}

QString VersionRowStatement()
{
    // One placeholder, the Timestamp, which the caller binds (NowText's format fits it); the
    // version text is fixed in the statement.
    return QStringLiteral("INSERT INTO %1 (VersionNumber, Timestamp) VALUES ('1.0', ?)").arg(QLatin1String(kVersion));
}

bool Complete(const QSet<QString>& present)
{
    // Every one of the nine names must be present, indexes included; extra names such as the
    // write-check table do not matter, and an empty set gives false.
    return std::all_of(AllObjects().begin(), AllObjects().end(),
                       [&present](const Object& object) { return present.contains(QLatin1String(object.name)); });
}

bool IsObject(const QString& name)
{
    // The match is exact and case-sensitive, so sqlite_master and the write-check table are not
    // objects.
    return std::any_of(AllObjects().begin(), AllObjects().end(),
                       [&name](const Object& object) { return name == QLatin1String(object.name); });
}

std::span<const char* const> PlayerTables()
{
    return kPlayerTables;
}

QSet<QString> PlayerTablesMissing(const QSet<QString>& present)
{
    // Version is not checked here, so a file that lacks only Version gives an empty set.
    QSet<QString> missing;
    for (const char* table : kPlayerTables)
        if (!present.contains(QLatin1String(table)))
            missing.insert(QLatin1String(table));
    return missing;
}

QString InsertOrIgnoreStatement(const QString& table, const QStringList& columns)
{
    // For table "Prefs" with columns PrefName, PrefValue this gives "INSERT OR IGNORE INTO Prefs
    // (PrefName, PrefValue) VALUES (?, ?)".
    return QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QStringLiteral(", ")),
             QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
}

QString NamesStatement()
{
    return QStringLiteral("SELECT name FROM %1").arg(QLatin1String(kMaster));
}

QString CountStatement()
{
    return QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(kMaster));
}

QString WriteCheckStatement()
{
    return QStringLiteral("CREATE TABLE %1 (Checked INTEGER)").arg(QLatin1String(kWriteCheck));
}

QString Of(const char* table, const char* sql)
{
    // QString::arg replaces every %1, so a statement that names its table twice, such as the
    // queue's insert, gets it in both places.
    return QString::fromLatin1(sql).arg(QLatin1String(table));
}

QString NowText()
{
    // Local time, not UTC.
    return QDateTime::currentDateTime().toString(QLatin1String(kTimestampFormat));
}

std::span<const StatColumn> StatColumns()
{
    return kStatColumns;
}

QString StatColumnList()
{
    QStringList names;
    for (const StatColumn& column : kStatColumns)
        names << QLatin1String(column.name);
    return names.join(QStringLiteral(", "));
}

} // namespace StoreSchema

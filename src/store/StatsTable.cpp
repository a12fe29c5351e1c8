/*
 * Reads and writes one row of seventeen statistics per game in the Stats table. The statement text
 * comes from StoreSchema's column list, built once. Each column entry carries a pointer to its
 * StatClass member, so the column list, the bound values and the read values follow one order.
 * Write upserts on GameName with the current time. Apply reads the row (zeros when there is none),
 * lets the caller change it, and writes it back.
 */
#include "store/StatsTable.h"

#include "store/PrefValues.h"
#include "store/PrefsFileClass.h"
#include "store/StoreSchema.h"

#include <QSqlQuery>
#include <QStringList>

namespace StatsTable {

namespace {

// INSERT ... ON CONFLICT DO UPDATE of all seventeen columns and the Timestamp.
const QString& UpsertStatement()
{
    // Built on first use: one '?' and one "name=excluded.name" per column, so the seventeen
    // placeholders after GameName and Timestamp line up with Write's binds, 19 in all.
    static const QString statement = [] {
        QStringList placeholders;
        QStringList updates;
        for (const StoreSchema::StatColumn& column : StoreSchema::StatColumns()) {
            placeholders << QStringLiteral("?");
            updates << QStringLiteral("%1=excluded.%1").arg(QLatin1String(column.name));
        }
        return QStringLiteral("INSERT INTO %1 (GameName, Timestamp, %2) VALUES (?, ?, %3) "
                              "ON CONFLICT(GameName) DO UPDATE SET Timestamp=excluded.Timestamp, %4")
            .arg(QLatin1String(StoreSchema::kStats), StoreSchema::StatColumnList(),
                 placeholders.join(QStringLiteral(", ")), updates.join(QStringLiteral(", ")));
    }();
    return statement;
}

const QString& SelectStatement()
{
    // Columns in StatColumns order, which ReadColumns relies on when it takes values by index from
    // 0.
    static const QString statement = QStringLiteral("SELECT %1 FROM %2 WHERE GameName = ?")
                                         .arg(StoreSchema::StatColumnList(), QLatin1String(StoreSchema::kStats));
    return statement;
}

// One row of SelectStatement.
void ReadColumns(const QSqlQuery& query, StatClass& stat)
{
    // i follows the select's column order; a value that is no 32-bit integer sets its field to 0.
    int i = 0;
    for (const StoreSchema::StatColumn& column : StoreSchema::StatColumns())
        stat.*column.field = PrefValues::ToInt32Or(query.value(i++), 0);
}

} // namespace

QSqlError Write(PrefsFileClass& file, QSqlDatabase& db, const QString& game, const StatClass& stat)
{
    QSqlQuery query(db);
    if (QSqlError error = file.Prepare(query, UpsertStatement()); error.isValid())
        return error;
    // The bind order must match UpsertStatement: GameName, Timestamp, then each column in
    // StatColumns order.
    query.addBindValue(game);
    query.addBindValue(StoreSchema::NowText());
    for (const StoreSchema::StatColumn& column : StoreSchema::StatColumns())
        query.addBindValue(static_cast<int>(stat.*column.field));
    return file.Exec(query);
}

QSqlError Apply(PrefsFileClass& file, QSqlDatabase& db, const QString& game,
                const std::function<void(StatClass&)>& change, StatClass* row)
{
    // Zeros stay when the game has no row, since the callback does not run then.
    StatClass stat;
    if (QSqlError error =
            file.ReadRow(db, SelectStatement(), {game}, [&stat](const QSqlQuery& query) { ReadColumns(query, stat); });
        error.isValid())
        return error;
    // change runs only after a successful read; *row gets the changed values even if the write
    // that follows fails.
    change(stat);
    if (row)
        *row = stat;
    return Write(file, db, game, stat);
}

QSqlError Read(PrefsFileClass& file, const QString& game, StatClass& stat, bool* found)
{
    // Reset first so a game without a row reads as all zeros.
    stat = StatClass();
    return file.ReadRow(
        SelectStatement(), {game}, [&stat](const QSqlQuery& query) { ReadColumns(query, stat); }, found);
}

} // namespace StatsTable

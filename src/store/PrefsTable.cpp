/*
 * Runs the Prefs table's statements through PrefsFileClass. Writes and prefix deletes go through
 * Run on the caller's connection, and reads go through ReadRow or ReadRows with a callback for
 * each row.
 */
#include "store/PrefsTable.h"

#include "store/PrefsFileClass.h"
#include "store/StoreSchema.h"

#include <QSqlQuery>

namespace PrefsTable {

QSqlError Write(PrefsFileClass& file, QSqlDatabase& db, const QString& key, const QString& text, const QString& now)
{
    QSqlQuery query(db);
    // Upsert: a second write of one key overwrites that row's Timestamp and PrefValue instead of
    // adding a row, which needs PrefName to be unique in the table.
    return file.Run(query,
                    StoreSchema::Of(StoreSchema::kPrefs,
                                    "INSERT INTO %1 (PrefName, Timestamp, PrefValue) VALUES (?, ?, ?) "
                                    "ON CONFLICT(PrefName) DO UPDATE SET Timestamp=excluded.Timestamp, "
                                    "PrefValue=excluded.PrefValue"),
                    {key, now, text});
}

QSqlError DeleteWithPrefix(PrefsFileClass& file, QSqlDatabase& db, const QString& prefix)
{
    QSqlQuery query(db);
    // Compares the first prefix.size() characters, so prefix "ui." matches "ui.width" but not
    // "uix".
    return file.Run(query, StoreSchema::Of(StoreSchema::kPrefs, "DELETE FROM %1 WHERE substr(PrefName, 1, ?) = ?"),
                    {prefix.size(), prefix});
}

QSqlError Read(PrefsFileClass& file, const QString& key, QVariant& value)
{
    // Reset first so that a missing row or a failed query leaves value invalid rather than stale.
    value = QVariant();
    return file.ReadRow(StoreSchema::Of(StoreSchema::kPrefs, "SELECT PrefValue FROM %1 WHERE PrefName = ?"), {key},
                        [&value](const QSqlQuery& query) {
                            const QVariant stored = query.value(0);
                            if (stored.isValid() && !stored.isNull())
                                value = stored;
                        });
}

QSqlError ReadAll(PrefsFileClass& file, std::map<QString, QVariant>& values)
{
    // Cleared so that the map holds only this read's rows, even on failure.
    values.clear();
    return file.ReadRows(StoreSchema::Of(StoreSchema::kPrefs, "SELECT PrefName, PrefValue FROM %1"), {},
                         [&values](const QSqlQuery& query) {
                             const QVariant stored = query.value(1);
                             if (stored.isValid() && !stored.isNull())
                                 values[query.value(0).toString()] = stored;
                         });
}

} // namespace PrefsTable

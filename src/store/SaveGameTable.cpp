/*
 * Keeps each game's saved game as one row of the SaveGame table keyed by GameName, with its bytes
 * stored as Base64 text. Write deletes any earlier row for the game and then inserts, so a game
 * never has two rows. Read empties its output first and fills it only from a row the select
 * returns, so a game without a row reads as std::nullopt. Each function passes back the error from
 * PrefsFileClass, or no error.
 */
#include "store/SaveGameTable.h"

#include "store/PrefValues.h"
#include "store/PrefsFileClass.h"
#include "store/StoreSchema.h"

#include <QSqlQuery>

namespace SaveGameTable {

namespace {

// Base64 broken into lines of 76 characters joined by "\n".
QByteArray EncodeGameData(const QByteArray& data)
{
    const QByteArray base64 = data.toBase64();
    QByteArray text;
    // Room for one '\n' per 76 characters plus one spare; e.g. 100 bytes give 136 Base64
    // characters and 137 bytes of text: 76 characters, '\n', then the last 60.
    text.reserve(base64.size() + base64.size() / 76 + 1);
    for (qsizetype i = 0; i < base64.size(); i += 76) {
        // A break goes only between lines, never first or last, so empty data gives empty text.
        if (i > 0)
            text += '\n';
        text += base64.mid(i, 76);
    }
    return text;
}

} // namespace

QDateTime FromTimestamp(const QString& text)
{
    return QDateTime::fromString(text, QLatin1String(StoreSchema::kTimestampFormat));
}

QSqlError Write(PrefsFileClass& file, QSqlDatabase& db, const QString& game, const SavedGameRow& row,
                const QString& now)
{
    // Deleting first keeps at most one row for the game; a failed delete returns before anything
    // is inserted.
    if (QSqlError error = Delete(file, db, game); error.isValid())
        return error;
    QSqlQuery query(db);
    return file.Run(query,
                    StoreSchema::Of(StoreSchema::kSaveGame,
                                    "INSERT INTO %1 (GameName, Timestamp, GameData, GameNumber, IsWinnable) "
                                    "VALUES (?, ?, ?, ?, ?)"),
                    {game, now, EncodeGameData(row.data), row.number, row.winnable ? 1 : 0});
}

QSqlError Delete(PrefsFileClass& file, QSqlDatabase& db, const QString& game)
{
    QSqlQuery query(db);
    return file.Run(query, StoreSchema::Of(StoreSchema::kSaveGame, "DELETE FROM %1 WHERE GameName = ?"), {game});
}

QSqlError Read(PrefsFileClass& file, const QString& game, std::optional<SavedGameRow>& saved)
{
    // Reset first so that only the row callback can make it hold a value.
    saved.reset();
    // A GameNumber or IsWinnable that is not a 32-bit integer reads as 0, and any non-zero
    // IsWinnable reads as true.
    return file.ReadRow(
        StoreSchema::Of(StoreSchema::kSaveGame,
                        "SELECT GameData, Timestamp, GameNumber, IsWinnable FROM %1 WHERE GameName = ?"),
        {game}, [&saved](const QSqlQuery& query) {
            // Line breaks (and anything else outside the alphabet) are skipped.
            saved = SavedGameRow{QByteArray::fromBase64(query.value(0).toByteArray()),
                                 FromTimestamp(query.value(1).toString()), PrefValues::ToInt32Or(query.value(2), 0),
                                 PrefValues::ToInt32Or(query.value(3), 0) != 0};
        });
}

} // namespace SaveGameTable

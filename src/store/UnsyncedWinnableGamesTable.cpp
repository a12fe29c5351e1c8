/*
 * Keeps each game's queue of deal numbers in the UnsyncedWinnableGames table. Each number is
 * stored in Code1 as the Base64 of its decimal text. Queue adds a number only when the same code
 * is not already there for that game. Read and Dequeue decode each row and skip any row that does
 * not decode to a qint32. Empty clears one game's rows, or every row when no game is given.
 */
#include "store/UnsyncedWinnableGamesTable.h"

#include "store/PrefsFileClass.h"
#include "store/StoreSchema.h"

#include <QSqlQuery>

#include <limits>
#include <set>

namespace UnsyncedWinnableGamesTable {

namespace {

QString EncodeQueuedNumber(qint32 number)
{
    // For example, 42 becomes the text "42", which is stored as "NDI=".
    return QString::fromLatin1(QByteArray::number(number).toBase64());
}

bool DecodeQueuedNumber(const QVariant& code, qint32& number)
{
    if (!code.isValid() || code.isNull())
        return false;
    // Surrounding spaces are trimmed; any invalid Base64 rejects the row instead of decoding part
    // of it.
    const auto decoded =
        QByteArray::fromBase64Encoding(code.toString().trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    bool ok = false;
    const qlonglong n = decoded.decoded.toLongLong(&ok, 10);
    // The decimal text is parsed as 64-bit first, so a value past the qint32 range is rejected and
    // not cut short.
    if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        return false;
    number = static_cast<qint32>(n);
    return true;
}

} // namespace

QSqlError Queue(PrefsFileClass& file, QSqlDatabase& db, const QString& game, qint32 number)
{
    const QString code = EncodeQueuedNumber(number);
    QSqlQuery query(db);
    // The game and code are bound twice, once for the insert and once for the NOT EXISTS check.
    return file.Run(query,
                    StoreSchema::Of(StoreSchema::kUnsyncedWinnableGames,
                                    "INSERT INTO %1 (GameName, Code1) SELECT ?, ? WHERE NOT EXISTS "
                                    "(SELECT 1 FROM %1 WHERE GameName = ? AND Code1 = ?)"),
                    {game, code, game, code});
}

QSqlError Dequeue(PrefsFileClass& file, QSqlDatabase& db, const QString& game, const QList<qint32>& numbers)
{
    // The rows are found by what they hold, and deleted inside the caller's
    // transaction.
    QList<qint64> rows;
    {
        // This query sits in its own scope so it is finished before the delete runs on the same
        // connection.
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (QSqlError error = file.Run(
                query,
                StoreSchema::Of(StoreSchema::kUnsyncedWinnableGames, "SELECT rowid, Code1 FROM %1 WHERE GameName = ?"),
                {game});
            error.isValid())
            return error;
        while (query.next()) {
            qint32 number = 0;
            // Rows whose code does not decode are never matched, so they stay in the table.
            if (DecodeQueuedNumber(query.value(1), number) && numbers.contains(number))
                rows << query.value(0).toLongLong();
        }
        if (query.lastError().isValid())
            return query.lastError();
    }
    QSqlQuery query(db);
    if (QSqlError error =
            file.Prepare(query, StoreSchema::Of(StoreSchema::kUnsyncedWinnableGames, "DELETE FROM %1 WHERE rowid = ?"));
        error.isValid())
        return error;
    // The delete is prepared once and run for each row; a failure returns at once and leaves the
    // earlier deletes in place.
    for (const qint64 row : rows) {
        query.bindValue(0, row);
        if (QSqlError error = file.Exec(query); error.isValid())
            return error;
    }
    return QSqlError();
}

QSqlError Empty(PrefsFileClass& file, QSqlDatabase& db, const QString& game)
{
    QSqlQuery query(db);
    // Only a null QString clears the whole table; an empty but non-null name deletes just the rows
    // named "".
    if (game.isNull())
        return file.Run(query, StoreSchema::Of(StoreSchema::kUnsyncedWinnableGames, "DELETE FROM %1"));
    return file.Run(query, StoreSchema::Of(StoreSchema::kUnsyncedWinnableGames, "DELETE FROM %1 WHERE GameName = ?"),
                    {game});
}

QSqlError Read(PrefsFileClass& file, const QString& game, QList<qint32>& queue)
{
    std::set<qint32> numbers;
    const QSqlError error =
        file.ReadRows(StoreSchema::Of(StoreSchema::kUnsyncedWinnableGames, "SELECT Code1 FROM %1 WHERE GameName = ?"),
                      {game}, [&numbers](const QSqlQuery& query) {
                          qint32 number = 0;
                          if (DecodeQueuedNumber(query.value(0), number))
                              numbers.insert(number);
                      });
    // The std::set drops repeated numbers and sorts them ascending; queue is set from whatever the
    // callback collected, even when error is valid.
    queue = QList<qint32>(numbers.cbegin(), numbers.cend());
    return error;
}

} // namespace UnsyncedWinnableGamesTable

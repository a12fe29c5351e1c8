/*
 * Writes and reads one game's rows of the WinnableGames table, each statement run through the
 * PrefsFileClass (Run for writes, ReadRows for the read) with the table name put in by
 * StoreSchema::Of. WriteDeal turns one KeptWritesClass::Deal into one statement, or into two for
 * MarkThenAdd; DeleteAll, ClearWon and Read each act on all the rows of one game name.
 */
#include "store/WinnableGamesTable.h"

#include "store/PrefValues.h"
#include "store/PrefsFileClass.h"
#include "store/StoreSchema.h"

#include <QSqlQuery>

namespace WinnableGamesTable {

QSqlError WriteDeal(PrefsFileClass& file, QSqlDatabase& db, const QString& game, qint32 number,
                    KeptWritesClass::Deal deal)
{
    using Deal = KeptWritesClass::Deal;
    QSqlQuery query(db);
    switch (deal) {
    case Deal::AddUnwon:
        // A deal already listed keeps its row.
        return file.Run(query,
                        StoreSchema::Of(StoreSchema::kWinnableGames,
                                        "INSERT OR IGNORE INTO %1 (GameName, GameNumber, IsWon) VALUES (?, ?, 0)"),
                        {game, number});
    case Deal::AddWon:
        // A deal already listed keeps its row and is marked won.
        return file.Run(query,
                        StoreSchema::Of(StoreSchema::kWinnableGames,
                                        "INSERT INTO %1 (GameName, GameNumber, IsWon) VALUES (?, ?, 1) "
                                        "ON CONFLICT(GameName, GameNumber) DO UPDATE SET IsWon=1"),
                        {game, number});
    // A deal that is not listed stays unlisted: the UPDATE matches no row and reports no error.
    case Deal::MarkWon:
        return file.Run(query,
                        StoreSchema::Of(StoreSchema::kWinnableGames,
                                        "UPDATE OR IGNORE %1 SET IsWon=1 WHERE GameName = ? AND GameNumber = ?"),
                        {game, number});
    // The mark runs first, so a listed deal ends won and the insert that follows leaves its row
    // alone, while an unlisted deal is added unwon. A failed mark returns before the insert runs.
    case Deal::MarkThenAdd:
        if (QSqlError error = WriteDeal(file, db, game, number, Deal::MarkWon); error.isValid())
            return error;
        return WriteDeal(file, db, game, number, Deal::AddUnwon);
    }
    // A value none of the cases names writes nothing and reports no error.
    return QSqlError();
}

QSqlError DeleteAll(PrefsFileClass& file, QSqlDatabase& db, const QString& game)
{
    QSqlQuery query(db);
    return file.Run(query, StoreSchema::Of(StoreSchema::kWinnableGames, "DELETE FROM %1 WHERE GameName = ?"), {game});
}

QSqlError ClearWon(PrefsFileClass& file, QSqlDatabase& db, const QString& game)
{
    QSqlQuery query(db);
    // Only rows still won are touched; the others already hold 0.
    return file.Run(
        query, StoreSchema::Of(StoreSchema::kWinnableGames, "UPDATE %1 SET IsWon=0 WHERE GameName = ? AND IsWon=1"),
        {game});
}

QSqlError Read(PrefsFileClass& file, const QString& game, std::map<qint32, bool>& deals)
{
    // Cleared first, so the map never keeps deals of an earlier call.
    deals.clear();
    return file.ReadRows(
        StoreSchema::Of(StoreSchema::kWinnableGames, "SELECT GameNumber, IsWon FROM %1 WHERE GameName = ?"), {game},
        [&deals](const QSqlQuery& query) {
            qint32 number = 0;
            // A row whose number does not convert is skipped. A deal counts as won only when IsWon
            // reads as exactly 1, so a value that does not convert reads unwon; a number met twice
            // keeps the later row's state.
            if (PrefValues::ToInt32(query.value(0), number))
                deals[number] = PrefValues::ToInt32Or(query.value(1), 0) == 1;
        });
}

} // namespace WinnableGamesTable

#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

class PrefsFileClass;

// The UnsyncedWinnableGames table: the upload queue, one row a won random
// deal waiting to be sent, its number as Base64 of its decimal text
// (Code1). Each statement returns SQLite's failure, or no error.
namespace UnsyncedWinnableGamesTable {

// Queues the deal; one queued already (in this form) stays queued once.
QSqlError Queue(PrefsFileClass& file, QSqlDatabase& db, const QString& game, qint32 number);
// Deletes each queued row of these deals, whatever form its number takes.
QSqlError Dequeue(PrefsFileClass& file, QSqlDatabase& db, const QString& game, const QList<qint32>& numbers);
// Deletes the game's queue; every game's for a null game.
QSqlError Empty(PrefsFileClass& file, QSqlDatabase& db, const QString& game);
// The game's queued deals, each once, ascending (rows that hold no valid
// number are skipped).
QSqlError Read(PrefsFileClass& file, const QString& game, QList<qint32>& queue);

} // namespace UnsyncedWinnableGamesTable

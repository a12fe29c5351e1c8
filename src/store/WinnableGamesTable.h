#pragma once

#include "store/KeptWritesClass.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <map>

class PrefsFileClass;

// The WinnableGames table: a game's list of winnable deals, one row a deal
// number with whether it was won. Each statement returns SQLite's failure,
// or no error.
namespace WinnableGamesTable {

// What the run did to one deal (KeptWritesClass::Deal).
QSqlError WriteDeal(PrefsFileClass& file, QSqlDatabase& db, const QString& game, qint32 number,
                    KeptWritesClass::Deal deal);
// Deletes the game's whole list.
QSqlError DeleteAll(PrefsFileClass& file, QSqlDatabase& db, const QString& game);
// Marks every won deal of the game unwon.
QSqlError ClearWon(PrefsFileClass& file, QSqlDatabase& db, const QString& game);
// The game's list, deal number to won (rows that hold no valid number are
// skipped).
QSqlError Read(PrefsFileClass& file, const QString& game, std::map<qint32, bool>& deals);

} // namespace WinnableGamesTable

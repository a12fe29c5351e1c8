#pragma once

#include <map>

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

class PrefsFileClass;

// The CardSizes table: one row a game, its card size code and the
// Timestamp of its last write. Each statement returns SQLite's failure, or
// no error.
namespace CardSizesTable {

QSqlError Write(PrefsFileClass& file, QSqlDatabase& db, const QString& game, qint32 size);
// The game's stored code as it reads (0 when it has no row or holds no
// number).
QSqlError Read(PrefsFileClass& file, const QString& game, qint32& size);
// Every game's stored code as it reads.
QSqlError ReadAll(PrefsFileClass& file, std::map<QString, qint32>& sizes);

} // namespace CardSizesTable

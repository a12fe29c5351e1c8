#pragma once

#include <map>

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>

class PrefsFileClass;

// The Prefs table: one row a key, its value in one text form
// (PrefValues::TextForm) and the Timestamp of its last write. Each
// statement returns SQLite's failure, or no error.
namespace PrefsTable {

// Stores text under key, inserting or updating its row.
QSqlError Write(PrefsFileClass& file, QSqlDatabase& db, const QString& key, const QString& text, const QString& now);
// Deletes the rows of every key that begins with prefix.
QSqlError DeleteWithPrefix(PrefsFileClass& file, QSqlDatabase& db, const QString& prefix);
// The key's stored value; an invalid QVariant when it has no row (or holds
// NULL).
QSqlError Read(PrefsFileClass& file, const QString& key, QVariant& value);
// Every key's stored value (rows that hold NULL are left out).
QSqlError ReadAll(PrefsFileClass& file, std::map<QString, QVariant>& values);

} // namespace PrefsTable

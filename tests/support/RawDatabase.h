#pragma once

// A plain SQLite connection of a test's own to a database file, beside the
// store's: to look at what the program wrote, to tamper with it, or to play
// another program that holds the file. Each one has a connection name of
// its own; it may be made and used on any one thread. A statement that
// fails, or a file that does not open, fails the test with SQLite's text.
//
//     RawDatabase raw(path);
//     raw.Exec("DELETE FROM Prefs WHERE PrefName = ?", {name});
//     EXPECT_EQ(raw.Value("SELECT COUNT(*) FROM SaveGame").toInt(), 1);

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class RawDatabase
{
public:
    // connectOptions as the Qt SQLite driver takes them
    // ("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000").
    explicit RawDatabase(const QString& path, const QString& connectOptions = QString());
    ~RawDatabase();
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    bool Opened() const;
    QSqlDatabase Db() const;

    // Runs a statement with its values bound in order; true when it ran.
    bool Exec(const QString& sql, const QVariantList& values = {});
    // Every row of a query, each as its column values.
    QList<QVariantList> Rows(const QString& sql, const QVariantList& values = {});
    // The first column of the first row; invalid when there is none.
    QVariant Value(const QString& sql, const QVariantList& values = {});

private:
    QString mName;
};

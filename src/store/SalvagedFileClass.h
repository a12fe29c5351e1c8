#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>

// What can still be read of a preferences file that SQLite refuses whole: one
// cut short (a copy interrupted on its way) says in its header that it is
// longer than it is, and a table whose first page is gone makes SQLite refuse
// the file's whole schema. This class reads the file's pages itself, after
// SQLite's documented file format: the header, the list of tables on page 1
// (sqlite_master), and each table's b-tree, its records and their overflow
// pages.
//
// The file is read once, never more than its size; pages past its end are
// absent. A page that is absent, of another kind than a table's, or met a
// second time (a loop), a cell that does not fit its page, a record that
// does not hold together and an overflow chain that breaks off each lose
// only what hangs on them: every row that decodes whole is kept.
//
// Tables are the program's own: plain rowid tables, their columns in the
// order of their CREATE TABLE statement. A record shorter than its table
// (written before a column was added) reads NULL in the columns it lacks.
class SalvagedFileClass
{
public:
    // Reads the file at filePath (a missing or unreadable file is no
    // database).
    explicit SalvagedFileClass(const QString& filePath);
    // The same from a file's bytes.
    static SalvagedFileClass FromBytes(const QByteArray& bytes);

    // True when the file at filePath holds less than SQLite would read it
    // as: it ends inside a page (SQLite would read the rest of the page as
    // zeros, and a file of one byte as an empty database), or before the
    // last page its header counts. Such a file is only read by this class.
    // An empty file is not cut short (SQLite makes it a new database), nor
    // one with a journal beside it (SQLite plays the journal back first).
    static bool IsCutShort(const QString& filePath);

    // True when the bytes start with SQLite's header and hold the whole first
    // page, as the first page of a table b-tree: the list of tables can be
    // read. A file cut inside its first page is no database.
    bool IsDatabase() const { return mDatabase; }

    // The names of the tables the file lists, in its order.
    QStringList Tables() const { return mTableNames; }

    // The rows of the table that could be read, in the order of their ids,
    // each as the values of the columns asked for: an integer as qint64, a
    // real as double, text as QString, a blob as QByteArray, NULL as an
    // invalid QVariant. "rowid" is the row's id (unless the table has a
    // column of that name); a column the table does not have reads NULL.
    // Nothing for a table the file does not list.
    QList<QVariantList> Rows(const QString& table, const QStringList& columns) const;

private:
    SalvagedFileClass() = default;

    struct Table
    {
        std::uint32_t mRoot = 0;
        QStringList mColumns;
    };

    void Read();
    bool Present(std::uint32_t page) const;
    const unsigned char* Page(std::uint32_t page) const;
    // Calls row for every cell of the table b-tree whose root is root that
    // can be read, with its row id and whole payload.
    void Walk(std::uint32_t root, const std::function<void(qint64, const QByteArray&)>& row) const;
    // The leaf cell at offset of the page: false when it does not fit the
    // page or its overflow chain breaks off.
    bool LeafCell(const unsigned char* page, int offset, qint64& rowId, QByteArray& payload) const;
    // The values of a record; false when it does not hold together.
    bool Record(const QByteArray& payload, QVariantList& values) const;
    QVariant Text(const unsigned char* bytes, qint64 size) const;

    QByteArray mBytes;
    int mPageSize = 0;
    int mUsable = 0;         // the page size less the bytes reserved at each page's end
    std::uint32_t mPages = 0; // whole pages present
    std::uint32_t mEncoding = 1; // 1 UTF-8, 2 UTF-16le, 3 UTF-16be
    bool mDatabase = false;
    QHash<QString, Table> mTables; // by name in lower case
    QStringList mTableNames;
};

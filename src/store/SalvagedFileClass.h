#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <vector>

// What can still be read of a preferences file that SQLite refuses whole: one
// cut short (a copy interrupted on its way) says in its header that it is
// longer than it is, and a table whose first page is gone makes SQLite refuse
// the file's whole schema. This class reads the file's pages itself, after
// SQLite's documented file format: the header, the list of tables on page 1
// (sqlite_master), and each table's b-tree, its records and their overflow
// pages.
//
// The file is read once, never more than its size and never more than
// 256 MiB (a preferences file is a few hundred KiB); pages past either are
// absent, and of a last page cut inside only what lies whole in the bytes
// there is read. A page that is absent, of another kind than a table's, or met a
// second time (a loop), a cell that does not fit its page, a record that
// does not hold together and an overflow chain that breaks off each lose
// only what hangs on them: every row that decodes whole is kept.
//
// A hostile file costs no more than its size. In a sound file every page
// belongs to one table (its b-tree or the overflow chain of one of its
// cells) and no two cells of a page share a byte; so here a page belongs to
// the first walk that reaches it (the list of tables', then each table's in
// the list's order: of two tables rooted on one page, the second reads
// nothing), and is taken once in a read of that table; a cell that shares
// bytes with one before it on its page (many pointers naming one cell) is
// none. A read of every table thus copies at most the file's size out of
// its pages, and a row goes to the caller as soon as it is read.
//
// SQLite's own recover extension would do this, but it needs the page
// table of SQLITE_ENABLE_DBPAGE_VTAB, which Debian's SQLite is built
// without; a copy of SQLite built in for it would put a second SQLite
// beside the one Qt's driver links, and two SQLites in one process undo
// each other's locks on a file (POSIX locks belong to the process).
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

    // True when the list of tables read whole: every table the file lists
    // is in Tables().
    bool ListWhole() const { return mListWhole; }

    // What a read of a table went through: the pages it took (of the
    // table's b-tree and of its overflow chains), the leaf cells it decoded
    // and the bytes of their records it copied out of the pages; and how
    // much it had to pass over (a page absent or of the wrong kind, a cell
    // that does not fit, a record that does not hold together, a chain that
    // breaks off): none in a read of a sound table.
    struct ReadTally
    {
        qint64 pages = 0;
        qint64 cells = 0;
        qint64 bytesCopied = 0;
        qint64 passedOver = 0;
    };

    // Calls row with each row of the table that can be read, as it is read,
    // in the order of their ids: the values of the columns asked for, an
    // integer as qint64, a real as double, text as QString, a blob as
    // QByteArray, NULL as an invalid QVariant. "rowid" is the row's id
    // (unless the table has a column of that name); a column the table does
    // not have reads NULL. Nothing for a table the file does not list.
    ReadTally ForEachRow(const QString& table, const QStringList& columns,
                         const std::function<void(const QVariantList&)>& row) const;

private:
    SalvagedFileClass() = default;

    struct Table
    {
        std::uint32_t mRoot = 0;
        QStringList mColumns;
    };

    // A leaf cell: its row id, its record's size, where the record starts
    // on the page, how much of it is there and the first page of the rest
    // (0 when all of it is there).
    struct Cell
    {
        qint64 rowId = 0;
        qint64 size = 0;
        int at = 0;
        qint64 local = 0;
        std::uint32_t overflow = 0;
    };

    // Whether a walk may take a page (a present one), and takes it.
    using Take = std::function<bool(std::uint32_t)>;

    void Read();
    // Whether any of the page is there.
    bool Present(std::uint32_t page) const;
    const unsigned char* Page(std::uint32_t page) const;
    // How many of the page's usable bytes are there: mUsable, or fewer on a
    // last page cut inside.
    int Limit(std::uint32_t page) const;
    // Calls cell for every leaf cell of the table b-tree whose root is root
    // that fits its page and shares no byte with a cell before it there,
    // going only to the pages take gives.
    void Walk(std::uint32_t root, const Take& take, ReadTally& tally,
              const std::function<void(const unsigned char*, const Cell&)>& cell) const;
    // The leaf cell at offset of the page; the offset just past it, or -1
    // when it does not lie whole in the page's first limit bytes.
    int LeafCell(const unsigned char* page, int offset, int limit, Cell& cell) const;
    // Follows the cell's overflow chain through the pages take gives, and
    // copies its record into payload unless that is null; false when the
    // chain breaks off.
    bool Payload(const unsigned char* page, const Cell& cell, const Take& take, ReadTally& tally,
                 QByteArray* payload) const;
    // The first count values of a record; false when it does not hold
    // together (in any of its values).
    bool Record(const QByteArray& payload, int count, QVariantList& values) const;
    QVariant Text(const unsigned char* bytes, qint64 size) const;

    QByteArray mBytes;
    int mPageSize = 0;
    int mUsable = 0;             // the page size less the bytes reserved at each page's end
    std::uint32_t mPages = 0;    // pages present, the last perhaps cut inside
    std::uint32_t mEncoding = 1; // 1 UTF-8, 2 UTF-16le, 3 UTF-16be
    bool mDatabase = false;
    bool mListWhole = false;
    QList<Table> mTables;            // in the file's order
    QHash<QString, int> mTableIndex; // by name in lower case
    QStringList mTableNames;
    // Which walk each page belongs to, by number: none (0), the list of
    // tables (1), or the table of index n in mTables (n + 2).
    std::vector<std::uint32_t> mOwner;
};

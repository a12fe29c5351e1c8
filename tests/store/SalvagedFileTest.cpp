// The page reader of files SQLite refuses: every value SQLite stores comes
// back as SQLite reads it, whatever the page size, the bytes reserved at
// each page's end and the text encoding; a file without its whole first page
// is no database and reads nothing; a damaged page, cell or overflow chain
// loses only the rows that hang on it, and a loop ends. A hostile file (many
// pointers to one cell with a long overflow chain, a child named many times,
// tables rooted on one page, random damage) costs no more than its size:
// each cell is decoded once, each page taken once, and the rows it really
// holds come out whole.

#include "HostileFile.h"
#include "StoreTestSupport.h"

#include "store/SalvagedFileClass.h"

#include <QCryptographicHash>
#include <QSqlDriver>
#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace SalvagedFileTest {

using namespace StoreTest;

// A value as a comparable text: its kind and what it holds.
std::string Described(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return "NULL";
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return "integer " + std::to_string(value.toLongLong());
    case QMetaType::Double:
        return "real " + QString::number(value.toDouble(), 'g', 17).toStdString();
    case QMetaType::QString:
        return "text " + value.toString().toStdString();
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return "blob " + std::to_string(bytes.size()) + " "
               + QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().toStdString();
    }
    default:
        return std::string("other ") + value.typeName();
    }
}

std::vector<std::string> Described(const QList<QVariantList>& rows)
{
    std::vector<std::string> described;
    for (const QVariantList& row : rows) {
        std::string line;
        for (const QVariant& value : row)
            line += Described(value) + " | ";
        described.push_back(line);
    }
    return described;
}

// What SQLite reads of the table, ordered by row id.
std::vector<std::string> SQLiteRows(const QString& path, const QString& table, const QString& columns)
{
    RawDatabase raw(path, QStringLiteral("QSQLITE_OPEN_READONLY"));
    return Described(raw.Rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columns, table)));
}

// Every row the reader gives of the table, in its order; what the read went
// through, where asked.
QList<QVariantList> RowsOf(const SalvagedFileClass& file, const QString& table, const QStringList& columns,
                           SalvagedFileClass::ReadTally* tally = nullptr)
{
    QList<QVariantList> rows;
    const SalvagedFileClass::ReadTally read =
        file.ForEachRow(table, columns, [&rows](const QVariantList& row) { rows << row; });
    if (tally)
        *tally = read;
    return rows;
}

std::vector<std::string> SalvagedRows(const SalvagedFileClass& file, const QString& table, const QString& columns,
                                      SalvagedFileClass::ReadTally* tally = nullptr)
{
    return Described(RowsOf(file, table, columns.split(QStringLiteral(", ")), tally));
}

// ---- values ---------------------------------------------------------------------

struct Layout
{
    int pageSize;
    int reserved; // bytes at the end of each page
    const char* encoding;
};

void PrintTo(const Layout& layout, std::ostream* out)
{
    *out << layout.pageSize << "-byte pages, " << layout.reserved << " reserved, " << layout.encoding;
}

// A file of this layout with a table of every kind of value SQLite stores:
// integers of each width, reals, text, blobs short and long (over overflow
// chains), NULL, rows with ids far apart, and rows written before a column
// was added.
void MakeMixedFile(const QString& path, const Layout& layout)
{
    RawDatabase raw(path);
    raw.Exec(QStringLiteral("PRAGMA page_size=%1").arg(layout.pageSize));
    raw.Exec(QStringLiteral("PRAGMA encoding='%1'").arg(QLatin1String(layout.encoding)));
    if (layout.reserved > 0) {
        const QVariant handle = raw.Db().driver()->handle();
        ASSERT_STREQ(handle.typeName(), "sqlite3*");
        int reserved = layout.reserved;
        ASSERT_EQ(sqlite3_file_control(*static_cast<sqlite3* const*>(handle.constData()), "main",
                                       SQLITE_FCNTL_RESERVE_BYTES, &reserved),
                  SQLITE_OK);
    }
    raw.Exec(QStringLiteral("CREATE TABLE Mixed (Name TEXT, Value, Data BLOB)"));
    raw.Exec(QStringLiteral("BEGIN"));
    // clang-format off
    const QVariantList values = {
        QVariant(),
        0, 1, -1, 2, 127, 128, -128, -129, 255, 256, 32767, 32768, -32769, 8388607, 8388608, -8388609,
        qint64(2147483647), qint64(2147483648), qint64(-2147483649), qint64(140737488355327),
        qint64(140737488355328), qint64(-140737488355329), std::numeric_limits<qint64>::max(),
        std::numeric_limits<qint64>::min(),
        0.5, -2.25, 1e300, -1e-300, 3.141592653589793,
        QString(), QStringLiteral("Spider"), QStringLiteral("Ünïcödé ♠♥♦♣ 札"),
        QString(3000, QLatin1Char('k')), QStringLiteral("long ♣ ").repeated(3000),
    };
    // clang-format on
    for (int i = 0; i < values.size(); ++i)
        raw.Exec(QStringLiteral("INSERT INTO Mixed (Name, Value) VALUES (?, ?)"),
                 {QStringLiteral("value %1").arg(i), values[i]});
    for (const int size : {1, 100, 600, 5000, 70000}) {
        QByteArray blob;
        for (int i = 0; i < size; ++i)
            blob += char((i * 37 + size) & 0xFF);
        raw.Exec(QStringLiteral("INSERT INTO Mixed (Name, Data) VALUES (?, ?)"), {QStringLiteral("blob"), blob});
    }
    raw.Exec(QStringLiteral("INSERT INTO Mixed (Name, Value, Data) VALUES ('empty blob', x'', zeroblob(0))"));
    // Enough rows for the table to spread over pages of pages.
    for (int i = 0; i < 300; ++i)
        raw.Exec(QStringLiteral("INSERT INTO Mixed (Name, Value, Data) VALUES (?, ?, ?)"),
                 {QStringLiteral("row %1").arg(i), i * 7919, QByteArray(40, char(i))});
    raw.Exec(QStringLiteral("INSERT INTO Mixed (rowid, Name) VALUES (-5, 'a negative row id')"));
    raw.Exec(QStringLiteral("INSERT INTO Mixed (rowid, Name) VALUES (1099511627776, 'a far row id')"));
    raw.Exec(QStringLiteral("COMMIT"));
    raw.Exec(QStringLiteral("ALTER TABLE Mixed ADD COLUMN Later TEXT"));
    raw.Exec(QStringLiteral("INSERT INTO Mixed (Name, Later) VALUES ('after', 'the added column')"));
}

class SalvagedFileValues : public ::testing::TestWithParam<Layout>
{};

TEST_P(SalvagedFileValues, EveryValueComesBackAsSQLiteReadsIt)
{
    const Layout& layout = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mixed.db"));
    MakeMixedFile(path, layout);
    const QByteArray bytes = ReadAll(path);
    ASSERT_EQ(qFromBigEndian<quint16>(bytes.constData() + 16), layout.pageSize == 65536 ? 1 : layout.pageSize);
    ASSERT_EQ(int(quint8(bytes[20])), layout.reserved);
    ASSERT_GT(bytes.size() / layout.pageSize, 2) << "the table should spread over pages";

    const SalvagedFileClass file(path);
    EXPECT_FALSE(SalvagedFileClass::IsCutShort(path));
    ASSERT_TRUE(file.IsDatabase());
    EXPECT_EQ(file.Tables(), QStringList{QStringLiteral("Mixed")});
    const QString columns = QStringLiteral("rowid, Name, Value, Data, Later");
    const std::vector<std::string> expected = SQLiteRows(path, QStringLiteral("Mixed"), columns);
    ASSERT_EQ(expected.size(), 35u + 5u + 1u + 300u + 3u);
    EXPECT_EQ(SalvagedRows(file, QStringLiteral("Mixed"), columns), expected);
    // Names as SQL takes them, in any case; a column the table lacks is NULL.
    EXPECT_EQ(SalvagedRows(file, QStringLiteral("mixed"), QStringLiteral("ROWID, name, VALUE, data, later")), expected);
    EXPECT_EQ(SalvagedRows(file, QStringLiteral("Mixed"), QStringLiteral("rowid, Missing")),
              SQLiteRows(path, QStringLiteral("Mixed"), QStringLiteral("rowid, NULL")));
    EXPECT_TRUE(RowsOf(file, QStringLiteral("Absent"), {QStringLiteral("rowid")}).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, SalvagedFileValues,
                         ::testing::Values(Layout{512, 0, "UTF-8"}, Layout{512, 32, "UTF-16le"},
                                           Layout{1024, 0, "UTF-16be"}, Layout{4096, 0, "UTF-8"},
                                           Layout{4096, 255, "UTF-8"}, Layout{65536, 0, "UTF-8"},
                                           Layout{65536, 16, "UTF-16le"}),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                             std::string encoding = info.param.encoding;
                             encoding.erase(std::remove(encoding.begin(), encoding.end(), '-'), encoding.end());
                             return "Pages" + std::to_string(info.param.pageSize) + "Reserved"
                                    + std::to_string(info.param.reserved) + encoding;
                         });

// ---- files without their whole first page -----------------------------------------

TEST(SalvagedFile, AFileWithoutItsWholeFirstPageIsNoDatabaseAndReadsNothing)
{
    QTemporaryDir dir;
    const QString made = dir.filePath(QStringLiteral("made.prefs"));
    MakeStoredFile(made, 400, true);
    const QByteArray whole = ReadAll(made);
    const int page = qFromBigEndian<quint16>(whole.constData() + 16);
    ASSERT_EQ(page, 4096);
    QByteArray noPageSize = whole;
    noPageSize[16] = 0x03; // 768: no power of two
    noPageSize[17] = 0x00;
    QByteArray tooMuchReserved = whole;
    tooMuchReserved[16] = 0x02; // 512-byte pages less 40 bytes: too few to use
    tooMuchReserved[17] = 0x00;
    tooMuchReserved[20] = 40;
    QByteArray overwritten = whole;
    for (int i = 100; i < page; ++i)
        overwritten[i] = char(0xA5 ^ i);

    const struct Case
    {
        const char* what;
        QByteArray bytes;
        bool cutShort; // SQLite would read it as more than it holds
    } cases[] = {
        {"nothing at all", QByteArray(), false},
        {"one byte", whole.left(1), true},
        {"part of the header", whole.left(50), true},
        {"the header alone", whole.left(100), true},
        {"the header and one byte more", whole.left(101), true},
        {"half the first page", whole.left(page / 2), true},
        {"the first page less one byte", whole.left(page - 1), true},
        {"no SQLite header", QByteArray("These are not the preferences.\n").repeated(400), false},
        {"a page size that is none", noPageSize, false},
        {"too many bytes reserved at each page's end", tooMuchReserved, false},
        {"the first page overwritten", overwritten, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("cut.prefs"));
        WriteAll(path, c.bytes);
        EXPECT_EQ(SalvagedFileClass::IsCutShort(path), c.cutShort);
        for (const SalvagedFileClass& file : {SalvagedFileClass(path), SalvagedFileClass::FromBytes(c.bytes)}) {
            EXPECT_FALSE(file.IsDatabase());
            EXPECT_TRUE(file.Tables().isEmpty());
            EXPECT_TRUE(RowsOf(file, QStringLiteral("Prefs"), {QStringLiteral("PrefName")}).isEmpty());
        }
    }
    EXPECT_FALSE(SalvagedFileClass(dir.filePath(QStringLiteral("missing.prefs"))).IsDatabase());

    // The first page alone lists every table, and every table is gone.
    const SalvagedFileClass first = SalvagedFileClass::FromBytes(whole.left(page));
    EXPECT_TRUE(first.IsDatabase());
    EXPECT_EQ(first.Tables(), (QStringList{"Version", "Stats", "Prefs", "SaveGame", "CardSizes",
                                           "UnsyncedWinnableGames", "WinnableGames"}));
    for (const QString& table : first.Tables())
        EXPECT_TRUE(RowsOf(first, table, {QStringLiteral("rowid")}).isEmpty()) << table.toStdString();
    // Cut inside a later page, or at its end while the header counts more.
    for (const qsizetype cut : {qsizetype(page) * 2 + 1, qsizetype(page) * 2, whole.size() - 1}) {
        WriteAll(dir.filePath(QStringLiteral("cut.prefs")), whole.left(cut));
        EXPECT_TRUE(SalvagedFileClass::IsCutShort(dir.filePath(QStringLiteral("cut.prefs")))) << cut;
    }
    EXPECT_FALSE(SalvagedFileClass::IsCutShort(made));
}

// ---- damaged pages -------------------------------------------------------------

// The program's tables, with the columns read of each.
const QList<std::pair<QString, QString>> kTables = {
    {"Prefs", "rowid, PrefName, Timestamp, PrefValue"},
    {"Stats", "rowid, GameName, Timestamp, TotalGameTime, Score, Total, Wins, MostWinMoves"},
    {"SaveGame", "rowid, GameName, Timestamp, GameData, GameNumber, IsWinnable"},
    {"CardSizes", "rowid, GameName, Timestamp, CardSize"},
    {"UnsyncedWinnableGames", "rowid, GameName, Code1, Code2"},
    {"WinnableGames", "rowid, GameName, GameNumber, IsWon"},
};

quint32 PageNumberAt(const QByteArray& bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

void SetPageNumberAt(QByteArray& bytes, qsizetype at, quint32 number)
{
    qToBigEndian<quint32>(number, bytes.data() + at);
}

TEST(SalvagedFile, ADamagedPageCellOrChainLosesOnlyTheRowsThatHangOnIt)
{
    const LongPlayedFile played;
    const QString& made = played.path;
    const QByteArray& whole = played.bytes;
    const PageLayout& layout = played.layout;
    const qsizetype page = layout.pageSize;

    // Where things are: the long saved game's first overflow page, the
    // deals' root and its first and last child (leaves), and the cells of
    // each.
    qsizetype overflow = 0;
    quint32 firstChild = 0;
    quint32 lastChild = 0;
    int firstCells = 0;
    int lastCells = 0;
    {
        RawDatabase raw(made, QStringLiteral("QSQLITE_OPEN_READONLY"));
        overflow = raw.Value(QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'SaveGame' AND pagetype = "
                                            "'overflow' ORDER BY path LIMIT 1"))
                       .toInt();
        ASSERT_EQ(raw.Value(QStringLiteral("SELECT COUNT(*) FROM dbstat WHERE name = 'SaveGame' AND pagetype = "
                                           "'overflow'"))
                      .toInt(),
                  4);
        const QList<QVariantList> children = raw.Rows(
            QStringLiteral("SELECT pageno, ncell, pagetype FROM dbstat WHERE name = 'WinnableGames' AND path LIKE "
                           "'/___/' ORDER BY path"));
        ASSERT_GE(children.size(), 3);
        for (const QVariantList& child : children)
            ASSERT_EQ(child[2].toString(), QStringLiteral("leaf"));
        firstChild = children.front()[0].toUInt();
        firstCells = children.front()[1].toInt();
        lastChild = children.back()[0].toUInt();
        lastCells = children.back()[1].toInt();
    }
    ASSERT_GT(overflow, 0);
    const qsizetype deals = (layout.root.value("WinnableGames") - 1) * page;
    ASSERT_EQ(quint8(whole[deals]), 0x05) << "the deals' root should point to its leaves";
    ASSERT_EQ(PageNumberAt(whole, deals + 8), lastChild);
    const qsizetype firstCell = deals + qFromBigEndian<quint16>(whole.constData() + deals + 12);
    ASSERT_EQ(PageNumberAt(whole, firstCell), firstChild);
    const qsizetype firstLeaf = (firstChild - 1) * page;
    const quint32 beyond = quint32(whole.size() / page) + 1000;

    const struct Case
    {
        const char* what;
        std::function<void(QByteArray&)> spoil;
        const char* table; // the table that loses rows
        int lost;          // how many; -1: all of them
    } cases[] = {
        {"a table's root past the end",
         [&](QByteArray& bytes) {
             // The card sizes' entry in the list of tables, as the file
             // holds its root page: one byte, right after its name.
             const qsizetype name = bytes.indexOf("CardSizesCardSizes");
             ASSERT_GT(name, 0);
             ASSERT_LT(name, page);
             ASSERT_EQ(quint8(bytes[name + 18]), layout.root.value("CardSizes"));
             bytes[name + 18] = char(200);
         },
         "CardSizes", -1},
        {"an overflow chain that ends early",
         [&](QByteArray& bytes) { SetPageNumberAt(bytes, (overflow - 1) * page, 0); }, "SaveGame", 1},
        {"an overflow page that points to itself",
         [&](QByteArray& bytes) { SetPageNumberAt(bytes, (overflow - 1) * page, quint32(overflow)); }, "SaveGame", 1},
        {"an overflow page past the end",
         [&](QByteArray& bytes) { SetPageNumberAt(bytes, (overflow - 1) * page, beyond); }, "SaveGame", 1},
        {"an overflow chain cut short with the file", [&](QByteArray& bytes) { bytes.truncate(overflow * page); },
         "SaveGame", 1},
        {"a table page that points to itself",
         [&](QByteArray& bytes) { SetPageNumberAt(bytes, deals + 8, layout.root.value("WinnableGames")); },
         "WinnableGames", lastCells},
        {"a child that is the list of tables", [&](QByteArray& bytes) { SetPageNumberAt(bytes, firstCell, 1); },
         "WinnableGames", firstCells},
        {"a child past the end", [&](QByteArray& bytes) { SetPageNumberAt(bytes, firstCell, beyond); }, "WinnableGames",
         firstCells},
        {"a page of another kind", [&](QByteArray& bytes) { bytes[firstLeaf] = char(0x0A); }, "WinnableGames",
         firstCells},
        {"a cell off its page",
         [&](QByteArray& bytes) { qToBigEndian<quint16>(quint16(0xFFF0), bytes.data() + firstLeaf + 8); },
         "WinnableGames", 1},
        {"a record whose header runs past it",
         [&](QByteArray& bytes) {
             // The first cell of the leaf: its payload size, row id, then the
             // record's header size (all one byte long here).
             const qsizetype cell = firstLeaf + qFromBigEndian<quint16>(bytes.constData() + firstLeaf + 8);
             ASSERT_LT(quint8(bytes[cell]), 0x80);
             bytes[cell + 2] = char(0x7F);
         },
         "WinnableGames", 1},
    };
    QMap<QString, std::vector<std::string>> originals;
    for (const auto& [table, columns] : kTables)
        originals.insert(table, SQLiteRows(made, table, columns));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = whole;
        c.spoil(bytes);
        if (::testing::Test::HasFatalFailure())
            return;
        const SalvagedFileClass file = SalvagedFileClass::FromBytes(bytes);
        ASSERT_TRUE(file.IsDatabase());
        for (const auto& [table, columns] : kTables) {
            SCOPED_TRACE(table.toStdString());
            const std::vector<std::string>& original = originals[table];
            const std::vector<std::string> read = SalvagedRows(file, table, columns);
            if (table == QLatin1String(c.table)) {
                EXPECT_EQ(read.size(), c.lost < 0 ? 0 : original.size() - std::size_t(c.lost));
            } else if (layout.lastPage.value(table) <= bytes.size() / page) {
                EXPECT_EQ(read, original);
            }
            // What is read is as the file held it, in order (of a table
            // whose pages the file lost with its end, whatever they held).
            std::size_t at = 0;
            for (const std::string& row : read) {
                while (at < original.size() && original[at] != row)
                    ++at;
                EXPECT_LT(at, original.size()) << row;
            }
        }
    }
}

// A copy interrupted on its way ends anywhere, not on a page boundary: of
// the page cut inside, every cell that lies whole in the bytes that are
// there is read, as the file holds it, and only the cells cut are passed
// over.
TEST(SalvagedFile, APageCutInsideKeepsEveryCellThatLiesWholeInWhatIsLeft)
{
    const LongPlayedFile played;
    const QString& made = played.path;
    const QByteArray& whole = played.bytes;
    const PageLayout& layout = played.layout;
    const int page = layout.pageSize;
    const int prefs = layout.root.value("Prefs");
    ASSERT_EQ(layout.lastPage.value("Prefs"), prefs) << "the preferences should fill one page";
    const QString columns = QStringLiteral("rowid, PrefName, Timestamp, PrefValue");
    const std::vector<std::string> original = SQLiteRows(made, QStringLiteral("Prefs"), columns);
    ASSERT_EQ(original.size(), 30u);

    QList<int> readCounts;
    for (const int cutOff : {0, 1, 196, 700, 1500, 2500, page - 200, page - 20}) {
        SCOPED_TRACE(testing::Message() << cutOff << " bytes cut off the preferences' page");
        const int limit = page - cutOff;
        const SalvagedFileClass file = SalvagedFileClass::FromBytes(whole.left(qsizetype(prefs - 1) * page + limit));
        ASSERT_TRUE(file.IsDatabase());
        SalvagedFileClass::ReadTally tally;
        const QList<QVariantList> rows =
            RowsOf(file, QStringLiteral("Prefs"), columns.split(QStringLiteral(", ")), &tally);
        const QSet<qint64> expected = CellsWholeIn(whole, page, prefs, limit);
        QSet<qint64> read;
        for (const QVariantList& row : rows)
            read.insert(row[0].toLongLong());
        EXPECT_EQ(read, expected);
        EXPECT_EQ(tally.passedOver > 0, expected.size() < 30);
        // As the file holds them.
        for (const std::string& row : Described(rows))
            EXPECT_NE(std::find(original.begin(), original.end(), row), original.end()) << row;
        readCounts << int(rows.size());
    }
    // Some cuts keep all, some a part, some nothing.
    EXPECT_EQ(readCounts.first(), 30);
    EXPECT_TRUE(std::any_of(readCounts.begin(), readCounts.end(), [](int n) { return n > 0 && n < 30; }));
    EXPECT_EQ(readCounts.last(), 0);
}

// ---- hostile files -------------------------------------------------------------

// What SQLite says each table of a sound file has: its pages (of its b-tree
// and its overflow chains) and the bytes of its records.
struct TableSize
{
    qint64 pages = 0;
    qint64 bytes = 0;
};

TableSize SizeOf(const QString& path, const QString& table)
{
    RawDatabase raw(path, QStringLiteral("QSQLITE_OPEN_READONLY"));
    const QList<QVariantList> rows =
        raw.Rows(QStringLiteral("SELECT COUNT(*), TOTAL(payload) FROM dbstat WHERE name = ?"), {table});
    if (rows.isEmpty())
        return {};
    return {rows[0][0].toLongLong(), qint64(rows[0][1].toDouble())};
}

// What a read of every table went through, in all.
SalvagedFileClass::ReadTally ReadEveryTable(const SalvagedFileClass& file)
{
    SalvagedFileClass::ReadTally all;
    for (const auto& [table, columns] : kTables) {
        const SalvagedFileClass::ReadTally tally =
            file.ForEachRow(table, columns.split(QStringLiteral(", ")), [](const QVariantList&) {});
        all.pages += tally.pages;
        all.cells += tally.cells;
        all.bytesCopied += tally.bytesCopied;
    }
    return all;
}

class HostileFileRead : public ::testing::TestWithParam<int>
{};

TEST_P(HostileFileRead, EachCellAndPageIsReadOnceAndTheRowsAreTheSoundFiles)
{
    QTemporaryDir dir;
    const QString sound = dir.filePath(QStringLiteral("sound.prefs"));
    const QString hostile = dir.filePath(QStringLiteral("hostile.prefs"));
    const HostileFile made = MakeHostileFile(sound, hostile, GetParam());
    ASSERT_TRUE(made.error.isEmpty()) << made.error.toStdString();
    // As many pointers as the pages have room for.
    ASSERT_GT(made.pointers, 1500);
    ASSERT_GT(made.children, 1500);
    ASSERT_TRUE(SalvagedFileClass::IsCutShort(hostile));

    const SalvagedFileClass file(hostile);
    ASSERT_TRUE(file.IsDatabase());
    qint64 copied = 0;
    for (const auto& [table, columns] : kTables) {
        SCOPED_TRACE(table.toStdString());
        const std::vector<std::string> expected = SQLiteRows(sound, table, columns);
        const TableSize size = SizeOf(sound, table);
        SalvagedFileClass::ReadTally tally;
        EXPECT_EQ(SalvagedRows(file, table, columns, &tally), expected);
        // Each cell decoded once, each page taken once, each byte of a
        // record copied once: the cell of the long game once, not for each
        // pointer; the deals' first child once, not for each time it is
        // named.
        EXPECT_EQ(tally.cells, qint64(expected.size()));
        EXPECT_EQ(tally.pages, size.pages);
        EXPECT_EQ(tally.bytesCopied, size.bytes);
        copied += tally.bytesCopied;
    }
    EXPECT_GT(copied, kHostileGameSize);
    EXPECT_LE(copied, made.bytes.size());
}

INSTANTIATE_TEST_SUITE_P(PageSizes, HostileFileRead, ::testing::Values(4096, 65536),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Pages" + std::to_string(info.param);
                         });

// No sound file has a page in two tables, an overflow page in two chains or
// two cells that share a byte: of a hostile one, what comes second reads
// nothing, and the rows read are the sound file's.
TEST(SalvagedFile, WhatSharesPagesOrBytesWithWhatCameBeforeReadsNothing)
{
    QTemporaryDir dir;
    const QString sound = dir.filePath(QStringLiteral("sound.prefs"));
    const QString hostile = dir.filePath(QStringLiteral("hostile.prefs"));
    const HostileFile made = MakeHostileFile(sound, hostile, 4096);
    ASSERT_TRUE(made.error.isEmpty()) << made.error.toStdString();
    const qsizetype page = made.pageSize;
    const qsizetype savedGames = qsizetype(made.savedGames - 1) * page;
    const PageLayout layout = LayoutOf(sound);
    ASSERT_LT(made.savedGames, 128u);

    // The root page of a table, as the list of tables holds it: one byte
    // right after its kind and its name written twice (its name and its
    // table's).
    const auto setRoot = [&](QByteArray& bytes, const QString& table, quint32 root) {
        const QByteArray entry = ("table" + table + table).toLatin1();
        const qsizetype at = bytes.indexOf(entry) + entry.size();
        ASSERT_GT(at, entry.size());
        ASSERT_LT(at, page);
        ASSERT_EQ(quint8(bytes[at]), layout.root.value(table));
        bytes[at] = char(root);
    };
    QStringList all;
    for (const auto& [table, columns] : kTables)
        all << table;
    const struct Case
    {
        const char* what;
        std::function<void(QByteArray&)> spoil;
        QStringList nothing; // the tables that read nothing
    } cases[] = {
        {"the card sizes and the upload queue rooted on the saved games' page",
         [&](QByteArray& bytes) {
             setRoot(bytes, QStringLiteral("CardSizes"), made.savedGames);
             setRoot(bytes, QStringLiteral("UnsyncedWinnableGames"), made.savedGames);
         },
         {QStringLiteral("CardSizes"), QStringLiteral("UnsyncedWinnableGames")}},
        {"every table rooted on the list of tables",
         [&](QByteArray& bytes) {
             for (const QString& table : all)
                 setRoot(bytes, table, 1);
         },
         all},
        {"every pointer of the saved games' page naming a byte inside the long game's cell",
         [&](QByteArray& bytes) {
             auto* at = reinterpret_cast<uchar*>(bytes.data()) + savedGames;
             const int count = qFromBigEndian<quint16>(at + 3);
             const int cells = count - made.pointers + 1;
             const int cell = qFromBigEndian<quint16>(at + 8 + 2 * (count - 1));
             for (int i = cells; i < count; ++i)
                 qToBigEndian<quint16>(quint16(cell + 1 + (i - cells) % 400), at + 8 + 2 * i);
         },
         {}},
        {"copies of the long game's cell on its page, each over the same overflow chain",
         [&](QByteArray& bytes) {
             auto* at = reinterpret_cast<uchar*>(bytes.data()) + savedGames;
             const int cells = qFromBigEndian<quint16>(at + 3) - made.pointers + 1;
             const int cell = qFromBigEndian<quint16>(at + 8 + 2 * cells);
             // The cell runs to the next one, or to the page's end.
             int end = int(page);
             for (int i = 0; i < cells; ++i) {
                 const int other = qFromBigEndian<quint16>(at + 8 + 2 * i);
                 if (other > cell)
                     end = std::min(end, other);
             }
             int content = qFromBigEndian<quint16>(at + 5);
             int count = cells;
             while (content - (end - cell) >= 8 + 2 * (count + 1)) {
                 content -= end - cell;
                 std::memcpy(at + content, at + cell, std::size_t(end - cell));
                 qToBigEndian<quint16>(quint16(content), at + 8 + 2 * count++);
             }
             ASSERT_GT(count, cells + 4);
             qToBigEndian<quint16>(quint16(count), at + 3);
             qToBigEndian<quint16>(quint16(content), at + 5);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = made.bytes;
        c.spoil(bytes);
        if (::testing::Test::HasFailure())
            return;
        const SalvagedFileClass file = SalvagedFileClass::FromBytes(bytes);
        ASSERT_TRUE(file.IsDatabase());
        for (const auto& [table, columns] : kTables) {
            SCOPED_TRACE(table.toStdString());
            const std::vector<std::string> read = SalvagedRows(file, table, columns);
            if (c.nothing.contains(table))
                EXPECT_TRUE(read.empty()) << read.size() << " rows";
            else
                EXPECT_EQ(read, SQLiteRows(sound, table, columns));
        }
        const SalvagedFileClass::ReadTally all = ReadEveryTable(file);
        EXPECT_LE(all.bytesCopied, bytes.size());
        EXPECT_LE(all.pages, bytes.size() / page);
    }
}

// Random damage where it costs most (a page's header, its cell pointers,
// the start of its cells) and anywhere: whatever it makes of the file, a
// read of every table copies no more than the file's size and takes no page
// twice.
TEST(SalvagedFile, ARandomlyDamagedHostileFileCostsNoMoreThanItsSize)
{
    QTemporaryDir dir;
    const HostileFile made = MakeHostileFile(dir.filePath(QStringLiteral("sound.prefs")),
                                             dir.filePath(QStringLiteral("hostile.prefs")), 4096);
    ASSERT_TRUE(made.error.isEmpty()) << made.error.toStdString();
    const qsizetype page = made.pageSize;
    const qsizetype pages = made.bytes.size() / page;
    std::mt19937 random(20240517);
    const auto below = [&random](qsizetype n) { return qsizetype(random() % quint64(n)); };
    qint64 mostCopied = 0;
    for (int mutant = 0; mutant < 300; ++mutant) {
        SCOPED_TRACE(mutant);
        QByteArray bytes = made.bytes;
        const int changes = 1 + int(below(12));
        for (int i = 0; i < changes; ++i) {
            const qsizetype at =
                below(3) == 0 ? below(bytes.size()) : below(pages) * page + (below(2) == 0 ? below(64) : below(page));
            if (at < 100)
                continue; // the file's header: another test's matter
            bytes[at] = char(below(256));
        }
        const SalvagedFileClass file = SalvagedFileClass::FromBytes(bytes);
        const SalvagedFileClass::ReadTally all = ReadEveryTable(file);
        EXPECT_LE(all.bytesCopied, bytes.size());
        EXPECT_LE(all.pages, pages);
        mostCopied = std::max(mostCopied, all.bytesCopied);
    }
    EXPECT_GT(mostCopied, kHostileGameSize) << "the damage should leave some files whole enough to read";
}

} // namespace SalvagedFileTest

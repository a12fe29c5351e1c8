#include "store/SalvagedFileClass.h"

#include "store/StoreSchema.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <vector>

namespace {

// Never more than this much of a file is read; pages past it are absent.
constexpr qint64 kLargestReadFile = qint64(256) << 20;

// The first 16 bytes of every SQLite file, its closing NUL included.
constexpr char kMagic[] = "SQLite format 3";
constexpr int kHeaderSize = 100;

// The kinds of page a table b-tree is made of.
constexpr unsigned char kTableInterior = 0x05;
constexpr unsigned char kTableLeaf = 0x0D;

// Where an asked column is in the record when it is none of its columns.
constexpr int kRowId = -1;
constexpr int kNoColumn = -2;

// The owners of pages: none, the list of tables, and the first table.
constexpr std::uint32_t kNobody = 0;
constexpr std::uint32_t kTheList = 1;
constexpr std::uint32_t kFirstTable = 2;

std::uint32_t U16(const unsigned char* at)
{
    return qFromBigEndian<quint16>(at);
}

std::uint32_t U32(const unsigned char* at)
{
    return qFromBigEndian<quint32>(at);
}

// The varint at `at`, which must end before `end`: 1 to 9 bytes, seven bits
// of each of the first eight, all eight bits of the ninth.
bool Varint(const unsigned char* data, qint64& at, qint64 end, quint64& value)
{
    value = 0;
    for (int i = 0; i < 8; ++i) {
        if (at >= end)
            return false;
        const unsigned char byte = data[at++];
        value = (value << 7) | (byte & 0x7F);
        if ((byte & 0x80) == 0)
            return true;
    }
    if (at >= end)
        return false;
    value = (value << 8) | data[at++];
    return true;
}

// The bytes a value of the record's serial type takes; -1 for the two
// types that are reserved.
qint64 SerialSize(quint64 type)
{
    static constexpr qint64 kFixed[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0, -1, -1};
    if (type < 12)
        return kFixed[type];
    return qint64((type - 12) / 2);
}

// A big-endian two's-complement integer of 1 to 8 bytes.
qint64 SignedInteger(const unsigned char* bytes, qint64 size)
{
    quint64 value = (bytes[0] & 0x80) ? ~quint64(0) : 0;
    for (qint64 i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return qint64(value);
}

// A column name as written: quoted in "", [], `` or '', or bare.
QString Unquote(const QString& name)
{
    if (name.size() >= 2) {
        const QChar first = name.front();
        const QChar last = name.back();
        if ((first == u'"' && last == u'"') || (first == u'`' && last == u'`') || (first == u'\'' && last == u'\'')) {
            QString inner = name.mid(1, name.size() - 2);
            return inner.replace(QString(2, first), QString(first));
        }
        if (first == u'[' && last == u']')
            return name.mid(1, name.size() - 2);
    }
    return name;
}

// The column names of a CREATE TABLE statement, in order; empty when it
// has no column list.
QStringList ColumnsOf(const QString& sql)
{
    const qsizetype open = sql.indexOf(u'(');
    if (open < 0)
        return {};
    // The column list split at its own commas: not those inside brackets or
    // quotes.
    QStringList parts;
    QString part;
    QChar quote;
    int depth = 0;
    bool closed = false;
    for (qsizetype i = open + 1; i < sql.size() && !closed; ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'' || c == u'`') {
            quote = c;
        } else if (c == u'[') {
            quote = u']';
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')' && depth > 0) {
            --depth;
        } else if (c == u')') {
            closed = true;
            continue;
        } else if (c == u',' && depth == 0) {
            parts << part;
            part.clear();
            continue;
        }
        part += c;
    }
    if (!closed)
        return {};
    parts << part;

    static const QStringList kTableConstraints = {QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"),
                                                  QStringLiteral("UNIQUE"), QStringLiteral("CHECK"),
                                                  QStringLiteral("FOREIGN")};
    QStringList columns;
    for (const QString& definition : std::as_const(parts)) {
        const QString text = definition.trimmed();
        if (text.isEmpty())
            return {};
        // The name runs to the first blank outside its quotes.
        qsizetype end = 0;
        const QChar first = text.front();
        if (first == u'"' || first == u'`' || first == u'\'' || first == u'[') {
            const QChar close = first == u'[' ? QChar(u']') : first;
            end = 1;
            while (end < text.size()) {
                if (text.at(end) == close) {
                    if (close != u']' && end + 1 < text.size() && text.at(end + 1) == close) {
                        end += 2;
                        continue;
                    }
                    ++end;
                    break;
                }
                ++end;
            }
        } else {
            while (end < text.size() && !text.at(end).isSpace())
                ++end;
            if (kTableConstraints.contains(text.left(end), Qt::CaseInsensitive))
                continue;
        }
        columns << Unquote(text.left(end));
    }
    return columns;
}

} // namespace

SalvagedFileClass::SalvagedFileClass(const QString& filePath)
{
    QFile file(filePath);
    if (file.open(QIODevice::ReadOnly)) {
        // Once, as much as is there: never more than the file's size.
        const qint64 size = std::min(file.size(), kLargestReadFile);
        if (size > 0)
            mBytes = file.read(size);
    }
    Read();
}

bool SalvagedFileClass::IsCutShort(const QString& filePath)
{
    // A journal beside the file is SQLite's to play back first: a write that
    // was interrupted may have left the file shorter than its header says.
    for (const StoreSchema::BesideFile& beside : StoreSchema::BesideFiles()) {
        if (beside.holdsPages && QFileInfo(filePath + QLatin1String(beside.suffix)).size() > 0)
            return false;
    }
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (size == 0)
        return false;
    if (size < kHeaderSize)
        return true;
    const QByteArray bytes = file.read(kHeaderSize);
    const auto* header = reinterpret_cast<const unsigned char*>(bytes.constData());
    if (bytes.size() < kHeaderSize || std::memcmp(header, kMagic, sizeof kMagic) != 0)
        return false;
    const std::uint32_t pageSize = U16(header + 16) == 1 ? 65536 : U16(header + 16);
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return false;
    if (size % pageSize != 0)
        return true;
    // The header's page count holds while its change counter matches the
    // version it was written with.
    const std::uint32_t pages = U32(header + 28);
    return pages != 0 && U32(header + 24) == U32(header + 92) && qint64(pages) > size / pageSize;
}

SalvagedFileClass SalvagedFileClass::FromBytes(const QByteArray& bytes)
{
    SalvagedFileClass file;
    file.mBytes = bytes.left(kLargestReadFile);
    file.Read();
    return file;
}

void SalvagedFileClass::Read()
{
    const auto* header = reinterpret_cast<const unsigned char*>(mBytes.constData());
    if (mBytes.size() < kHeaderSize || std::memcmp(header, kMagic, sizeof kMagic) != 0)
        return;
    // A power of two from 512 to 32768, or 1 for 65536.
    const std::uint32_t size = U16(header + 16);
    mPageSize = size == 1 ? 65536 : int(size);
    if (mPageSize < 512 || (mPageSize & (mPageSize - 1)) != 0)
        return;
    mUsable = mPageSize - header[20];
    if (mUsable < 480)
        return;
    mEncoding = U32(header + 56);
    if (mEncoding < 1 || mEncoding > 3)
        mEncoding = 1;
    // The first page (the list of tables) must be there whole; the last may
    // be cut inside (a copy interrupted on its way ends anywhere), and what
    // lies whole in the part of it that is there is read.
    if (mBytes.size() < mPageSize)
        return;
    mPages = std::uint32_t((mBytes.size() + mPageSize - 1) / mPageSize);
    const unsigned char kind = header[kHeaderSize];
    if (kind != kTableLeaf && kind != kTableInterior)
        return;
    mDatabase = true;

    // Each page goes to the first walk that reaches it: the list of tables,
    // then each table in the list's order.
    mOwner.assign(std::size_t(mPages) + 1, kNobody);
    const auto claim = [this](std::uint32_t owner) -> Take {
        return [this, owner](std::uint32_t page) {
            if (mOwner[page] != kNobody)
                return false;
            mOwner[page] = owner;
            return true;
        };
    };
    ReadTally tally;

    // The list of tables: type, name, tbl_name, rootpage, sql.
    const Take list = claim(kTheList);
    Walk(1, list, tally, [&](const unsigned char* page, const Cell& cell) {
        QByteArray payload;
        QVariantList values;
        if (!Payload(page, cell, list, tally, &payload) || !Record(payload, 5, values) || values.size() < 5) {
            ++tally.passedOver;
            return;
        }
        if (values[0].toString() != QLatin1String("table") || values[3].typeId() != QMetaType::LongLong)
            return;
        const QString name = values[1].toString();
        const qint64 root = values[3].toLongLong();
        if (name.isEmpty() || root < 1 || root > qint64(UINT32_MAX) || mTableIndex.contains(name.toLower()))
            return;
        mTableIndex.insert(name.toLower(), int(mTables.size()));
        mTables << Table{std::uint32_t(root), ColumnsOf(values[4].toString())};
        mTableNames << name;
    });
    mListWhole = tally.passedOver == 0;
    for (qsizetype i = 0; i < mTables.size(); ++i) {
        const Take table = claim(kFirstTable + std::uint32_t(i));
        Walk(mTables[i].mRoot, table, tally,
             [&](const unsigned char* page, const Cell& cell) { Payload(page, cell, table, tally, nullptr); });
    }
}

bool SalvagedFileClass::Present(std::uint32_t page) const
{
    return page >= 1 && page <= mPages;
}

const unsigned char* SalvagedFileClass::Page(std::uint32_t page) const
{
    return reinterpret_cast<const unsigned char*>(mBytes.constData()) + qint64(page - 1) * mPageSize;
}

int SalvagedFileClass::Limit(std::uint32_t page) const
{
    return int(std::min<qint64>(mUsable, mBytes.size() - qint64(page - 1) * mPageSize));
}

void SalvagedFileClass::Walk(std::uint32_t root, const Take& take, ReadTally& tally,
                             const std::function<void(const unsigned char*, const Cell&)>& cell) const
{
    // Depth first, in the order of the keys. A page met again (a loop, two
    // parents, an interior page naming one child many times) adds nothing.
    std::vector<std::uint32_t> pending;
    if (Present(root) && take(root))
        pending.push_back(root);
    else
        ++tally.passedOver;
    // Where the cells of the page at hand lie: their first byte, and the one
    // past their last.
    std::map<int, int> used;
    while (!pending.empty()) {
        const std::uint32_t number = pending.back();
        pending.pop_back();
        ++tally.pages;
        const unsigned char* page = Page(number);
        // The bytes of the page that are there: all but those reserved at
        // its end, or fewer on a last page cut inside.
        const int limit = Limit(number);
        const int header = number == 1 ? kHeaderSize : 0;
        const unsigned char kind = header < limit ? page[header] : 0;
        const bool interior = kind == kTableInterior;
        const int pointers = header + (interior ? 12 : 8);
        if ((kind != kTableLeaf && !interior) || pointers > limit) {
            ++tally.passedOver;
            continue;
        }
        // Only as many cells as the page has room to point to, in the bytes
        // that are there.
        const int counted = int(U16(page + header + 3));
        const int count = std::min(counted, (limit - pointers) / 2);
        if (count < counted)
            ++tally.passedOver;
        const int content = pointers + 2 * count;
        if (interior) {
            std::vector<std::uint32_t> children;
            for (int i = 0; i < count; ++i) {
                const int offset = int(U16(page + pointers + 2 * i));
                if (offset >= content && offset + 4 <= limit)
                    children.push_back(U32(page + offset));
                else
                    ++tally.passedOver;
            }
            children.push_back(U32(page + header + 8));
            // Pushed last to first, so that the first comes off first.
            std::vector<std::uint32_t> fresh;
            for (const std::uint32_t child : children) {
                if (Present(child) && take(child))
                    fresh.push_back(child);
                else
                    ++tally.passedOver;
            }
            pending.insert(pending.end(), fresh.rbegin(), fresh.rend());
            continue;
        }
        used.clear();
        for (int i = 0; i < count; ++i) {
            const int offset = int(U16(page + pointers + 2 * i));
            Cell found;
            const int end = offset < content || offset >= limit ? -1 : LeafCell(page, offset, limit, found);
            // A cell that shares a byte with one before it is none: no sound
            // page has two pointers to one cell, or cells that overlap.
            const auto after = used.lower_bound(offset);
            if (end < 0 || (after != used.end() && after->first < end)
                || (after != used.begin() && std::prev(after)->second > offset)) {
                ++tally.passedOver;
                continue;
            }
            used.emplace(offset, end);
            ++tally.cells;
            cell(page, found);
        }
    }
}

int SalvagedFileClass::LeafCell(const unsigned char* page, int offset, int limit, Cell& cell) const
{
    qint64 at = offset;
    quint64 size = 0;
    quint64 key = 0;
    if (!Varint(page, at, limit, size) || !Varint(page, at, limit, key))
        return -1;
    cell.rowId = qint64(key);
    // No payload is larger than the whole file.
    if (size > quint64(mBytes.size()))
        return -1;
    cell.size = qint64(size);
    cell.at = int(at);
    // How much of it stays on the page: all of it when it fits, else a part
    // chosen so that the last overflow page is as full as it can be.
    const qint64 most = mUsable - 35;
    cell.local = cell.size;
    if (cell.size > most) {
        const qint64 least = (qint64(mUsable - 12) * 32 / 255) - 23;
        const qint64 spill = least + (cell.size - least) % (mUsable - 4);
        cell.local = spill <= most ? spill : least;
    }
    if (at + cell.local > limit)
        return -1;
    if (cell.local == cell.size)
        return int(at + cell.local);
    // The number of the first page of the rest follows.
    if (at + cell.local + 4 > limit)
        return -1;
    cell.overflow = U32(page + at + cell.local);
    return int(at + cell.local + 4);
}

bool SalvagedFileClass::Payload(const unsigned char* page, const Cell& cell, const Take& take, ReadTally& tally,
                                QByteArray* payload) const
{
    if (payload)
        payload->append(reinterpret_cast<const char*>(page + cell.at), cell.local);
    qint64 copied = cell.local;
    // The rest, page by page: each starts with the number of the next.
    std::uint32_t next = cell.overflow;
    while (copied < cell.size) {
        if (next < 2 || !Present(next))
            break;
        // An overflow page cut inside holds its part only when that part is
        // there whole.
        const qint64 part = std::min<qint64>(cell.size - copied, mUsable - 4);
        if (4 + part > Limit(next) || !take(next))
            break;
        ++tally.pages;
        const unsigned char* overflow = Page(next);
        if (payload)
            payload->append(reinterpret_cast<const char*>(overflow + 4), part);
        copied += part;
        next = U32(overflow);
    }
    if (payload)
        tally.bytesCopied += payload->size();
    return copied == cell.size;
}

bool SalvagedFileClass::Record(const QByteArray& payload, int count, QVariantList& values) const
{
    const auto* data = reinterpret_cast<const unsigned char*>(payload.constData());
    const qint64 size = payload.size();
    qint64 at = 0;
    quint64 headerSize = 0;
    if (!Varint(data, at, size, headerSize) || headerSize < quint64(at) || headerSize > quint64(size))
        return false;
    qint64 body = qint64(headerSize);
    while (at < qint64(headerSize)) {
        quint64 type = 0;
        if (!Varint(data, at, qint64(headerSize), type))
            return false;
        const qint64 length = SerialSize(type);
        if (length < 0 || length > size - body)
            return false;
        const unsigned char* bytes = data + body;
        body += length;
        // The values past those asked for are only checked.
        if (values.size() >= count)
            continue;
        if (type == 0) {
            values << QVariant();
        } else if (type <= 6) {
            values << QVariant(SignedInteger(bytes, length));
        } else if (type == 7) {
            const quint64 bits = qFromBigEndian<quint64>(bytes);
            double real = 0;
            std::memcpy(&real, &bits, sizeof real);
            values << QVariant(real);
        } else if (type == 8 || type == 9) {
            values << QVariant(qint64(type - 8));
        } else if (type % 2 == 0) {
            values << QVariant(QByteArray(reinterpret_cast<const char*>(bytes), length));
        } else {
            values << Text(bytes, length);
        }
    }
    return true;
}

QVariant SalvagedFileClass::Text(const unsigned char* bytes, qint64 size) const
{
    const QByteArrayView view(reinterpret_cast<const char*>(bytes), size);
    if (mEncoding == 1)
        return QString::fromUtf8(view);
    QStringDecoder decoder(mEncoding == 2 ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    return QString(decoder(view));
}

SalvagedFileClass::ReadTally SalvagedFileClass::ForEachRow(const QString& table, const QStringList& columns,
                                                           const std::function<void(const QVariantList&)>& row) const
{
    ReadTally tally;
    const auto found = mTableIndex.constFind(table.toLower());
    if (found == mTableIndex.cend() || mTables.at(*found).mColumns.isEmpty())
        return tally;
    const Table& read = mTables.at(*found);
    QList<int> places;
    int count = 0; // the values of the record that are asked for
    for (const QString& column : columns) {
        int place = int(read.mColumns.size()) - 1;
        while (place >= 0 && read.mColumns.at(place).compare(column, Qt::CaseInsensitive) != 0)
            --place;
        if (place >= 0)
            places << place;
        else if (column.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0)
            places << kRowId;
        else
            places << kNoColumn;
        count = std::max(count, place + 1);
    }
    // The pages the table was given, each once.
    const std::uint32_t owner = kFirstTable + std::uint32_t(*found);
    std::vector<bool> taken(mOwner.size());
    const Take take = [&](std::uint32_t page) {
        if (mOwner[page] != owner || taken[page])
            return false;
        taken[page] = true;
        return true;
    };
    Walk(read.mRoot, take, tally, [&](const unsigned char* page, const Cell& cell) {
        QByteArray payload;
        QVariantList values;
        if (!Payload(page, cell, take, tally, &payload) || !Record(payload, count, values)) {
            ++tally.passedOver;
            return;
        }
        QVariantList asked;
        asked.reserve(places.size());
        for (const int place : std::as_const(places)) {
            if (place == kRowId)
                asked << QVariant(cell.rowId);
            else if (place >= 0 && place < values.size())
                asked << values[place];
            else
                asked << QVariant();
        }
        row(asked);
    });
    return tally;
}

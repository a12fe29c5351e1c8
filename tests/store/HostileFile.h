#pragma once

// A preferences file made to cost a reader of its pages all it can, and cut
// short so that the program reads it page by page: the page of the saved
// games points, in every pointer it has room for, to the cell of a long
// saved game (100,000 bytes over an overflow chain), and the first page of
// the winnable deals points to its first child as many times. Beside it,
// the same file sound, to compare with.
//
// It needs nothing of GoogleTest: the benchmarks and the writer of the
// file (tests/store/hostile_file) use it too.
//
//     const StoreTest::HostileFile made = StoreTest::MakeHostileFile(soundPath, hostilePath, 65536);
//     ASSERT_TRUE(made.error.isEmpty()) << made.error.toStdString();

#include "store/PrefsDatabaseClass.h"
#include "store/StoredFile.h"

#include <QByteArray>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QUuid>
#include <QtEndian>

namespace StoreTest {

struct HostileFile
{
    QString error;    // empty when both files were made
    QByteArray bytes; // the hostile file's
    int pageSize = 0;
    int pointers = 0;       // cell pointers of the saved games' page that name the long game's cell
    int children = 0;       // cell pointers of the deals' first page that name its first child
    quint32 savedGames = 0; // the saved games' page
    quint32 deals = 0;      // the deals' first page
};

// The saved game whose cell every pointer names, and its size.
inline const QString kHostileGame = QStringLiteral("Free Cell");
constexpr int kHostileGameSize = 100000;
// The winnable deals of Spider the file holds: enough for their table to
// spread over pages of pages.
constexpr int kHostileDeals = 20000;

namespace HostileDetail {

// A statement on a connection of its own; its error text, or nothing.
inline QString Run(const QString& path, const QStringList& statements, QList<qint64>* values = nullptr)
{
    const QString name = QStringLiteral("hostile-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            for (const QString& statement : statements) {
                QSqlQuery query(db);
                if (!query.exec(statement)) {
                    error = statement + QStringLiteral(": ") + query.lastError().text();
                    break;
                }
                while (values && query.next())
                    *values << query.value(0).toLongLong();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

// Fills the free room after a page's cell pointers with copies of the
// pointer of index `copied`; how many pointers the page has then.
inline int RepeatPointer(QByteArray& bytes, qsizetype page, int header, int copied)
{
    auto* at = reinterpret_cast<uchar*>(bytes.data()) + page;
    const int cells = qFromBigEndian<quint16>(at + 3);
    const int content = qFromBigEndian<quint16>(at + 5);
    const int pointers = header;
    const quint16 offset = qFromBigEndian<quint16>(at + pointers + 2 * copied);
    const int count = (content - pointers) / 2;
    for (int i = cells; i < count; ++i)
        qToBigEndian<quint16>(offset, at + pointers + 2 * i);
    qToBigEndian<quint16>(quint16(count), at + 3);
    return count;
}

} // namespace HostileDetail

// Makes the sound file at soundPath (with the program's schema, pages of
// pageSize bytes) and the hostile one at hostilePath.
inline HostileFile MakeHostileFile(const QString& soundPath, const QString& hostilePath, int pageSize)
{
    HostileFile made;
    made.pageSize = pageSize;
    const auto fail = [&made](const QString& why) {
        made.error = why;
        return made;
    };
    QFile::remove(soundPath);
    StoredFile file;
    file.prefs = {{QStringLiteral("CardBack"), 2}, {QStringLiteral("CurrentGame"), kHostileGame}};
    StatClass stat;
    stat.mTotal = 12;
    stat.mWins = 5;
    file.stats = {{kHostileGame, stat}};
    file.savedGames = {{kHostileGame, LongGameRecord(kHostileGameSize), 2024, true},
                       {QStringLiteral("Spider"), "a short game", 12, false}};
    file.cardSizes = {{QStringLiteral("Spider"), 3}};
    file.unsynced = {{QStringLiteral("Spider"), 41}};
    file.deals = {{QStringLiteral("Spider"), DealNumbers(1, kHostileDeals)}};
    if (!WriteStoredFile(soundPath, file))
        return fail(QStringLiteral("the sound file could not be written"));
    QList<qint64> roots;
    made.error = HostileDetail::Run(soundPath,
                                    {QStringLiteral("PRAGMA page_size=%1").arg(pageSize), QStringLiteral("VACUUM"),
                                     QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'SaveGame'"),
                                     QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'WinnableGames'")},
                                    &roots);
    if (!made.error.isEmpty())
        return made;
    QFile sound(soundPath);
    if (!sound.open(QIODevice::ReadOnly))
        return fail(sound.errorString());
    QByteArray bytes = sound.readAll();
    if (roots.size() != 2 || qFromBigEndian<quint16>(bytes.constData() + 16) != (pageSize == 65536 ? 1 : pageSize))
        return fail(QStringLiteral("the sound file is not as asked"));
    made.savedGames = quint32(roots[0]);
    made.deals = quint32(roots[1]);
    const qsizetype savedGames = qsizetype(made.savedGames - 1) * pageSize;
    const qsizetype deals = qsizetype(made.deals - 1) * pageSize;
    if (quint8(bytes[savedGames]) != 0x0D || quint8(bytes[deals]) != 0x05)
        return fail(QStringLiteral("the saved games should fill a leaf, the deals pages of pages"));

    // The long game's cell is the one whose record is largest (its size is
    // the cell's first varint: more than one byte only for it).
    int longGame = -1;
    const int cells = qFromBigEndian<quint16>(bytes.constData() + savedGames + 3);
    for (int i = 0; i < cells; ++i) {
        const int offset = qFromBigEndian<quint16>(bytes.constData() + savedGames + 8 + 2 * i);
        if (quint8(bytes[savedGames + offset]) & 0x80)
            longGame = i;
    }
    if (longGame < 0)
        return fail(QStringLiteral("no long saved game"));
    made.pointers = HostileDetail::RepeatPointer(bytes, savedGames, 8, longGame) - cells + 1;
    const int children = qFromBigEndian<quint16>(bytes.constData() + deals + 3);
    made.children = HostileDetail::RepeatPointer(bytes, deals, 12, 0) - children + 1;

    // Cut 100 bytes into a page past the last that its header counts.
    const quint32 pages = quint32(bytes.size() / pageSize);
    qToBigEndian<quint32>(pages + 1, bytes.data() + 28);
    bytes.append(QByteArray(100, '\0'));
    QFile hostile(hostilePath);
    if (!hostile.open(QIODevice::WriteOnly | QIODevice::Truncate) || hostile.write(bytes) != bytes.size())
        return fail(hostile.errorString());
    made.bytes = bytes;
    return made;
}

} // namespace StoreTest

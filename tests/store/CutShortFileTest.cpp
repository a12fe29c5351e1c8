// A preferences file cut short, as a copy interrupted on its way leaves it,
// at every page boundary and in the middle of every page: it is kept beside
// the file byte for byte as it was, and healed, told once: a whole file takes
// its place holding every table whose pages are all there whole and what is
// left of the others, and the tables that lost rows are named; a file cut
// inside its first page (the list of tables) is no database, and nothing of
// it is read. A hostile file cut short (thousands of pointers to one long
// saved game's cell) is healed with the rows it really holds.

#include "HostileFile.h"
#include "StoreTestSupport.h"

#include "store/SalvagedFileClass.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QtEndian>

namespace CutShortFileTest {

using namespace StoreTest;

using SavedGame = SavedGameRow;

// Everything the program reads of a file, table by table, through the store.
struct Contents
{
    QMap<QString, QString> prefs;
    QMap<QString, StatClass> stats;
    QMap<QString, SavedGame> saved;
    QMap<QString, qint32> cardSizes;
    QSet<std::pair<QString, qint32>> queue; // game, deal
    QMap<QString, QList<qint32>> unwon;
    QMap<QString, qint32> won;
};

// The names of the preferences and of the games the file holds, read by a
// connection of the test's own.
struct Names
{
    QStringList keys;
    QStringList games;
};

Names NamesIn(const QString& path)
{
    Names names;
    RawDatabase raw(path, QStringLiteral("QSQLITE_OPEN_READONLY"));
    for (const QVariantList& row : raw.Rows(QStringLiteral("SELECT PrefName FROM Prefs")))
        names.keys << row[0].toString();
    for (const QVariantList& row :
         raw.Rows(QStringLiteral("SELECT GameName FROM Stats UNION SELECT GameName FROM SaveGame UNION SELECT "
                                 "GameName FROM CardSizes UNION SELECT GameName FROM UnsyncedWinnableGames UNION "
                                 "SELECT GameName FROM WinnableGames")))
        names.games << row[0].toString();
    return names;
}

Contents ContentsOf(PrefsDatabaseClass& db, const Names& names)
{
    Contents contents;
    for (const QString& key : names.keys) {
        const QVariant value = db.GetPref(key).Value();
        if (value.isValid())
            contents.prefs.insert(key, value.toString());
    }
    for (const QString& game : names.games) {
        if (const StatClass stat = db.GetStats(game).Value(); stat != StatClass())
            contents.stats.insert(game, stat);
        if (const std::optional<SavedGameRow> row = db.GetSaveGame(game).Value())
            contents.saved.insert(game, *row);
        if (const qint32 size = db.GetCardSize(game).Value(); size != 0)
            contents.cardSizes.insert(game, size);
        for (const qint32 number : db.GetUnsyncedWinnableGames(game).Value())
            contents.queue.insert({game, number});
        if (const QList<qint32> unwon = db.GetWinnableGames(game).Value(); !unwon.isEmpty())
            contents.unwon.insert(game, unwon);
        if (const qint32 won = db.GetWinnableGameWonCount(game).Value(); won != 0)
            contents.won.insert(game, won);
    }
    return contents;
}

// A table whose pages are all there comes whole; of another, what comes is
// as the file held it.
template <typename Map>
void ExpectTable(const Map& copy, const Map& original, bool whole, const char* table)
{
    SCOPED_TRACE(table);
    if (whole) {
        EXPECT_TRUE(copy == original) << copy.size() << " of " << original.size() << " rows";
        return;
    }
    for (auto it = copy.cbegin(); it != copy.cend(); ++it) {
        EXPECT_TRUE(original.contains(it.key()));
        EXPECT_TRUE(original.value(it.key()) == it.value());
    }
}

void ExpectContents(const Contents& copy, const Contents& original, const std::function<bool(const char*)>& whole)
{
    ExpectTable(copy.prefs, original.prefs, whole("Prefs"), "Prefs");
    ExpectTable(copy.stats, original.stats, whole("Stats"), "Stats");
    ExpectTable(copy.saved, original.saved, whole("SaveGame"), "SaveGame");
    ExpectTable(copy.cardSizes, original.cardSizes, whole("CardSizes"), "CardSizes");
    if (whole("UnsyncedWinnableGames"))
        EXPECT_EQ(copy.queue, original.queue);
    else
        EXPECT_TRUE(original.queue.contains(copy.queue));
    if (whole("WinnableGames")) {
        EXPECT_EQ(copy.unwon, original.unwon);
        EXPECT_EQ(copy.won, original.won);
        return;
    }
    for (auto it = copy.unwon.cbegin(); it != copy.unwon.cend(); ++it) {
        const QList<qint32> all = original.unwon.value(it.key());
        const QSet<qint32> known(all.cbegin(), all.cend());
        for (const qint32 deal : it.value())
            EXPECT_TRUE(known.contains(deal)) << it.key().toStdString() << " " << deal;
    }
    for (auto it = copy.won.cbegin(); it != copy.won.cend(); ++it)
        EXPECT_LE(it.value(), original.won.value(it.key())) << it.key().toStdString();
}

TEST(CutShortFile, EveryCutIsKeptAsItWasAndHealedWithWhatCanBeRead)
{
    using Kind = StoreReport::Kind;
    using Status = PrefsDatabaseClass::OpenStatus;

    const LongPlayedFile played;
    const QTemporaryDir& dir = played.dir;
    const QString& made = played.path;
    const QByteArray& whole = played.bytes;
    const PageLayout& layout = played.layout;
    const int page = layout.pageSize;
    ASSERT_GT(page, 0);
    ASSERT_EQ(whole.size() % page, 0);
    const int pages = int(whole.size() / page);
    ASSERT_GE(pages, 20) << "the deals should fill many pages";

    const Names names = NamesIn(made);
    Contents original;
    {
        MessageRecorder quiet;
        PrefsDatabaseClass db(made);
        ASSERT_EQ(db.GetOpenStatus(), Status::Opened);
        original = ContentsOf(db, names);
        db.Release();
    }
    ASSERT_EQ(original.prefs.size(), 30);
    ASSERT_EQ(original.stats.size(), 6);
    ASSERT_EQ(original.saved.size(), 2);
    ASSERT_EQ(original.saved.value("Free Cell").data.size(), 14000);
    ASSERT_EQ(original.queue.size(), 9);
    ASSERT_EQ(original.unwon.value("Spider").size(), 1500);
    // The long saved game has overflow pages past the first pages of the
    // deals: some cuts keep the short game and lose the long one.
    ASSERT_GT(layout.lastPage.value("SaveGame"), layout.root.value("WinnableGames"));

    // Inside the header and the first page, then every page boundary and
    // the middle of every page.
    QList<qsizetype> cuts = {1, 16, 99, 100, 101, 1000, page - 1};
    for (int k = 1; k <= pages; ++k)
        cuts << qsizetype(k) * page - page / 2 << qsizetype(k) * page - (k == pages ? 1 : 0);

    const QString path = dir.filePath(PrefsDatabaseClass::FileName());
    QList<qsizetype> noDatabase;
    QList<qsizetype> rootsGone; // read on a copy though some table's first page is gone
    for (const qsizetype cut : cuts) {
        SCOPED_TRACE(testing::Message() << "cut at " << cut << " bytes of " << whole.size());
        const QByteArray bytes = whole.left(cut);
        RemoveKept(path);
        WriteAll(path, bytes);
        const int kept = int(cut / page); // the pages left whole
        const auto wholeTable = [&](const char* table) { return kept > 0 && layout.lastPage.value(table) <= kept; };
        MessageRecorder messages;
        {
            PrefsDatabaseClass db(path);
            ASSERT_EQ(db.GetOpenStatus(), Status::Opened);
            const StoreReport report =
                ExpectHealed(messages, path, bytes, kept == 0 ? Kind::NotADatabase : Kind::Damaged);
            if (kept == 0)
                noDatabase << cut;
            // What could not be read whole is named, and nothing else.
            EXPECT_EQ(report.gone.preferences, !wholeTable("Prefs"));
            EXPECT_EQ(report.gone.statistics, !wholeTable("Stats"));
            EXPECT_EQ(report.gone.savedGames, !wholeTable("SaveGame"));
            EXPECT_EQ(report.gone.cardSizes, !wholeTable("CardSizes"));
            EXPECT_EQ(report.gone.unsentDeals, !wholeTable("UnsyncedWinnableGames"));
            EXPECT_EQ(report.gone.winnableDeals, !wholeTable("WinnableGames"));
            ExpectContents(ContentsOf(db, names), original, wholeTable);
            if (kept > 0
                && std::any_of(layout.root.cbegin(), layout.root.cend(), [kept](int root) { return root > kept; }))
                rootsGone << cut;
            // The run goes on with the healed file, and a game is saved in it.
            EXPECT_TRUE(db.SetPref(QStringLiteral("CardBack"), 3));
            EXPECT_TRUE(db.SetSaveGame(QStringLiteral("Klondike Deal 1"), "a game", 9, false));
            db.Release();
        }
        EXPECT_TRUE(messages.Reports().isEmpty()) << ::testing::PrintToString(messages.Reports());
        EXPECT_TRUE(LeftBeside(path).isEmpty()) << LeftBeside(path).join(", ").toStdString();
        // The next start is silent, and no first run.
        {
            PrefsDatabaseClass db(path);
            EXPECT_EQ(db.GetOpenStatus(), Status::Opened);
            EXPECT_EQ(PrefsDatabaseClass::PrefToInteger(db.GetPref(QStringLiteral("CardBack")).Value()), 3);
            EXPECT_TRUE(db.GetPref(QStringLiteral("RanOnce")).Value().isValid());
            EXPECT_TRUE(db.GetSaveGame(QStringLiteral("Klondike Deal 1")).Value().has_value());
            db.Release();
        }
        EXPECT_TRUE(messages.Reports().isEmpty()) << ::testing::PrintToString(messages.Reports());
        EXPECT_EQ(KeptBeside(path).size(), 1);
    }
    // Only the cuts inside the first page are no database.
    EXPECT_EQ(noDatabase, (QList<qsizetype>{1, 16, 99, 100, 101, 1000, page - 1, page / 2}));
    EXPECT_FALSE(rootsGone.isEmpty());
}

// A file cut inside the preferences' page: the preferences whose records lie
// whole in what is left come back with the healed file, and the notice says
// that some could not be read; cut so that none lies whole, it says that
// none could be.
TEST(CutShortFile, ACutInsideThePreferencesPageKeepsThoseThatLieWholeInIt)
{
    const LongPlayedFile played;
    const QTemporaryDir& dir = played.dir;
    const QString& made = played.path;
    const QByteArray& whole = played.bytes;
    const PageLayout& layout = played.layout;
    const int page = layout.pageSize;
    const int prefs = layout.root.value("Prefs");
    ASSERT_EQ(layout.lastPage.value("Prefs"), prefs);
    QMap<QString, QString> original;
    QMap<qint64, QString> keyOfRow;
    {
        RawDatabase raw(made, QStringLiteral("QSQLITE_OPEN_READONLY"));
        for (const QVariantList& row : raw.Rows(QStringLiteral("SELECT rowid, PrefName, PrefValue FROM Prefs"))) {
            original.insert(row[1].toString(), row[2].toString());
            keyOfRow.insert(row[0].toLongLong(), row[1].toString());
        }
    }
    const QString path = dir.filePath(PrefsDatabaseClass::FileName());
    for (const int cutOff : {196, page - 20}) {
        SCOPED_TRACE(testing::Message() << cutOff << " bytes cut off the preferences' page");
        RemoveKept(path);
        const QByteArray bytes = whole.left(qsizetype(prefs) * page - cutOff);
        WriteAll(path, bytes);
        const QSet<qint64> left = CellsWholeIn(whole, page, prefs, page - cutOff);
        MessageRecorder messages;
        PrefsDatabaseClass db(path);
        const StoreReport report = ExpectHealed(messages, path, bytes);
        EXPECT_TRUE(report.gone.preferences);
        EXPECT_EQ(report.nothingRead.preferences, left.isEmpty());
        for (auto it = keyOfRow.cbegin(); it != keyOfRow.cend(); ++it) {
            const QVariant value = db.GetPref(it.value()).Value();
            if (left.contains(it.key())) {
                EXPECT_EQ(value.toString(), original.value(it.value())) << it.value().toStdString();
            } else if (it.value() != QLatin1String("RanOnce")) {
                EXPECT_FALSE(value.isValid()) << it.value().toStdString();
            }
        }
        db.Release();
        EXPECT_TRUE(messages.Reports().isEmpty()) << ::testing::PrintToString(messages.Reports());
    }
}

// A write killed half way leaves the file shorter than its new header says,
// with its journal beside it: that is no file cut short but SQLite's to
// play back. The file opens as usual, as it was before the write.
TEST(CutShortFile, AWriteKilledHalfWayIsPlayedBackNotReadAsACutFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(PrefsDatabaseClass::FileName());
    MakeStoredFile(path, 400);
    const QByteArray before = ReadAll(path);
    QByteArray journal;
    {
        // The journal as it stands just before the commit: every page the
        // write changes, as it was (without syncs, it counts its records by
        // its size).
        RawDatabase raw(path);
        raw.Exec(QStringLiteral("PRAGMA synchronous=OFF"));
        raw.Exec(QStringLiteral("BEGIN"));
        for (int n = 1000; n < 4000; ++n)
            raw.Exec(QStringLiteral("INSERT INTO WinnableGames (GameName, GameNumber, IsWon) VALUES ('Spider', ?, 0)"),
                     {n});
        journal = ReadAll(path + QStringLiteral("-journal"));
        raw.Exec(QStringLiteral("COMMIT"));
    }
    const QByteArray after = ReadAll(path);
    const int page = qFromBigEndian<quint16>(after.constData() + 16);
    ASSERT_GT(after.size(), before.size() + 2 * page);
    ASSERT_FALSE(journal.isEmpty());
    // Killed after its first new pages reached the file.
    WriteAll(path, after.left(before.size() + page));
    WriteAll(path + QStringLiteral("-journal"), journal);
    ASSERT_FALSE(SalvagedFileClass::IsCutShort(path));
    QFile::remove(path + QStringLiteral("-journal"));
    ASSERT_TRUE(SalvagedFileClass::IsCutShort(path));
    WriteAll(path + QStringLiteral("-journal"), journal);

    MessageRecorder messages;
    PrefsDatabaseClass db(path);
    EXPECT_EQ(db.GetOpenStatus(), PrefsDatabaseClass::OpenStatus::Opened);
    EXPECT_EQ(db.GetWinnableGameTotalCount(QStringLiteral("Spider")), 400);
    EXPECT_EQ(PrefsDatabaseClass::PrefToInteger(db.GetPref(QStringLiteral("CardBack")).Value()), 2);
    db.Release();
    EXPECT_TRUE(messages.Reports().isEmpty()) << ::testing::PrintToString(messages.Reports());
    EXPECT_TRUE(ReadAll(path) == before) << "the write was not played back";
}

// The saved games' page points to the long game's cell in every pointer it
// has room for, and the deals' first page to its first child: the copy
// holds each row once, as the sound file does.
TEST(CutShortFile, AHostileFileIsHealedWithTheRowsItReallyHolds)
{
    QTemporaryDir dir;
    const QString sound = dir.filePath(QStringLiteral("sound.prefs"));
    const QString path = dir.filePath(PrefsDatabaseClass::FileName());
    const HostileFile made = MakeHostileFile(sound, path, 65536);
    ASSERT_TRUE(made.error.isEmpty()) << made.error.toStdString();
    ASSERT_GT(made.pointers, 10000);

    const Names names = NamesIn(sound);
    Contents original;
    {
        MessageRecorder quiet;
        PrefsDatabaseClass db(sound);
        ASSERT_EQ(db.GetOpenStatus(), PrefsDatabaseClass::OpenStatus::Opened);
        original = ContentsOf(db, names);
        db.Release();
    }
    ASSERT_EQ(original.saved.value(kHostileGame).data.size(), kHostileGameSize);
    ASSERT_EQ(original.unwon.value(QStringLiteral("Spider")).size(), kHostileDeals);

    MessageRecorder messages;
    {
        PrefsDatabaseClass db(path);
        ASSERT_EQ(db.GetOpenStatus(), PrefsDatabaseClass::OpenStatus::Opened);
        ExpectHealed(messages, path, made.bytes);
        ExpectContents(ContentsOf(db, names), original, [](const char*) { return true; });
        db.Release();
    }
    EXPECT_TRUE(messages.Messages().isEmpty());
    EXPECT_TRUE(messages.Reports().isEmpty()) << ::testing::PrintToString(messages.Reports());
    EXPECT_TRUE(LeftBeside(path).isEmpty()) << LeftBeside(path).join(", ").toStdString();
}

} // namespace CutShortFileTest

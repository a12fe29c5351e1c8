#pragma once

// Helpers of the store tests: a recorder of message boxes and of the store's
// reports, and a fixture with a fresh database file of its own. A second
// plain connection to the file (to look at or tamper with what the store
// wrote) is support/RawDatabase.h.

#include "platform/MessageDialog.h"
#include "store/PrefsDatabaseClass.h"
#include "store/StoreGlobals.h"
#include "store/StoredFile.h"
#include "support/QStringPrinter.h"
#include "support/RawDatabase.h"
#include "support/StoreReads.h"
#include "support/StoreReportPrinter.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <utility>

namespace StoreTest {

// A file a player's earlier runs left, with a row in every table (a saved
// game of Free Cell where asked) and `deals` winnable deals of Spider that
// fill the pages at its end.
inline void MakeStoredFile(const QString& path, int deals, bool withSavedGame = false)
{
    StoredFile file;
    file.prefs = {{QStringLiteral("CardBack"), 2}};
    StatClass stat;
    stat.mTotal = 5;
    file.stats = {{QStringLiteral("Spider"), stat}};
    if (withSavedGame)
        file.savedGames = {{QStringLiteral("Free Cell"), "saved game", 7, true}};
    file.cardSizes = {{QStringLiteral("Spider"), 3}};
    file.unsynced = {{QStringLiteral("Spider"), 41}};
    file.deals = {{QStringLiteral("Spider"), DealNumbers(1, deals)}};
    WriteStoredFile(path, file);
}

// A file of a player who has played for long: many preferences, statistics
// of six games, a saved game of Free Cell long enough to run over several
// pages of its own and a short one of Spider, card sizes, an upload queue,
// and a few thousand winnable deals that fill the file's last pages.
// Every statistic is non-zero.
inline void MakeLongPlayedFile(const QString& path)
{
    const QStringList games = {QStringLiteral("Spider"),          QStringLiteral("Free Cell"),
                               QStringLiteral("Klondike Deal 1"), QStringLiteral("Klondike Deal 3"),
                               QStringLiteral("Spider One Suit"), QStringLiteral("Spider Two Suits")};
    StoredFile file;
    file.prefs = {
        {QStringLiteral("RanOnce"), QStringLiteral("Yes")},
        {QStringLiteral("CurrentGame"), QStringLiteral("Free Cell")},
        {QStringLiteral("CardBack"), 2},
        {QStringLiteral("BackgroundColor"), QColor(0x12, 0x80, 0x40)},
        {QStringLiteral("ShowMoves"), true},
        {QStringLiteral("SaveGames"), 2},
    };
    for (int i = 0; i < 24; ++i)
        file.prefs.append(
            {QStringLiteral("WindowFrame-%1").arg(i), QStringLiteral("%1,%2,640,480").arg(i * 10).arg(i * 7)});
    for (int g = 0; g < games.size(); ++g) {
        StatClass stat;
        stat.mTotal = 40 + g;
        stat.mWins = 10 + g;
        stat.mScore = -52 * (g + 1);
        stat.mTotalGameTime = 86400 * (g + 1) + 17;
        stat.mShortestWinTime = 95 + g;
        stat.mLongestWinTime = 1800 + g;
        stat.mLongestWinStreak = 3 + g;
        stat.mLongestLossStreak = 4 + g;
        stat.mCurrentStreak = 1 + g;
        stat.mHighestScore = 300 + g;
        stat.mLowestScore = -300 - g;
        stat.mCurrentStreakDirection = 1 + g % 2;
        stat.mTotalWithoutUndo = 2 + g;
        stat.mTotalWinTime = 7200 + g;
        stat.mWinnableGamesWins = 5 + g;
        stat.mFewestWinMoves = 80 + g;
        stat.mMostWinMoves = 200 + g;
        file.stats.append({games[g], stat});
    }
    // A long game: its record runs over several overflow pages.
    file.savedGames = {{QStringLiteral("Free Cell"), LongGameRecord(14000), 2024, true},
                       {QStringLiteral("Spider"), "a short game", 12, false}};
    file.cardSizes = {
        {QStringLiteral("Spider"), 3}, {QStringLiteral("Free Cell"), 1}, {QStringLiteral("Klondike Deal 1"), 2}};
    for (int i = 0; i < 9; ++i)
        file.unsynced.append({games[i % games.size()], 1000 + i});
    file.deals = {{QStringLiteral("Spider"), DealNumbers(3, 1500, 3)},
                  {QStringLiteral("Free Cell"), DealNumbers(100001, 800)}};
    for (qint32 n = 1; n <= 6; ++n)
        file.won.append({QStringLiteral("Free Cell"), 100000 + n * 17});
    WriteStoredFile(path, file);
}

// Where a database file keeps each table and index, as SQLite's dbstat
// table tells: its root page and the last page it uses (its overflow pages
// included).
struct PageLayout
{
    int pageSize = 0;
    QMap<QString, int> root;
    QMap<QString, int> lastPage;
};

inline PageLayout LayoutOf(const QString& path)
{
    PageLayout layout;
    RawDatabase raw(path, QStringLiteral("QSQLITE_OPEN_READONLY"));
    layout.pageSize = raw.Value(QStringLiteral("PRAGMA page_size")).toInt();
    for (const QVariantList& row : raw.Rows(QStringLiteral("SELECT name, rootpage FROM sqlite_master")))
        layout.root.insert(row[0].toString(), row[1].toInt());
    for (const QVariantList& row : raw.Rows(QStringLiteral("SELECT name, MAX(pageno) FROM dbstat GROUP BY name")))
        layout.lastPage.insert(row[0].toString(), row[1].toInt());
    return layout;
}

// The row ids of the cells of a table leaf page (numbered from 1, not the
// first page) that lie whole in its first `limit` bytes, as the file's bytes
// hold them: what a reader of a copy cut `limit` bytes into that page can
// still read. Cells without overflow pages only.
inline QSet<qint64> CellsWholeIn(const QByteArray& bytes, int pageSize, int page, int limit)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData()) + qint64(page - 1) * pageSize;
    const auto varint = [data](int& at) {
        quint64 value = 0;
        for (int i = 0; i < 9; ++i) {
            const unsigned char byte = data[at++];
            if (i == 8)
                return (value << 8) | byte;
            value = (value << 7) | (byte & 0x7F);
            if ((byte & 0x80) == 0)
                break;
        }
        return value;
    };
    QSet<qint64> rowIds;
    if (data[0] != 0x0D)
        return rowIds;
    const int count = (data[3] << 8) | data[4];
    for (int i = 0; i < count; ++i) {
        const int pointer = 8 + 2 * i;
        if (pointer + 2 > limit)
            break;
        int at = (data[pointer] << 8) | data[pointer + 1];
        const qint64 size = qint64(varint(at));
        const qint64 rowId = qint64(varint(at));
        if (at + size <= limit)
            rowIds.insert(rowId);
    }
    return rowIds;
}

// Answers every message box with its default button and keeps its text;
// keeps every report of the store (which shows nothing itself).
class MessageRecorder
{
public:
    MessageRecorder()
    {
        Platform::SetMessageAnswerer([this](QWidget*, const Platform::MessageDialog& dialog) {
            mMessages << dialog.message;
            mDialogs << dialog;
            return Platform::MessageAnswer::Action;
        });
        PrefsDatabaseClass::SetReportHandler([this](const StoreReport& report) { mReports << report; });
    }
    ~MessageRecorder()
    {
        Platform::SetMessageAnswerer({});
        PrefsDatabaseClass::SetReportHandler({});
    }

    // The store's reports since the last TakeReports. The store hands a
    // report over once the action that met it has ended, from the event
    // loop: what it has posted is handed over first.
    const QList<StoreReport>& Reports()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        return mReports;
    }
    QList<StoreReport> TakeReports()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        return std::exchange(mReports, {});
    }

    QStringList Take()
    {
        QStringList messages = mMessages;
        mMessages.clear();
        mDialogs.clear();
        return messages;
    }
    const QStringList& Messages() const { return mMessages; }
    // The whole dialogs (with their explanations) since the last Take.
    const QList<Platform::MessageDialog>& Dialogs() const { return mDialogs; }

private:
    QStringList mMessages;
    QList<Platform::MessageDialog> mDialogs;
    QList<StoreReport> mReports;
};

// The one report the store made since the last take: of this kind and
// outcome, naming the file.
inline void ExpectOneReport(MessageRecorder& recorder, StoreReport::Kind kind, StoreReport::Outcome outcome,
                            bool atOpening, const QString& file)
{
    const QList<StoreReport> reports = recorder.TakeReports();
    ASSERT_EQ(reports.size(), 1) << ::testing::PrintToString(reports);
    EXPECT_EQ(reports[0].kind, kind) << reports[0];
    EXPECT_EQ(reports[0].outcome, outcome) << reports[0];
    EXPECT_EQ(reports[0].atOpening, atOpening) << reports[0];
    EXPECT_EQ(reports[0].file, QFileInfo(file).absoluteFilePath()) << reports[0];
}

// How a change the file could not take is told: for another program's lock,
// that the whole wait ran out (which says too that changes are kept); for
// anything else, that the changes are kept.
inline StoreReport::Outcome KeptOutcome(StoreReport::Kind kind)
{
    return kind == StoreReport::Kind::Locked ? StoreReport::Outcome::Waited : StoreReport::Outcome::KeptForLater;
}

// The one report of a failed statement, with SQLite's code and text.
inline void ExpectOneStatementReport(MessageRecorder& recorder, const QString& code, const QString& text)
{
    const QList<StoreReport> reports = recorder.TakeReports();
    ASSERT_EQ(reports.size(), 1) << ::testing::PrintToString(reports);
    EXPECT_EQ(reports[0].kind, StoreReport::Kind::Statement) << reports[0];
    EXPECT_EQ(reports[0].outcome, StoreReport::Outcome::NotMade) << reports[0];
    EXPECT_EQ(reports[0].code, code) << reports[0];
    EXPECT_TRUE(reports[0].text.startsWith(text)) << reports[0];
}

// Sets how long the store waits for a lock, for as long as it lives.
class LockWait
{
public:
    explicit LockWait(int milliseconds) : mOld(PrefsDatabaseClass::LockWait())
    {
        PrefsDatabaseClass::SetLockWait(milliseconds);
    }
    ~LockWait() { PrefsDatabaseClass::SetLockWait(mOld); }
    LockWait(const LockWait&) = delete;
    LockWait& operator=(const LockWait&) = delete;

private:
    int mOld;
};

// The store's reports go to the test's own handler for as long as this
// lives, and to none after, whatever leaves the test first (the handler may
// hold the test's locals).
class ReportsTo
{
public:
    explicit ReportsTo(PrefsDatabaseClass::ReportHandler handler)
    {
        PrefsDatabaseClass::SetReportHandler(std::move(handler));
    }
    ~ReportsTo() { PrefsDatabaseClass::SetReportHandler({}); }
    ReportsTo(const ReportsTo&) = delete;
    ReportsTo& operator=(const ReportsTo&) = delete;
};

// The store's log (quintell.store, its information too), line by line, for
// as long as this lives; the log is as before once it goes, whatever leaves
// the test first. What other parts log goes on where it went.
class StoreLog
{
public:
    StoreLog()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("quintell.store.info=true"));
        sCurrent = this;
        mPrevious = qInstallMessageHandler(&StoreLog::Take);
    }
    ~StoreLog()
    {
        qInstallMessageHandler(mPrevious);
        sCurrent = nullptr;
        QLoggingCategory::setFilterRules(QString());
    }
    StoreLog(const StoreLog&) = delete;
    StoreLog& operator=(const StoreLog&) = delete;

    const QStringList& Lines() const { return mLines; }

private:
    static void Take(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (qstrcmp(context.category, "quintell.store") == 0)
            sCurrent->mLines << message;
        else if (sCurrent->mPrevious)
            sCurrent->mPrevious(type, context, message);
    }

    static inline StoreLog* sCurrent = nullptr;
    QtMessageHandler mPrevious = nullptr;
    QStringList mLines;
};

// Once the other program has let go: writes a preference again and again,
// as a player goes on playing, until the file has taken everything kept for
// it (each write tries the file, and the store by itself every two
// seconds); true when it has within ms.
inline bool WriteUntilNothingIsKept(PrefsDatabaseClass& db, int ms = 5000)
{
    int tick = 0;
    return QTest::qWaitFor(
        [&] {
            db.SetPref(QStringLiteral("Tick"), ++tick);
            return !db.HoldsWrites();
        },
        ms);
}

// A file's bytes, to compare before and after.
inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

inline void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// A long-played file (MakeLongPlayedFile) in a folder of its own, with its
// bytes as made and where its tables lie, for the tests that spoil a copy
// of it.
struct LongPlayedFile
{
    LongPlayedFile() : path(dir.filePath(QStringLiteral("made.prefs")))
    {
        MakeLongPlayedFile(path);
        bytes = ReadAll(path);
        layout = LayoutOf(path);
    }

    QTemporaryDir dir;
    QString path;
    QByteArray bytes;
    PageLayout layout;
};

// What SQLite left beside the file (a journal, a WAL file and its index).
inline QStringList LeftBeside(const QString& path)
{
    QStringList left;
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        if (QFileInfo::exists(path + suffix))
            left << path + suffix;
    return left;
}

// The damaged files a heal kept beside the file at path, by name.
inline QStringList KeptBeside(const QString& path)
{
    const QFileInfo file(path);
    QStringList kept;
    for (const QString& name :
         file.dir().entryList({file.fileName() + QStringLiteral(".damaged-*")}, QDir::Files, QDir::Name))
        if (!name.endsWith(QLatin1String("-journal")) && !name.endsWith(QLatin1String("-wal")))
            kept << file.dir().filePath(name);
    return kept;
}

// Removes what heals kept beside the file at path.
inline void RemoveKept(const QString& path)
{
    const QFileInfo file(path);
    for (const QString& name : file.dir().entryList({file.fileName() + QStringLiteral(".damaged-*")}, QDir::Files))
        QFile::remove(file.dir().filePath(name));
}

// The file at path is whole: SQLite's check of every page finds nothing
// wrong, and it has every table and index of the schema.
inline void ExpectWholeFile(const QString& path)
{
    RawDatabase raw(path, QStringLiteral("QSQLITE_OPEN_READONLY"));
    EXPECT_EQ(raw.Value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"))
        << path.toStdString();
    EXPECT_EQ(raw.Value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).toInt(), 13) << path.toStdString();
    EXPECT_EQ(raw.Value(QStringLiteral("SELECT COUNT(*) FROM Version")).toInt(), 1) << path.toStdString();
}

// The one report of a damaged file that was healed (found as damage says):
// the damaged file is kept beside it, holding `damaged` byte for byte, and a
// whole file is in its place. The report, for what it says was lost.
inline StoreReport ExpectHealed(MessageRecorder& recorder, const QString& path, const QByteArray& damaged,
                                StoreReport::Kind damage = StoreReport::Kind::Damaged, bool atOpening = true)
{
    const QList<StoreReport> reports = recorder.TakeReports();
    EXPECT_EQ(reports.size(), 1) << ::testing::PrintToString(reports);
    if (reports.size() != 1)
        return StoreReport();
    const StoreReport& report = reports[0];
    EXPECT_EQ(report.outcome, StoreReport::Outcome::Healed) << report;
    EXPECT_EQ(report.kind, damage) << report;
    EXPECT_EQ(report.damage, damage) << report;
    EXPECT_EQ(report.atOpening, atOpening) << report;
    EXPECT_EQ(report.file, QFileInfo(path).absoluteFilePath()) << report;
    EXPECT_EQ(KeptBeside(path), QStringList{report.keptAt});
    EXPECT_TRUE(ReadAll(report.keptAt) == damaged) << "the damaged file was not kept as it was";
    ExpectWholeFile(path);
    return report;
}

// A game cannot be saved now, and the save says why; none is stored.
inline void ExpectNoSave(PrefsDatabaseClass& db, StoreReport::Kind why)
{
    StoreReport report;
    EXPECT_FALSE(db.SetSaveGame("Spider", "game in progress", 12, false, &report));
    EXPECT_EQ(report.kind, why) << report;
    EXPECT_EQ(report.outcome, StoreReport::Outcome::NotMade) << report;
    EXPECT_EQ(db.GetSaveGame("Spider"), std::optional<SavedGameRow>());
}

// A fresh database file in a temporary folder, opened by the store; every
// message box is recorded, and a test ends with none left unexamined.
class StoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        mDb = std::make_unique<PrefsDatabaseClass>(Path());
        ASSERT_EQ(mDb->GetOpenStatus(), PrefsDatabaseClass::OpenStatus::Created);
    }
    void TearDown() override
    {
        if (mDb)
            mDb->Release();
        mDb.reset();
        EXPECT_TRUE(mMessages.Messages().isEmpty()) << mMessages.Messages().join(" | ").toStdString();
        EXPECT_TRUE(mMessages.Reports().isEmpty()) << ::testing::PrintToString(mMessages.Reports());
    }

    QString Path() const { return mDir.filePath(PrefsDatabaseClass::FileName()); }
    void Reopen()
    {
        mDb->Release();
        mDb = std::make_unique<PrefsDatabaseClass>(Path());
        ASSERT_EQ(mDb->GetOpenStatus(), PrefsDatabaseClass::OpenStatus::Opened);
    }

    QTemporaryDir mDir;
    MessageRecorder mMessages;
    std::unique_ptr<PrefsDatabaseClass> mDb;
};

// The same, with the store as the program's own (Globals::gPrefsDatabase),
// for the code that reaches it there: the typed preferences, the windows'
// places.
class GlobalStoreFixture : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        Globals::gPrefsDatabase = std::move(mDb);
    }
    void TearDown() override
    {
        mDb = std::move(Globals::gPrefsDatabase);
        StoreFixture::TearDown();
    }
    PrefsDatabaseClass& Db() { return *Globals::gPrefsDatabase; }
};

} // namespace StoreTest

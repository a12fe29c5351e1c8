// What the store tells, and what it answers, while its file is out of
// reach: another program holds it, or its folder cannot be opened for a
// while. One player action waits once and hears one notice, after it has
// ended; once a wait has run out the file is held and later actions wait no
// more, and the first wait that runs out is told once, whatever waited; a
// read the run can answer from what it knows is answered; a view's read
// that cannot be answered is not told after that, a read the player's
// action needs is; a write that changes nothing is no change; a write made while
// another waits for the file is never dropped; a connection that could not
// be opened again is tried again and never taken for an empty file; and the
// views that could not read are asked to fill again once the file can be
// read.
#include "StoreTestSupport.h"

#include "store/GlobalPrefsClass.h"
#include "store/StoreGlobals.h"
#include "support/FilePermissions.h"
#include "support/WaitUntil.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace StoreTest;
using Kind = StoreReport::Kind;
using Outcome = StoreReport::Outcome;

namespace {

// Runs body as the program's event loop runs a player's input: inside the
// loop, which is idle (waits for the input) before it, and goes on until
// what the input posted (the notices it met) has run.
void AsAnAction(const std::function<void()>& body)
{
    QEventLoop loop;
    QTimer::singleShot(20, &loop, [&] {
        body();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
}

// The notice as the program shows it: a dialog's loop runs until the player
// answers.
void AnswerAfterAMoment()
{
    QEventLoop dialog;
    QTimer::singleShot(50, &dialog, &QEventLoop::quit);
    dialog.exec();
}

struct Fixture
{
    Fixture()
    {
        MakeStoredFile(path, 10, true);
        db = std::make_unique<PrefsDatabaseClass>(path);
    }
    QTemporaryDir dir;
    QString path = dir.filePath(PrefsDatabaseClass::FileName());
    MessageRecorder messages;
    std::unique_ptr<PrefsDatabaseClass> db;
};

} // namespace

// Play in the game finder while another program holds the file past the
// wait: the saved game cannot be read, and the player hears so once, after
// the action; what else the action reads neither waits again nor tells.
// The file is held: the next Play tells at once, without a wait, and once
// the other program has let go, Play reads the game.
TEST(OutOfReach, OneActionWaitsOnceAndTellsOneNotice)
{
    LockWait wait(800);
    Fixture f;
    RawDatabase other(f.path);
    ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE"));
    ASSERT_TRUE(other.Exec("INSERT INTO Prefs (PrefName, PrefValue) VALUES ('Other', 'x')"));
    QList<StoreReport> notices;
    const ReportsTo handler([&notices](const StoreReport& report) {
        notices << report;
        AnswerAfterAMoment();
    });

    qint64 elapsed = 0;
    const auto play = [&] {
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(f.db->GetSaveGame("Free Cell").IsRead());
        EXPECT_FALSE(f.db->GetStats("Free Cell").IsRead());
        EXPECT_FALSE(f.db->GetCardSize("Free Cell").IsRead());
        EXPECT_FALSE(f.db->GetWinnableGames("Spider").IsRead());
        elapsed = clock.elapsed();
        // Told once the action is over.
        EXPECT_TRUE(notices.isEmpty());
    };
    AsAnAction(play);
    RecordProperty("msForTheAction", int(elapsed));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].outcome, Outcome::NotRead);
    EXPECT_EQ(notices[0].kind, Kind::Locked);
    EXPECT_FALSE(notices[0].changesKept);
    EXPECT_LT(elapsed, 2 * 800) << "the action waited more than once";

    // The loop was idle in between: a new action, no wait, a new notice.
    notices.clear();
    AsAnAction(play);
    EXPECT_LT(elapsed, 800) << "the file was held, and the action waited all the same";
    EXPECT_EQ(notices.size(), 1);
    other.Exec("COMMIT");
    AsAnAction([&] {
        const StoreRead<std::optional<SavedGameRow>> saved = f.db->GetSaveGame("Free Cell");
        ASSERT_TRUE(saved.IsRead());
        ASSERT_TRUE(saved.Value().has_value());
        EXPECT_EQ(saved.Value()->number, 7);
    });
    EXPECT_EQ(notices.size(), 1);
    f.db->Release();
}

// Every read of the store while another program holds the file past the
// wait, of things this run has not read before: each says it could not
// read, never an empty answer taken for the file's (no deals, no saved
// game, a card size of none), but for the preferences and card sizes the
// file held at the start, which the run read then and answers from; the
// first wait that runs out is told once,
// and then only the saved game, which the player's action needs; once the
// other program lets go, each reads what the file holds.
TEST(OutOfReach, EveryReadTheRunCannotAnswerSaysSoUntilTheFileLetsGo)
{
    LockWait wait(100);
    Fixture f;
    PrefsDatabaseClass& db = *f.db;
    const QString spider = QStringLiteral("Spider");
    const QString freeCell = QStringLiteral("Free Cell");
    struct Read
    {
        const char* name;
        std::function<bool()> made;     // the read says it was made
        std::function<bool()> asInFile; // it gives what the file holds
        bool readAtStart = false;       // every preference and card size the file holds is read at the start
    };
    const QList<Read> reads = {
        {"GetPref", [&] { return db.GetPref("CardBack").IsRead(); },
         [&] { return db.GetPref("CardBack") == QVariant(QStringLiteral("2")); }, true},
        {"GetPref of a key with no row", [&] { return db.GetPref("ShowMoves").IsRead(); },
         [&] { return db.GetPref("ShowMoves") == QVariant(); }},
        {"GetWinnableDealServer", [&] { return db.GetWinnableDealServer().IsRead(); },
         [&] { return db.GetWinnableDealServer() == QStringLiteral("http://quintell.example"); }},
        {"GetStats", [&] { return db.GetStats(spider).IsRead(); },
         [&] { return db.GetStats(spider).ValueOr(StatClass()).mTotal == 5; }},
        {"GetSaveGame", [&] { return db.GetSaveGame(freeCell).IsRead(); },
         [&] {
             const std::optional<SavedGameRow> saved = db.GetSaveGame(freeCell).ValueOr(std::nullopt);
             return saved && saved->number == 7 && saved->winnable;
         }},
        {"GetSaveGame of a game with none", [&] { return db.GetSaveGame(spider).IsRead(); },
         [&] { return db.GetSaveGame(spider) == std::optional<SavedGameRow>(); }},
        {"GetCardSize", [&] { return db.GetCardSize(spider).IsRead(); }, [&] { return db.GetCardSize(spider) == 3; },
         true},
        {"GetUnsyncedWinnableGames", [&] { return db.GetUnsyncedWinnableGames(spider).IsRead(); },
         [&] { return db.GetUnsyncedWinnableGames(spider) == QList<qint32>{41}; }},
        {"GetUnsyncedWinnableGameCount", [&] { return db.GetUnsyncedWinnableGameCount(freeCell).IsRead(); },
         [&] { return db.GetUnsyncedWinnableGameCount(freeCell) == 0; }},
        {"GetWinnableGameTotalCount", [&] { return db.GetWinnableGameTotalCount(spider).IsRead(); },
         [&] { return db.GetWinnableGameTotalCount(spider) == 10; }},
        {"GetWinnableGameWonCount", [&] { return db.GetWinnableGameWonCount(freeCell).IsRead(); },
         [&] { return db.GetWinnableGameWonCount(freeCell) == 0; }},
        {"GetWinnableGameUnwonCount", [&] { return db.GetWinnableGameUnwonCount(spider).IsRead(); },
         [&] { return db.GetWinnableGameUnwonCount(spider) == 10; }},
        {"GetWinnableGames", [&] { return db.GetWinnableGames(spider).IsRead(); },
         [&] { return db.GetWinnableGames(spider).ValueOr({}).size() == 10; }},
        {"IsWinnableGame", [&] { return db.IsWinnableGame(spider, 4).IsRead(); },
         [&] { return db.IsWinnableGame(spider, 4) == true && db.IsWinnableGame(spider, 11) == false; }},
    };
    auto other = std::make_unique<RawDatabase>(f.path);
    ASSERT_TRUE(other->Exec("BEGIN EXCLUSIVE"));
    for (const Read& read : reads) {
        SCOPED_TRACE(read.name);
        f.db->NewAction();
        EXPECT_EQ(read.made(), read.readAtStart);
        if (read.readAtStart) {
            EXPECT_TRUE(read.asInFile());
        }
        const QList<StoreReport> reports = f.messages.TakeReports();
        if (QByteArray(read.name).startsWith("GetSaveGame")) {
            ASSERT_EQ(reports.size(), 1);
            EXPECT_EQ(reports[0].outcome, Outcome::NotRead);
        } else if (&read == &reads.front()) {
            // The first whole wait of the run that runs out is told, once,
            // whatever waited.
            ASSERT_EQ(reports.size(), 1);
            EXPECT_EQ(reports[0].outcome, Outcome::Waited);
        } else {
            EXPECT_TRUE(reports.isEmpty()) << "a view that cannot be read was told";
        }
    }
    other.reset();
    for (const Read& read : reads) {
        SCOPED_TRACE(read.name);
        f.db->NewAction();
        EXPECT_TRUE(read.made());
        EXPECT_TRUE(read.asInFile());
    }
    EXPECT_TRUE(f.messages.TakeReports().isEmpty());
    f.db->Release();
}

// A game counted while the file is held past the wait is kept, and the
// player hears so once; the reads that follow (the statistics shown, the
// next deal's card size) answer from what the run knows, silently; a view
// the run cannot answer shows nothing, silently; and a read the player's
// action needs says that the changes are kept, not that nothing changed.
TEST(OutOfReach, ReadsAfterAKeptWriteAnswerFromWhatTheRunKnows)
{
    LockWait wait(300);
    Fixture f;
    const StatClass before = f.db->GetStats("Spider").Value();
    ASSERT_EQ(f.db->GetCardSize("Spider"), 3);
    f.db->NewAction();
    RawDatabase other(f.path);
    ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE"));

    StatClass stored = before;
    EXPECT_TRUE(f.db->SettleGame(
        "Spider", [](StatClass& s) { ++s.mTotal, ++s.mWins; }, &stored));
    EXPECT_EQ(stored.mTotal, before.mTotal + 1);
    const StoreRead<StatClass> now = f.db->GetStats("Spider");
    ASSERT_TRUE(now.IsRead());
    EXPECT_EQ(now.Value().mWins, before.mWins + 1);
    EXPECT_EQ(f.db->GetCardSize("Spider"), 3);
    ExpectOneReport(f.messages, Kind::Locked, Outcome::Waited, false, f.path);

    EXPECT_FALSE(f.db->GetStats("Free Cell").IsRead());
    EXPECT_TRUE(f.messages.TakeReports().isEmpty()) << "a view that cannot be read was told";
    f.db->NewAction();
    EXPECT_FALSE(f.db->GetSaveGame("Free Cell").IsRead());
    const QList<StoreReport> reports = f.messages.TakeReports();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].outcome, Outcome::NotRead);
    EXPECT_TRUE(reports[0].changesKept);

    other.Exec("ROLLBACK");
    f.db->Release();
    EXPECT_TRUE(f.messages.TakeReports().isEmpty());
    RawDatabase raw(f.path);
    EXPECT_EQ(raw.Value("SELECT Wins FROM Stats WHERE GameName='Spider'").toInt(), before.mWins + 1);
}

// A view that could not read is asked to fill again once the file can be
// read, without anyone acting.
TEST(OutOfReach, ViewsFillAgainOnceTheFileCanBeRead)
{
    LockWait wait(100);
    Fixture f;
    int refills = 0;
    PrefsDatabaseClass::SetReadableAgainHandler([&refills] { ++refills; });
    const auto handlerGoes = qScopeGuard([] { PrefsDatabaseClass::SetReadableAgainHandler({}); });
    RawDatabase other(f.path);
    ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE"));
    ASSERT_FALSE(f.db->GetStats("Free Cell").IsRead());
    f.messages.TakeReports();
    // The store tries the file by itself while it is still held (its log
    // tells of the read that failed): nothing fills then.
    {
        const StoreLog log;
        ASSERT_TRUE(WaitUntil([&log] { return !log.Lines().isEmpty(); }, 6000)) << "the store never tried the file";
        EXPECT_TRUE(log.Lines().first().startsWith(QStringLiteral("a read failed: 5 database is locked")))
            << log.Lines().join(" | ").toStdString();
    }
    ASSERT_TRUE(UntilPostedDelivered());
    EXPECT_EQ(refills, 0) << "a view was asked to fill while the file was held";
    // The other program lets go: the next try fills the views.
    other.Exec("ROLLBACK");
    EXPECT_TRUE(WaitUntil([&refills] { return refills == 1; }, 6000));
    // Once only: a read that reaches the file now asks for nothing more, and
    // nothing more is on its way (the views are asked from the event loop,
    // before what is posted after).
    EXPECT_TRUE(f.db->GetStats("Free Cell").IsRead());
    ASSERT_TRUE(UntilPostedDelivered());
    EXPECT_EQ(refills, 1);
    f.db->Release();
}

// A write made while another write waits for the file (from a timer that
// fires meanwhile) is kept, and the outer write's landing does not take it
// for landed: it reaches the file next.
TEST(OutOfReach, AWriteMadeDuringAWaitIsNeverDropped)
{
    LockWait wait(3000);
    for (const bool releaseAtOnce : {false, true}) {
        SCOPED_TRACE(releaseAtOnce ? "then quit" : "then write again");
        Fixture f;
        auto other = std::make_unique<RawDatabase>(f.path);
        ASSERT_TRUE(other->Exec("BEGIN IMMEDIATE"));
        bool nested = false;
        QTimer::singleShot(100, [&] { nested = f.db->SetPrefs({{"Nested", 7}, {"CardBack", 1}}); });
        QTimer::singleShot(400, [&other] { other.reset(); });
        EXPECT_TRUE(f.db->SetPrefs({{"Outer", 1}, {"CardBack", 3}}));
        EXPECT_TRUE(nested);
        EXPECT_EQ(PrefsDatabaseClass::PrefToInteger(f.db->GetPref("Nested").Value()), 7);
        EXPECT_EQ(PrefsDatabaseClass::PrefToInteger(f.db->GetPref("CardBack").Value()), 1);
        if (!releaseAtOnce) {
            f.db->NewAction();
            EXPECT_TRUE(f.db->SetPref("Tick", 1));
            EXPECT_FALSE(f.db->HoldsWrites());
        }
        f.db->Release();
        EXPECT_TRUE(f.messages.TakeReports().isEmpty());
        RawDatabase raw(f.path);
        EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName='Outer'").toString(), "1");
        EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName='Nested'").toString(), "7");
        EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName='CardBack'").toString(), "1");
    }
}

// The file's folder becomes read-only, then cannot be opened for one write,
// then all is as it was: the store never takes the closed connection
// for an empty file. Reads answer what the run knows or fail (the saved
// game the player asked for says so, naming the folder that cannot be
// opened), writes are kept and told, and the next action opens the file
// again and writes them all; one that never can is told as lost at the
// end.
TEST(OutOfReach, AFileThatCannotBeOpenedAgainIsToldAndTriedAgain)
{
    ObeyFilePermissions asPlayer;
    for (const bool comesBack : {true, false}) {
        SCOPED_TRACE(comesBack ? "the folder comes back" : "the folder stays shut");
        Fixture f;
        const StatClass spider = f.db->GetStats("Spider").Value();
        {
            ReadOnly readOnly(f.dir.path());
            f.db->NewAction();
            EXPECT_TRUE(f.db->SetPref("CardBack", 3));
            ExpectOneReport(f.messages, Kind::ReadOnlyFolder, Outcome::KeptForLater, false, f.path);
            auto folder = std::make_unique<Unreachable>(f.dir.path());
            f.db->NewAction();
            EXPECT_TRUE(f.db->SetPref("CardBack", 1));
            EXPECT_TRUE(f.db->HoldsWrites());
            EXPECT_EQ(f.db->GetStats("Spider"), spider);
            EXPECT_EQ(PrefsDatabaseClass::PrefToInteger(f.db->GetPref("CardBack").Value()), 1);
            EXPECT_FALSE(f.db->GetStats("Free Cell").IsRead()) << "an unopened file was taken for an empty one";
            EXPECT_TRUE(f.messages.TakeReports().isEmpty());
            f.db->NewAction();
            EXPECT_FALSE(f.db->GetSaveGame("Free Cell").IsRead())
                << "an unopened file was taken for one without a saved game";
            ExpectOneReport(f.messages, Kind::FolderUnreachable, Outcome::NotRead, false, f.path);
            if (!comesBack) {
                f.db->NewAction();
                f.db->Release();
                ExpectOneReport(f.messages, Kind::FolderUnreachable, Outcome::Lost, false, f.path);
                folder.reset();
                RawDatabase raw(f.path);
                EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName='CardBack'").toString(), "2");
                continue;
            }
        }
        f.db->NewAction();
        EXPECT_TRUE(f.db->SetPref("ShowMoves", false));
        EXPECT_FALSE(f.db->HoldsWrites());
        EXPECT_TRUE(f.db->GetStats("Free Cell").IsRead());
        f.db->Release();
        EXPECT_TRUE(f.messages.TakeReports().isEmpty());
        RawDatabase raw(f.path);
        EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName='CardBack'").toString(), "1");
        EXPECT_EQ(raw.Value("SELECT PrefValue FROM Prefs WHERE PrefName='ShowMoves'").toString(), "False");
    }
}

// Values stored in another form than the program writes them, and keys with
// no row, read as the program reads them: a run that changes nothing writes
// nothing and, on a folder that cannot be written, says nothing, at the
// start or at the end.
TEST(OutOfReach, AValueTheFileHoldsInAnotherFormIsNoChange)
{
    ObeyFilePermissions asPlayer;
    QTemporaryDir dir;
    const QString path = dir.filePath(PrefsDatabaseClass::FileName());
    MakeStoredFile(path, 10);
    {
        RawDatabase raw(path);
        raw.Exec("DELETE FROM Prefs");
        raw.Exec("INSERT INTO Prefs (PrefName, PrefValue) VALUES ('BackgroundColor', '#0e1c2a'), "
                 "('ShowMoves', 'false'), ('UseClickLock', 'true'), ('CardBack', ' 2'), ('CurrentGame', 'Spider')");
    }
    const QByteArray before = ReadAll(path);
    MessageRecorder messages;
    {
        ReadOnly folder(dir.path());
        Globals::gPrefsDatabase = std::make_unique<PrefsDatabaseClass>(path);
        Globals::gPrefs = std::make_unique<GlobalPrefsClass>();
        Globals::gPrefs->LoadPrefs();
        EXPECT_EQ(Globals::gPrefs->GetBackgroundColor(), QColor(0x0E, 0x1C, 0x2A));
        EXPECT_FALSE(Globals::gPrefs->GetShowMoves());
        EXPECT_TRUE(Globals::gPrefs->GetUseClickLock());
        // What the shell writes again as it runs and quits: the current
        // game, a setter given the value it holds.
        EXPECT_TRUE(Globals::gPrefsDatabase->SetPref("CurrentGame", QStringLiteral("Spider")));
        Globals::gPrefs->SetCardBack(2);
        EXPECT_EQ(Globals::gPrefsDatabase->KeptCount(), 0);
        Globals::ReleaseStore();
    }
    EXPECT_TRUE(messages.TakeReports().isEmpty()) << "a change was told where there was none";
    EXPECT_TRUE(ReadAll(path) == before);
}

// A quit posted while a statement waits for the file (the last window
// closed, say) ends neither the wait nor the notice that follows: it goes
// on to the event loop once the store is done and its notice answered.
TEST(OutOfReach, AQuitPostedDuringAWaitWaitsForTheStore)
{
    LockWait wait(400);
    Fixture f;
    RawDatabase other(f.path);
    ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE"));
    qint64 noticeUp = 0;
    const ReportsTo handler([&noticeUp](const StoreReport&) {
        QElapsedTimer clock;
        clock.start();
        AnswerAfterAMoment();
        noticeUp = clock.elapsed();
    });
    bool quitSeen = false;
    struct QuitWatch : QObject
    {
        bool* seen;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Quit)
                *seen = true;
            return event->type() == QEvent::Quit; // the test's process goes on
        }
    } watch;
    watch.seen = &quitSeen;
    QCoreApplication::instance()->installEventFilter(&watch);
    AsAnAction([&] {
        QTimer::singleShot(50,
                           [] { QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit)); });
        EXPECT_FALSE(f.db->GetSaveGame("Free Cell").IsRead());
        EXPECT_FALSE(quitSeen);
    });
    EXPECT_GE(noticeUp, 40) << "the notice was ended at once";
    QCoreApplication::sendPostedEvents();
    QCoreApplication::instance()->removeEventFilter(&watch);
    EXPECT_TRUE(quitSeen) << "the quit was lost";
    other.Exec("ROLLBACK");
    f.db->Release();
}

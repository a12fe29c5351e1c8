// What the store tells, and what it answers, while its file is out of
// reach: another program holds it, or its folder cannot be opened for a
// while. One player action waits once and hears one notice, after it has
// ended; once a wait has run out the file is held and later actions wait no
// more; a read the run can answer from what it knows is answered; a view's
// read that cannot be answered is not told, a read the player's action
// needs is; a write that changes nothing is no change; a write made while
// another waits for the file is never dropped; a connection that could not
// be opened again is tried again and never taken for an empty file; and the
// views that could not read are asked to fill again once the file can be
// read.
#include "StoreTestSupport.h"

#include "store/GlobalPrefsClass.h"
#include "store/StoreGlobals.h"
#include "support/FilePermissions.h"

#include <QElapsedTimer>
#include <QEventLoop>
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
    PrefsDatabaseClass::SetReportHandler([&notices](const StoreReport& report) {
        notices << report;
        AnswerAfterAMoment();
    });

    qint64 elapsed = 0;
    const auto play = [&](bool& failed) {
        QElapsedTimer clock;
        clock.start();
        QByteArray data;
        QDateTime savedAt;
        qint32 number = 0;
        bool winnable = false;
        EXPECT_FALSE(f.db->GetSaveGame("Free Cell", data, savedAt, number, winnable, &failed));
        bool statsFailed = false;
        f.db->GetStats("Free Cell", &statsFailed);
        EXPECT_TRUE(statsFailed);
        EXPECT_EQ(f.db->GetCardSize("Free Cell"), 0);
        EXPECT_TRUE(f.db->GetWinnableGames("Spider").isEmpty());
        elapsed = clock.elapsed();
        // Told once the action is over.
        EXPECT_TRUE(notices.isEmpty());
    };
    AsAnAction([&] {
        bool failed = false;
        play(failed);
        EXPECT_TRUE(failed);
    });
    RecordProperty("msForTheAction", int(elapsed));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].outcome, Outcome::NotRead);
    EXPECT_EQ(notices[0].kind, Kind::Locked);
    EXPECT_FALSE(notices[0].changesKept);
    EXPECT_LT(elapsed, 2 * 800) << "the action waited more than once";

    // The loop was idle in between: a new action, no wait, a new notice.
    notices.clear();
    AsAnAction([&] {
        bool failed = false;
        play(failed);
        EXPECT_TRUE(failed);
    });
    EXPECT_LT(elapsed, 800) << "the file was held, and the action waited all the same";
    EXPECT_EQ(notices.size(), 1);
    other.Exec("COMMIT");
    AsAnAction([&] {
        bool failed = true;
        QByteArray data;
        QDateTime savedAt;
        qint32 number = 0;
        bool winnable = false;
        EXPECT_TRUE(f.db->GetSaveGame("Free Cell", data, savedAt, number, winnable, &failed));
        EXPECT_FALSE(failed);
        EXPECT_EQ(number, 7);
    });
    EXPECT_EQ(notices.size(), 1);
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
    const StatClass before = f.db->GetStats("Spider");
    ASSERT_EQ(f.db->GetCardSize("Spider"), 3);
    f.db->NewAction();
    RawDatabase other(f.path);
    ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE"));

    StatClass stored = before;
    EXPECT_TRUE(f.db->SettleGame("Spider", [](StatClass& s) { ++s.mTotal, ++s.mWins; }, &stored));
    EXPECT_EQ(stored.mTotal, before.mTotal + 1);
    bool failed = true;
    EXPECT_EQ(f.db->GetStats("Spider", &failed).mWins, before.mWins + 1);
    EXPECT_FALSE(failed);
    EXPECT_EQ(f.db->GetCardSize("Spider"), 3);
    ExpectOneReport(f.messages, Kind::Locked, Outcome::KeptForLater, false, f.path);

    f.db->GetStats("Free Cell", &failed);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(f.messages.TakeReports().isEmpty()) << "a view that cannot be read was told";
    f.db->NewAction();
    QByteArray data;
    QDateTime savedAt;
    qint32 number = 0;
    bool winnable = false;
    EXPECT_FALSE(f.db->GetSaveGame("Free Cell", data, savedAt, number, winnable, &failed));
    EXPECT_TRUE(failed);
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
    auto other = std::make_unique<RawDatabase>(f.path);
    ASSERT_TRUE(other->Exec("BEGIN EXCLUSIVE"));
    bool failed = false;
    f.db->GetStats("Free Cell", &failed);
    ASSERT_TRUE(failed);
    f.messages.TakeReports();
    QTest::qWait(300);
    EXPECT_EQ(refills, 0);
    other.reset();
    EXPECT_TRUE(QTest::qWaitFor([&refills] { return refills == 1; }, 6000));
    QTest::qWait(100);
    EXPECT_EQ(refills, 1);
    PrefsDatabaseClass::SetReadableAgainHandler({});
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
        EXPECT_EQ(PrefsDatabaseClass::PrefToInteger(f.db->GetPref("Nested")), 7);
        EXPECT_EQ(PrefsDatabaseClass::PrefToInteger(f.db->GetPref("CardBack")), 1);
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
        const StatClass spider = f.db->GetStats("Spider");
        {
            ReadOnly readOnly(f.dir.path());
            f.db->NewAction();
            EXPECT_TRUE(f.db->SetPref("CardBack", 3));
            ExpectOneReport(f.messages, Kind::ReadOnlyFolder, Outcome::KeptForLater, false, f.path);
            auto folder = std::make_unique<Unreachable>(f.dir.path());
            f.db->NewAction();
            EXPECT_TRUE(f.db->SetPref("CardBack", 1));
            EXPECT_TRUE(f.db->HoldsWrites());
            bool failed = true;
            EXPECT_EQ(f.db->GetStats("Spider", &failed), spider);
            EXPECT_FALSE(failed);
            EXPECT_EQ(PrefsDatabaseClass::PrefToInteger(f.db->GetPref("CardBack")), 1);
            f.db->GetStats("Free Cell", &failed);
            EXPECT_TRUE(failed) << "an unopened file was taken for an empty one";
            EXPECT_TRUE(f.messages.TakeReports().isEmpty());
            QByteArray data;
            QDateTime savedAt;
            qint32 number = 0;
            bool winnable = false;
            f.db->NewAction();
            EXPECT_FALSE(f.db->GetSaveGame("Free Cell", data, savedAt, number, winnable, &failed));
            EXPECT_TRUE(failed) << "an unopened file was taken for one without a saved game";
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
        bool failed = true;
        f.db->GetStats("Free Cell", &failed);
        EXPECT_FALSE(failed);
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
    PrefsDatabaseClass::SetReportHandler([&noticeUp](const StoreReport&) {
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
        QTimer::singleShot(50, [] { QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit)); });
        bool failed = false;
        QByteArray data;
        QDateTime savedAt;
        qint32 number = 0;
        bool winnable = false;
        EXPECT_FALSE(f.db->GetSaveGame("Free Cell", data, savedAt, number, winnable, &failed));
        EXPECT_TRUE(failed);
        EXPECT_FALSE(quitSeen);
    });
    EXPECT_GE(noticeUp, 40) << "the notice was ended at once";
    QCoreApplication::sendPostedEvents();
    QCoreApplication::instance()->removeEventFilter(&watch);
    EXPECT_TRUE(quitSeen) << "the quit was lost";
    other.Exec("ROLLBACK");
    f.db->Release();
}

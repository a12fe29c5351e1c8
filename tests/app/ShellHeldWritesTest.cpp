// The preferences file stops taking writes in the middle of a run (another
// program holds it past the lock wait, the disk fills up) with a Free Cell
// game in progress and "Save games: Always". Closing the window, quitting
// and starting another game never drop the game in silence: the player
// hears why it could not be saved and keeps it (Cancel); once the file takes
// writes again the same step saves it, with everything the run changed
// meanwhile. A logout ends the program all the same, within its time, and
// saves the game when the file lets go in time.

#include "ProgramProcess.h"
#include "ShellTestSupport.h"

#include "support/OtherProgram.h"
#include "support/SmallDisk.h"

#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "platform/Termination.h"
#include "store/GlobalPrefsClass.h"
#include "store/StoreGlobals.h"
#include "store/StoreTestSupport.h"
#include "windows/play/PlayWindow.h"

#include <QElapsedTimer>
#include <QFile>

#include <csignal>
#include <functional>

namespace {

const QString kFreeCell = QStringLiteral("Free Cell");
const QString kNotSaved = QStringLiteral("Your game of Free Cell could not be saved.");

using StoreTest::LockWait;

// The three ways a game in progress is to be saved, and what shows that
// the game was kept when the save could not be made.
struct SaveStep
{
    const char* what;
    std::function<void()> run;
    std::function<bool()> kept; // the game is still being played
    std::function<bool()> done; // the step went ahead
};

const QList<SaveStep> kSteps = {
    {"closing the window", [] { Globals::PlayWindowObject()->close(); },
     [] { return Globals::PlayWindowObject() && Globals::PlayWindowObject()->isVisible(); },
     [] { return Globals::gPlayWindow == nullptr; }},
    {"quitting",
     [] { EXPECT_TRUE(MainMenuBar::Instance()->Choose(MainMenuBar::Instance()->FindItem("GameMenu", "FileQuit"))); },
     [] { return Globals::gPrefsDatabase != nullptr && Globals::PlayWindowObject(); },
     [] { return Globals::gPrefsDatabase == nullptr; }},
    {"starting another game", [] { Globals::gTable->NewGame(QStringLiteral("Spider"), 5); },
     [] { return Globals::gTable->mCurrentGame->mName == kFreeCell; },
     [] { return Globals::gTable->mCurrentGame->mName == QStringLiteral("Spider"); }},
};

class ShellHeldWrites : public ShellTest::Fixture
{
protected:
    // The program with a Free Cell game in progress, on the folder given
    // (a small disk) or the fixture's own.
    void StartPlaying(const QString& folder = QString())
    {
        if (!folder.isEmpty())
            qputenv("XDG_CONFIG_HOME", folder.toUtf8());
        Prepare({{"RanOnce", "Yes"}, {"SaveGames", 0}, {"CurrentGame", kFreeCell}});
        ASSERT_EQ(Open(), 0);
        Globals::ShowPlayWindow();
        Globals::gTable->NewGame(kFreeCell, 2024);
        Settle();
        ASSERT_NE(Globals::gTable->mCurrentGame, nullptr);
        Globals::gTable->mCurrentGame->Start();
        // Every answer is Cancel: a game is kept whenever it can be.
        Platform::SetMessageAnswerer([this](QWidget*, const Platform::MessageDialog& dialog) {
            mMessages.push_back(dialog);
            return dialog.cancelText.isEmpty() ? Platform::MessageAnswer::Action : Platform::MessageAnswer::Cancel;
        });
    }

    // The running program, its Free Cell game of deal 2024 resumed: the
    // game was saved by the program's own code ("Save games: Ask me"), and
    // dated back (*savedAt) so that a later save shows.
    void ResumeInTheRunningProgram(ShellTest::ProgramProcess& program, QString& savedAt)
    {
        ASSERT_NO_FATAL_FAILURE(SaveAFreeCellGame());
        AgeSavedGame(kFreeCell);
        savedAt = SavedAt(kFreeCell);

        program.CaptureLog();
        ASSERT_TRUE(program.Start(true));
        ASSERT_TRUE(program.WaitUntilACopyAnswers(20000));
        program.Type(ShellTest::kKeyReturn); // Play: the saved game comes back
        ASSERT_TRUE(program.WaitForLog(QStringLiteral("resumed: Free Cell deal 2024"), 20000)) << "not resumed";
    }

    // The file takes writes again: the same step goes ahead, saves the game
    // and what the run changed meanwhile, and asks nothing.
    void ExpectTheStepSavesTheGame(const SaveStep& step)
    {
        mMessages.clear();
        step.run();
        Settle();
        EXPECT_TRUE(step.done());
        EXPECT_TRUE(mMessages.empty()) << MessageTexts().join(" | ").toStdString();
        EXPECT_EQ(SavedDeal(kFreeCell), 2024);
        EXPECT_EQ(Stored(QStringLiteral("CardBack")), QStringLiteral("2"));
    }

    QStringList Questions() const
    {
        QStringList questions;
        for (const Platform::MessageDialog& dialog : mMessages)
            if (!dialog.cancelText.isEmpty())
                questions << dialog.message;
        return questions;
    }
};

TEST_F(ShellHeldWrites, ABusyFileKeepsTheGameUntilTheOtherProgramLetsGo)
{
    LockWait shortWait(150);
    for (const SaveStep& step : kSteps) {
        SCOPED_TRACE(step.what);
        TearDown();
        SetUp();
        StartPlaying();
        auto other = std::make_unique<OtherProgram>(DatabasePath());
        // A change the run keeps meanwhile: the lock outlasts the wait, and
        // the player hears once, after that action, that it is kept.
        Globals::gPrefs->SetCardBack(2);
        Settle();
        ASSERT_EQ(MessageTexts(),
                  QStringList{QStringLiteral("Quintell's preferences file is in use by another program.")});

        // The file is held: the step asks at once.
        step.run();
        Settle();
        EXPECT_TRUE(step.kept());
        ASSERT_EQ(Questions(), QStringList{kNotSaved}) << MessageTexts().join(" | ").toStdString();
        const Platform::MessageDialog& question = mMessages.back();
        EXPECT_TRUE(question.explanation.startsWith(
            QStringLiteral("Quintell waited, but another program kept \"%1\" locked.").arg(DatabasePath())))
            << question.explanation.toStdString();
        EXPECT_EQ(question.actionText, QStringLiteral("Try Again"));
        EXPECT_EQ(mMessages.size(), 2u) << MessageTexts().join(" | ").toStdString();
        other.reset();
        EXPECT_EQ(SavedDeal(kFreeCell), -1);

        // The other program has let go: the same step saves the game.
        ExpectTheStepSavesTheGame(step);
        EXPECT_EQ(Stored(QStringLiteral("Other")), QStringLiteral("x"));
    }
}

TEST_F(ShellHeldWrites, AFullDiskKeepsTheGameUntilThereIsRoom)
{
    for (const SaveStep& step : kSteps) {
        SCOPED_TRACE(step.what);
        SmallDisk disk(1024 * 1024);
        if (!disk.Mounted())
            GTEST_SKIP() << "no tmpfs can be mounted here";
        TearDown();
        SetUp();
        StartPlaying(disk.Path());
        disk.Fill();
        Globals::gPrefs->SetCardBack(2); // a change the run keeps meanwhile
        Settle();
        const std::size_t notices = mMessages.size();

        step.run();
        Settle();
        EXPECT_TRUE(step.kept());
        ASSERT_EQ(Questions(), QStringList{kNotSaved}) << MessageTexts().join(" | ").toStdString();
        const Platform::MessageDialog& question = mMessages.back();
        EXPECT_TRUE(question.explanation.startsWith(
            QStringLiteral("The disk that holds \"%1\" is full. Make room on the disk, then try again.")
                .arg(DatabasePath())))
            << question.explanation.toStdString();
        // The full disk was told once, when the first change met it.
        ASSERT_EQ(notices, 1u) << MessageTexts().join(" | ").toStdString();
        EXPECT_EQ(mMessages[0].message, QStringLiteral("Quintell cannot save its preferences now."));
        EXPECT_TRUE(mMessages[0].explanation.endsWith(QStringLiteral("as soon as there is room on the disk.")))
            << mMessages[0].explanation.toStdString();
        EXPECT_EQ(SavedDeal(kFreeCell), -1);

        // Room again: the same step saves the game.
        disk.Free();
        ExpectTheStepSavesTheGame(step);
        TearDown();
    }
}

// A logout while another program holds the file: the program ends all the
// same, and its game is saved when the other program lets go in time.
TEST_F(ShellHeldWrites, ALogoutWaitsForTheFileOnlyAsLongAsItsTimeAllows)
{
    for (const int letGoAfter : {300, -1}) {
        SCOPED_TRACE(letGoAfter);
        TearDown();
        SetUp();
        StartPlaying();
        App::QuitOnTerminationSignals();
        {
            OtherProgram other(DatabasePath(), letGoAfter);
            ASSERT_EQ(std::raise(SIGTERM), 0);
            EXPECT_TRUE(QTest::qWaitFor([] { return Globals::gPrefsDatabase == nullptr; }, 5000));
            Platform::SetSessionEnding(false);
        }
        EXPECT_EQ(Globals::gPlayWindow, nullptr);
        EXPECT_TRUE(Questions().isEmpty()) << MessageTexts().join(" | ").toStdString();
        if (letGoAfter > 0) {
            EXPECT_EQ(SavedDeal(kFreeCell), 2024);
            EXPECT_TRUE(IsStored(QStringLiteral("UseClickLock")));
        } else {
            // Not saved, and not said to be (the log says it was not). The
            // window's place and the game chosen are no change of the
            // player's: nothing is told as lost, nor that changes are kept.
            EXPECT_EQ(SavedDeal(kFreeCell), -1);
            EXPECT_TRUE(mMessages.empty()) << MessageTexts().join(" | ").toStdString();
        }
    }
}

// A logout on a full disk: the program ends, the game is not in the file,
// and nothing asks or claims otherwise (the loss of the game goes to the
// log).
TEST_F(ShellHeldWrites, ALogoutOnAFullDiskEndsWithoutClaimingTheGameSaved)
{
    SmallDisk disk(1024 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    StartPlaying(disk.Path());
    App::QuitOnTerminationSignals();
    disk.Fill();
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_TRUE(QTest::qWaitFor([] { return Globals::gPrefsDatabase == nullptr; }, 5000));
    Platform::SetSessionEnding(false);
    EXPECT_EQ(Globals::gPlayWindow, nullptr);
    disk.Free();
    EXPECT_EQ(SavedDeal(kFreeCell), -1);
    // The window's place and the game chosen are no change of the player's:
    // nothing is told as lost.
    EXPECT_TRUE(mMessages.empty()) << MessageTexts().join(" | ").toStdString();
    TearDown();
}

// The same in the running program, at the real lock wait of 5 seconds: a
// logout's SIGTERM ends it within its 2 seconds, exit code 0, with the game
// saved again when the other program lets go in time; when it does not, the
// game stays in the file as it was resumed.
TEST_F(ShellHeldWrites, ALogoutOfTheRunningProgramEndsWithinItsTime)
{
    ASSERT_EQ(PrefsDatabaseClass::LockWait(), 5000);
    for (const int letGoAfter : {300, -1}) {
        SCOPED_TRACE(letGoAfter);
        TearDown();
        SetUp();
        ShellTest::ProgramProcess program(mConfig->path());
        QString resumedAt;
        ResumeInTheRunningProgram(program, resumedAt);
        if (HasFatalFailure())
            return;
        {
            OtherProgram other(DatabasePath(), letGoAfter);
            QElapsedTimer clock;
            clock.start();
            program.Signal(SIGTERM);
            // The program gives the held file what is left of its 2-second
            // logout budget, not the 5-second lock wait: at twice the budget
            // it has ended however busy the machine (the figure is recorded).
            const bool ended = program.WaitForEnd(2 * Platform::kSessionEndMs);
            RecordProperty(letGoAfter > 0 ? "msToEndLetGo" : "msToEndHeld", int(clock.elapsed()));
            EXPECT_TRUE(ended) << "still running 4 s after SIGTERM: it waited for the other program's lock";
            program.WaitForEnd(10000);
        }
        EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.Process().exitCode(), 0);
        EXPECT_EQ(SavedDeal(kFreeCell), 2024);
        if (letGoAfter > 0)
            EXPECT_NE(SavedAt(kFreeCell), resumedAt) << "not saved again";
        else
            EXPECT_EQ(SavedAt(kFreeCell), resumedAt);
    }
}

// Another program holds the file with an exclusive lock past the wait (1
// second here, 5 in the program) while the player changes a preference and
// plays the game whose saved game is there. The game is neither dealt over
// nor lost, the preference is not lost, the statistics read as they are, in
// the program and then in the file.
TEST_F(ShellHeldWrites, AnExclusiveLockPastTheWaitLeavesEverythingIntact)
{
    LockWait wait(1000);
    // A saved game, statistics and a preference of the player's.
    StartPlaying();
    Globals::gPrefs->SetCardBack(3);
    Globals::gPrefs->SetSaveGames(2);
    ASSERT_TRUE(Globals::gTable->SaveGame());
    {
        StatClass stat;
        stat.mTotal = 9;
        stat.mWins = 4;
        Globals::gPrefsDatabase->SetStats(kFreeCell, stat);
    }
    App::Shutdown();
    CloseEveryWindow();
    ASSERT_EQ(SavedDeal(kFreeCell), 2024);
    mMessages.clear();
    ASSERT_EQ(Open(), 0);
    Settle();

    auto other = std::make_unique<RawDatabase>(DatabasePath());
    ASSERT_TRUE(other->Exec(QStringLiteral("BEGIN EXCLUSIVE")));

    // One action: a preference changed (kept, and the file held), then Free
    // Cell played: its saved game cannot be read now, so nothing is dealt
    // over it, and the player hears why, and that the change is kept.
    Globals::gPrefs->SetShowMoves(false);
    Globals::ShowPlayWindow();
    Globals::gTable->NewGame(kFreeCell, 0);
    Settle();
    EXPECT_EQ(Globals::gTable->mCurrentGame, nullptr) << "a game was dealt over the saved one";
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("Quintell cannot read its preferences file now.")});
    ASSERT_FALSE(mMessages.empty());
    EXPECT_TRUE(mMessages[0].explanation.contains(QStringLiteral("Your latest changes are kept")))
        << mMessages[0].explanation.toStdString();
    EXPECT_EQ(Globals::gPrefs->GetCardBack(), 3);
    EXPECT_FALSE(Globals::gPrefs->GetShowMoves());
    EXPECT_TRUE(Globals::gPrefsDatabase->HoldsWrites()) << "the change reached the file while it was held";

    // The other program lets go, and the store writes what was kept by
    // itself: the next Play brings the saved game back, the statistics
    // read as they are.
    other->Exec(QStringLiteral("COMMIT"));
    other.reset();
    EXPECT_TRUE(QTest::qWaitFor([] { return !Globals::gPrefsDatabase->HoldsWrites(); }, 6000));
    EXPECT_EQ(Stored(QStringLiteral("ShowMoves")), QStringLiteral("False"));
    Globals::gPrefsDatabase->NewAction();
    Globals::gTable->NewGame(kFreeCell, 0);
    Settle();
    ASSERT_NE(Globals::gTable->mCurrentGame, nullptr);
    EXPECT_EQ(Globals::gTable->mCurrentGame->mGameNumber, 2024);
    EXPECT_EQ(Globals::gTable->mCurrentGame->mStats.mTotal, 9);
    EXPECT_EQ(Globals::gPrefsDatabase->GetStats(kFreeCell).Value().mWins, 4);

    // Quit, saving the game: everything is in the file.
    mMessages.clear();
    Platform::SetMessageAnswerer([this](QWidget*, const Platform::MessageDialog& dialog) {
        mMessages.push_back(dialog);
        return Platform::MessageAnswer::Action;
    });
    ASSERT_TRUE(App::Instance()->Quit());
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("Do you want to save Free Cell before closing?")});
    EXPECT_EQ(SavedDeal(kFreeCell), 2024);
    EXPECT_EQ(Stored(QStringLiteral("CardBack")), QStringLiteral("3"));
    EXPECT_EQ(Stored(QStringLiteral("ShowMoves")), QStringLiteral("False"));
    RawDatabase raw(DatabasePath());
    EXPECT_EQ(raw.Value(QStringLiteral("SELECT Total FROM Stats WHERE GameName = ?"), {kFreeCell}).toInt(), 9);
    EXPECT_EQ(raw.Value(QStringLiteral("SELECT Wins FROM Stats WHERE GameName = ?"), {kFreeCell}).toInt(), 4);
}

// The running program, a game in progress, another program holding the
// file past the 5-second wait: Ctrl+Q brings the question after one wait,
// not after one for each preference the quit writes; once the other
// program has let go, the game is saved.
TEST_F(ShellHeldWrites, QuittingWithAHeldFileAsksAfterOneWait)
{
    ASSERT_EQ(PrefsDatabaseClass::LockWait(), 5000);
    ShellTest::ProgramProcess program(mConfig->path());
    QString resumedAt;
    ResumeInTheRunningProgram(program, resumedAt);
    if (HasFatalFailure())
        return;

    auto other = std::make_unique<OtherProgram>(DatabasePath());
    QElapsedTimer clock;
    clock.start();
    program.Type('q', {ShellTest::kKeyControl});
    ASSERT_TRUE(program.WaitForLog(QStringLiteral("sheet up: Do you want to save Free Cell before closing?"), 30000));
    const qint64 toQuestion = clock.elapsed();
    RecordProperty("msToQuestion", int(toQuestion));
    // One wait of 5 s; each more would add 5 (a busy machine adds a little).
    EXPECT_LT(toQuestion, 9000) << "the quit waited more than once before asking";

    // The other program lets go; a logout answers the question and saves
    // the game.
    other.reset();
    program.Signal(SIGTERM);
    ASSERT_TRUE(program.WaitForEnd(20000));
    EXPECT_EQ(program.Process().exitCode(), 0);
    EXPECT_EQ(SavedDeal(kFreeCell), 2024);
    EXPECT_NE(SavedAt(kFreeCell), resumedAt) << "not saved again";
    EXPECT_EQ(Stored(QStringLiteral("Other")), QStringLiteral("x"));
}

// The running program on a read-only file the player changes nothing in:
// no notice as it starts, none as it quits (a logout, so that nothing but
// the program's own log can show one), and the file as it was.
TEST_F(ShellHeldWrites, AReadOnlyFileWithNoChangeIsNeverTold)
{
    Prepare({{"RanOnce", "Yes"}});
    {
        // A run before left the windows' places and the preferences.
        ShellTest::ProgramProcess program(mConfig->path());
        ASSERT_TRUE(program.Start());
        ASSERT_TRUE(program.WaitUntilACopyAnswers(20000));
        program.Signal(SIGTERM);
        ASSERT_TRUE(program.WaitForEnd(20000));
    }
    QFile::setPermissions(DatabasePath(), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QFile file(DatabasePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    ShellTest::ProgramProcess program(mConfig->path());
    program.ObeyFilePermissions();
    program.CaptureLog();
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitUntilACopyAnswers(20000));
    program.Signal(SIGTERM);
    ASSERT_TRUE(program.WaitForEnd(20000));
    EXPECT_EQ(program.Process().exitCode(), 0);
    const QString log = program.Log();
    EXPECT_FALSE(log.contains(QStringLiteral("sheet up:"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Quintell:"))) << log.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == before) << "the file changed";
}

// The running program, another program holding its file past the 5-second
// wait, a change the run had to keep (smaller cards, Ctrl+1): Ctrl+Q tells
// the player that the change could not be saved, and the program ends only
// once the player has answered, with its event loop running all the while.
TEST_F(ShellHeldWrites, AChangeThatCannotBeSavedAtTheQuitIsToldAndAnswered)
{
    Prepare({{"RanOnce", "Yes"}, {"CurrentGame", kFreeCell}, {"SaveGames", 1}});
    ShellTest::ProgramProcess program(mConfig->path());
    program.CaptureLog();
    ASSERT_TRUE(program.Start(true));
    ASSERT_TRUE(program.WaitUntilACopyAnswers(20000));
    program.Type(ShellTest::kKeyReturn); // Play
    ASSERT_TRUE(program.WaitForLog(QStringLiteral("dealt: Free Cell"), 20000));
    const QVariant sizeBefore =
        RawDatabase(DatabasePath())
            .Value(QStringLiteral("SELECT CardSize FROM CardSizes WHERE GameName = ?"), {kFreeCell});

    OtherProgram other(DatabasePath(), 60000, true);
    program.Type('1', {ShellTest::kKeyControl});
    program.Type('q', {ShellTest::kKeyControl});
    ASSERT_TRUE(program.WaitForLog(QStringLiteral("sheet up: Quintell could not save your latest changes."), 40000))
        << "the quit told nothing of the lost change";
    // The notice waits for its answer: nothing queued by the closing
    // windows ends it.
    EXPECT_FALSE(program.WaitForEnd(2000)) << "the program ended under its own notice";
    ASSERT_TRUE(program.Running());
    program.Type(ShellTest::kKeyReturn);
    ASSERT_TRUE(program.WaitForEnd(20000));
    EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.Process().exitCode(), 0);
    EXPECT_EQ(program.Log().count(QStringLiteral("sheet up:")), 1) << program.Log().toStdString();
    other.Release();
    EXPECT_EQ(RawDatabase(DatabasePath())
                  .Value(QStringLiteral("SELECT CardSize FROM CardSizes WHERE GameName = ?"), {kFreeCell}),
              sizeBefore);
}

// A start and a quit that change nothing, while another program holds the
// file: the quit waits for nothing, tells nothing and leaves the file as it
// was.
TEST_F(ShellHeldWrites, AQuitThatChangedNothingWaitsForNothingAndTellsNothing)
{
    Prepare({{"RanOnce", "Yes"}});
    ShellTest::ProgramProcess program(mConfig->path());
    program.CaptureLog();
    ASSERT_TRUE(program.Start(true));
    ASSERT_TRUE(program.WaitUntilACopyAnswers(20000));
    // Every row but the one the other program writes.
    const auto rows = [] {
        QStringList out;
        RawDatabase raw(DatabasePath());
        for (const QVariantList& row :
             raw.Rows(QStringLiteral("SELECT PrefName, PrefValue, Timestamp FROM Prefs WHERE PrefName <> 'Other' "
                                     "ORDER BY 1")))
            out << row[0].toString() + QLatin1Char('=') + row[1].toString() + QLatin1Char('@') + row[2].toString();
        return out;
    };
    const QStringList before = rows();

    OtherProgram other(DatabasePath(), 12000, true);
    QElapsedTimer clock;
    clock.start();
    program.Type('q', {ShellTest::kKeyControl});
    // Well before the other program lets go, and with no wait of 5 s.
    ASSERT_TRUE(program.WaitForEnd(9000)) << "the quit waited for the other program";
    RecordProperty("msToEnd", int(clock.elapsed()));
    EXPECT_EQ(program.Process().exitCode(), 0);
    EXPECT_FALSE(program.Log().contains(QStringLiteral("sheet up:"))) << program.Log().toStdString();
    other.Release();
    EXPECT_EQ(rows(), before);
}

// Play in the game finder with a saved game there, while another program
// holds the file past the wait: the game cannot be read, so nothing is
// dealt over it, the player hears so once, and no play window is left
// behind (the finder keeps the keyboard); once the other program has let
// go, Play again resumes the game.
TEST_F(ShellHeldWrites, PlayingASavedGameTheFileCannotGiveTellsOnceAndDealsNothing)
{
    ShellTest::ProgramProcess program(mConfig->path());
    QString savedAt;
    {
        // The saved game, made by the program's own code.
        Prepare({{"RanOnce", "Yes"}, {"SaveGames", 0}, {"CurrentGame", kFreeCell}, {"ShowGameLoadedMessage", false}});
        ASSERT_EQ(Open(), 0);
        Globals::ShowPlayWindow();
        Globals::gTable->NewGame(kFreeCell, 2024);
        Settle();
        Globals::gTable->mCurrentGame->Start();
        ASSERT_TRUE(App::Instance()->Quit());
        App::Shutdown();
        Settle();
        ASSERT_EQ(SavedDeal(kFreeCell), 2024);
    }
    program.CaptureLog();
    ASSERT_TRUE(program.Start(true));
    ASSERT_TRUE(program.WaitUntilACopyAnswers(20000));

    auto other = std::make_unique<OtherProgram>(DatabasePath(), 60000, true);
    program.Type(ShellTest::kKeyReturn); // Play
    ASSERT_TRUE(program.WaitForLog(QStringLiteral("sheet up: Quintell cannot read its preferences file now."), 30000));
    program.Type(ShellTest::kKeyReturn); // OK
    // Whatever else the action reads now has no wait left and tells nothing.
    EXPECT_FALSE(program.WaitForLog(QStringLiteral("sheet up:"), 7000)) << program.Log().toStdString();
    EXPECT_FALSE(program.Log().contains(QStringLiteral("dealt:"))) << "a game was dealt over the saved one";
    EXPECT_FALSE(program.Log().contains(QStringLiteral("resumed:")));

    // The other program lets go; Return in the game finder, which still has
    // the keyboard, plays again.
    other.reset();
    program.Type(ShellTest::kKeyReturn);
    ASSERT_TRUE(program.WaitForLog(QStringLiteral("resumed: Free Cell deal 2024"), 20000))
        << program.Log().toStdString();
    program.Signal(SIGTERM);
    ASSERT_TRUE(program.WaitForEnd(20000));
    EXPECT_EQ(program.Log().count(QStringLiteral("sheet up:")), 1) << program.Log().toStdString();
    EXPECT_EQ(SavedDeal(kFreeCell), 2024);
}

} // namespace

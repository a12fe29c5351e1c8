// Another program holds the preferences file, as a player meets it: at the
// real wait of 5 seconds in the running program, and at a short one in the
// shell run by the test. Only the first action waits, with the pointer
// busy; the player hears once that the wait ran out and their changes are
// kept; a start while the other program writes
// waits for nothing and tells nothing; a quit waits once more at most and
// then says, in one notice, what it could not write; a folder that cannot
// be opened is named as what is in the way.

#include "ProgramProcess.h"
#include "ShellTestSupport.h"

#include "support/FilePermissions.h"
#include "support/OtherProgram.h"
#include "support/WaitUntil.h"

#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "platform/MainMenuBar.h"
#include "platform/MenuItem.h"
#include "platform/MenuNames.h"
#include "store/GlobalPrefsClass.h"
#include "store/StoreGlobals.h"
#include "store/StoreTestSupport.h"
#include "windows/finder/GameFinderWindow.h"
#include "windows/play/PlayWindow.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTableWidget>
#include <QTimer>

#include <csignal>
#include <memory>
#include <optional>

namespace ShellHeldFileTest {

const QString kFreeCell = QStringLiteral("Free Cell");
const QString kKlondike = QStringLiteral("Klondike Deal 1");
const QString kInUse = QStringLiteral("Quintell's preferences file is in use by another program.");
const QString kCouldNotSave = QStringLiteral("Quintell could not save your latest changes.");

class ShellHeldFile : public ShellTest::Fixture
{
protected:
    // A Free Cell game of deal 2024 saved in the file by the program's own
    // code, and the preferences given.
    void SaveAGame(const std::vector<std::pair<QString, QVariant>>& prefs)
    {
        ASSERT_NO_FATAL_FAILURE(SaveAFreeCellGame());
        CloseEveryWindow();
        Settle();
        Prepare(prefs);
        mMessages.clear();
    }
    // The running program, its log captured, started with the keyboard:
    // Play in the finder brings the saved Free Cell game back.
    static void PlayTheSavedGame(ShellTest::ProgramProcess& program)
    {
        program.CaptureLog();
        ASSERT_TRUE(program.Start(true));
        ASSERT_TRUE(program.WaitUntilACopyAnswers(20000));
        program.Type(ShellTest::kKeyReturn); // Play
        ASSERT_TRUE(program.WaitForLog(QStringLiteral("resumed: Free Cell deal 2024"), 20000));
    }
    static int GamesCounted(const QString& game)
    {
        return RawDatabase(DatabasePath())
            .Value(QStringLiteral("SELECT Total FROM Stats WHERE GameName = ?"), {game})
            .toInt();
    }
    static QVariant StoredCardSize(const QString& game)
    {
        return RawDatabase(DatabasePath())
            .Value(QStringLiteral("SELECT CardSize FROM CardSizes WHERE GameName = ?"), {game});
    }
    // Every row of the Prefs table but the other program's.
    static QStringList PrefRowsAsText()
    {
        QStringList out;
        for (const QVariantList& row : RawDatabase(DatabasePath())
                                           .Rows(QStringLiteral("SELECT PrefName, PrefValue, Timestamp FROM Prefs "
                                                                "WHERE PrefName <> 'Other' ORDER BY 1")))
            out << row[0].toString() + QLatin1Char('=') + row[1].toString() + QLatin1Char('@') + row[2].toString();
        return out;
    }
};

// Klondike dealt, "Confirm before starting new games" off, another program
// holding the file with an exclusive lock past the 5-second wait: of three
// New deals in a row only the first waits, and once it is over the player
// hears once that the wait ran out and what that means (what shows blank,
// that changes are kept). The first change then (smaller cards) is kept at
// once and told no more; once the other program lets go it is in the file
// without anyone acting.
TEST_F(ShellHeldFile, OnlyTheFirstActionWaitsAndTheWaitIsToldOnce)
{
    ASSERT_EQ(PrefsDatabaseClass::LockWait(), 5000);
    Prepare({{"RanOnce", "Yes"}, {"CurrentGame", kKlondike}, {"ConfirmNewGame", false}});
    ShellTest::ProgramProcess program(mConfig->path());
    program.CaptureLog();
    ASSERT_TRUE(program.Start(true));
    ASSERT_TRUE(program.WaitUntilACopyAnswers(20000));
    program.Type(ShellTest::kKeyReturn); // Play
    ASSERT_TRUE(program.WaitForLog(QStringLiteral("dealt: ") + kKlondike, 20000));
    const QVariant sizeBefore = StoredCardSize(kKlondike);

    OtherProgram other(DatabasePath(), 60000, true);
    qint64 deals[3] = {};
    for (qint64& ms : deals) {
        QElapsedTimer clock;
        clock.start();
        program.Type('n', {ShellTest::kKeyControl});
        ASSERT_TRUE(program.WaitForLog(QStringLiteral("dealt: ") + kKlondike, 20000)) << "no new deal";
        ms = clock.elapsed();
        if (&ms == &deals[0]) {
            ASSERT_TRUE(program.WaitForLog(QStringLiteral("sheet up: ") + kInUse, 20000)) << "the wait was not told";
            RecordProperty("msToNotice", int(clock.elapsed()));
            program.Type(ShellTest::kKeyReturn);
            ASSERT_TRUE(program.WaitForLog(QStringLiteral("sheet answered: ") + kInUse, 20000));
        }
    }
    RecordProperty("msToFirstDeal", int(deals[0]));
    RecordProperty("msToSecondDeal", int(deals[1]));
    RecordProperty("msToThirdDeal", int(deals[2]));
    // A wait would take the whole 5 seconds.
    EXPECT_LT(deals[1], 5000) << "the second New waited again while the file was held";
    EXPECT_LT(deals[2], 5000) << "the third New waited again while the file was held";

    program.Type('1', {ShellTest::kKeyControl}); // Small Cards: kept, and told no more
    other.Release();
    EXPECT_NE(sizeBefore, QVariant(1));
    EXPECT_TRUE(WaitUntil([this] { return StoredCardSize(kKlondike) == QVariant(1); }, 10000, 50))
        << "what was kept did not reach the file";
    program.Type('q', {ShellTest::kKeyControl});
    ASSERT_TRUE(program.WaitForEnd(20000));
    EXPECT_EQ(program.Process().exitCode(), 0);
    EXPECT_EQ(program.Log().count(QStringLiteral("sheet up:")), 1) << program.Log().toStdString();
}

// While an action waits for another program's lock, the pointer over the
// program's windows shows it busy; it is as before once the wait is over,
// also while the notice that the wait ran out is up.
TEST_F(ShellHeldFile, APointerShowsTheWaitUntilItEnds)
{
    StoreTest::LockWait wait(800);
    Prepare({{"RanOnce", "Yes"}, {"CurrentGame", kKlondike}, {"ConfirmNewGame", false}});
    ASSERT_EQ(Open(), 0);
    Globals::ShowPlayWindow();
    Globals::gTable->NewGame(kKlondike, 0);
    Settle();
    std::optional<Qt::CursorShape> duringWait;
    std::optional<Qt::CursorShape> underNotice;
    const auto pointer = [] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor ? cursor->shape() : Qt::ArrowCursor;
    };
    const auto answers = AnswerWith([&](QWidget*, const Platform::MessageDialog& dialog) {
        mMessages.push_back(dialog);
        underNotice = pointer();
        return Platform::MessageAnswer::Action;
    });

    OtherProgram other(DatabasePath(), 60000, true);
    // The windows repaint while the store waits: so do timers.
    QTimer::singleShot(400, [&] { duringWait = pointer(); });
    Globals::gPrefsDatabase->NewAction();
    Globals::gTable->NewGame(kKlondike, 0);
    Settle();
    ASSERT_TRUE(duringWait.has_value()) << "nothing ran during the wait";
    EXPECT_EQ(*duringWait, Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "still busy after the wait";
    ASSERT_EQ(MessageTexts(), QStringList{kInUse});
    EXPECT_EQ(underNotice, Qt::ArrowCursor) << "busy under the notice";

    // The file is held: the next action waits no more, and shows nothing.
    // It is given the program's whole wait, which one that waited would
    // take to its end.
    StoreTest::LockWait wholeWait(5000);
    duringWait.reset();
    mMessages.clear();
    QTimer::singleShot(0, [&] { duringWait = pointer(); });
    QElapsedTimer action;
    action.start();
    Globals::gPrefsDatabase->NewAction();
    Globals::gTable->NewGame(kKlondike, 0);
    Settle();
    RecordProperty("msForTheHeldAction", int(action.elapsed()));
    EXPECT_LT(action.elapsed(), 2000) << "the action waited again while the file was held";
    EXPECT_NE(duringWait, Qt::WaitCursor);
    EXPECT_TRUE(mMessages.empty()) << MessageTexts().join(" | ").toStdString();
}

// A game dealt and shown, no move, and the quit while another program
// keeps readers out of the file, or while the file is read-only (as an
// ordinary user): the windows' places and the game chosen are the
// program's memory, no change of the player's, so the quit waits for
// nothing and tells nothing.
TEST_F(ShellHeldFile, AQuitAfterARunThatChangedNothingWaitsForNothingAndTellsNothing)
{
    ASSERT_EQ(PrefsDatabaseClass::LockWait(), 5000);
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "another program's lock" : "a read-only file");
        TearDown();
        SetUp();
        Prepare({{"RanOnce", "Yes"}, {"CurrentGame", kKlondike}});
        // A file made read-only before the start: one made so while the
        // program has it open takes its writes all the same.
        const QStringList before = PrefRowsAsText();
        std::unique_ptr<ReadOnly> readOnly;
        if (!locked)
            readOnly = std::make_unique<ReadOnly>(DatabasePath());
        ShellTest::ProgramProcess program(mConfig->path());
        program.CaptureLog();
        if (!locked)
            program.ObeyFilePermissions();
        ASSERT_TRUE(program.Start(true));
        ASSERT_TRUE(program.WaitUntilACopyAnswers(20000));
        program.Type(ShellTest::kKeyReturn); // Play
        ASSERT_TRUE(program.WaitForLog(QStringLiteral("dealt: ") + kKlondike, 20000));

        std::unique_ptr<OtherProgram> other;
        if (locked)
            other = std::make_unique<OtherProgram>(DatabasePath(), 60000, true);
        QElapsedTimer clock;
        clock.start();
        program.Type('q', {ShellTest::kKeyControl});
        ASSERT_TRUE(program.WaitForEnd(20000));
        RecordProperty(locked ? "msToEndLocked" : "msToEndReadOnly", int(clock.elapsed()));
        // A wait would take the whole 5 seconds.
        EXPECT_LT(clock.elapsed(), 5000) << "the quit waited for the file";
        EXPECT_EQ(program.Process().exitCode(), 0);
        EXPECT_FALSE(program.Log().contains(QStringLiteral("sheet up:"))) << program.Log().toStdString();
        other.reset();
        readOnly.reset();
        if (!locked) {
            EXPECT_EQ(PrefRowsAsText(), before);
        }
    }
}

// A resumed game, another program holding the file past the wait, and the
// quit: the question about the game comes at once (the size the game is
// played at is no change of the player's, and nothing waits for it), Cancel
// keeps the window and tells nothing more, and no card size the player
// never chose is ever written.
TEST_F(ShellHeldFile, ClosingWithAGameAsksAtOnceAndWritesNoCardSizeNeverChosen)
{
    ASSERT_EQ(PrefsDatabaseClass::LockWait(), 5000);
    ASSERT_NO_FATAL_FAILURE(SaveAGame({{"SaveGames", 2}}));
    ASSERT_FALSE(StoredCardSize(kFreeCell).isValid());
    const QString question = QStringLiteral("Do you want to save Free Cell before closing?");
    ShellTest::ProgramProcess program(mConfig->path());
    ASSERT_NO_FATAL_FAILURE(PlayTheSavedGame(program));

    {
        OtherProgram other(DatabasePath(), 60000, true);
        QElapsedTimer clock;
        clock.start();
        program.Type('q', {ShellTest::kKeyControl});
        ASSERT_TRUE(program.WaitForLog(QStringLiteral("sheet up: ") + question, 20000));
        RecordProperty("msToQuestion", int(clock.elapsed()));
        EXPECT_LT(clock.elapsed(), 5000) << "the question waited for the file";
        program.Type(ShellTest::kKeyEscape); // Cancel
        ASSERT_TRUE(program.WaitForLog(QStringLiteral("sheet answered: ") + question, 20000));
        EXPECT_FALSE(program.WaitForLog(QStringLiteral("sheet up: "), 1500)) << program.Log().toStdString();
    }
    EXPECT_TRUE(program.Running()) << "Cancel did not keep the window";

    program.Type('q', {ShellTest::kKeyControl});
    ASSERT_TRUE(program.WaitForLog(QStringLiteral("sheet up: ") + question, 20000));
    program.Type(ShellTest::kKeyReturn); // Save
    ASSERT_TRUE(program.WaitForEnd(20000));
    EXPECT_EQ(program.Process().exitCode(), 0);
    EXPECT_EQ(program.Log().count(QStringLiteral("sheet up:")), 2) << program.Log().toStdString();
    EXPECT_FALSE(StoredCardSize(kFreeCell).isValid()) << "a card size never chosen was written";
    EXPECT_EQ(SavedDeal(kFreeCell), 2024);
}

// Another program writes to the file (it holds the write lock; what it has
// committed can be read) from before the start to after the end: the first
// window comes without a wait, and a run that changes nothing tells nothing
// and leaves the file as it was. (It ends by a logout, which quits as Quit
// does and tells on standard error what it could not write.)
TEST_F(ShellHeldFile, AStartWhileAnotherProgramWritesWaitsForNothingAndTellsNothing)
{
    ASSERT_EQ(PrefsDatabaseClass::LockWait(), 5000);
    Prepare({{"RanOnce", "Yes"}, {"CurrentGame", kFreeCell}});
    {
        // A run before left the windows' places and the preferences.
        ShellTest::ProgramProcess program(mConfig->path());
        ASSERT_TRUE(program.Start());
        ASSERT_TRUE(program.WaitUntilACopyAnswers(20000));
        program.Signal(SIGTERM);
        ASSERT_TRUE(program.WaitForEnd(20000));
    }
    const QStringList before = PrefRowsAsText();

    OtherProgram other(DatabasePath(), 60000);
    ShellTest::ProgramProcess program(mConfig->path());
    program.CaptureLog();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitUntilACopyAnswers(20000));
    RecordProperty("msToFirstWindow", int(clock.elapsed()));
    EXPECT_LT(clock.elapsed(), 5000) << "the start waited for the other program";
    program.Signal(SIGTERM);
    ASSERT_TRUE(program.WaitForEnd(20000));
    EXPECT_EQ(program.Process().exitCode(), 0);
    const QString log = program.Log();
    EXPECT_FALSE(log.contains(QStringLiteral("sheet up:"))) << log.toStdString();
    EXPECT_FALSE(log.contains(kCouldNotSave)) << log.toStdString();
    other.Release();
    EXPECT_EQ(PrefRowsAsText(), before);
}

// A resumed game given up by a New that waited for another program's lock
// (the file is held from then on), then Ctrl+Q: the quit waits once more,
// its own one wait, and then tells in one notice what it could not write;
// the program ends once the player has answered. The game given up is
// still saved, and its loss is not counted.
TEST_F(ShellHeldFile, AQuitAfterAWaitWaitsOnceAndSaysWhatItCouldNotWrite)
{
    ASSERT_EQ(PrefsDatabaseClass::LockWait(), 5000);
    // "Never": a game in progress is given up without a question.
    ASSERT_NO_FATAL_FAILURE(SaveAGame({{"SaveGames", 1}, {"ConfirmNewGame", false}}));
    ShellTest::ProgramProcess program(mConfig->path());
    ASSERT_NO_FATAL_FAILURE(PlayTheSavedGame(program));

    OtherProgram other(DatabasePath(), 60000, true);
    program.Type('n', {ShellTest::kKeyControl});
    ASSERT_TRUE(program.WaitForLog(QStringLiteral("dealt: ") + kFreeCell, 20000));
    ASSERT_TRUE(program.WaitForLog(QStringLiteral("sheet up: ") + kInUse, 20000));
    program.Type(ShellTest::kKeyReturn);
    ASSERT_TRUE(program.WaitForLog(QStringLiteral("sheet answered: ") + kInUse, 20000));

    QElapsedTimer clock;
    clock.start();
    program.Type('q', {ShellTest::kKeyControl});
    ASSERT_TRUE(program.WaitForLog(QStringLiteral("sheet up: ") + kCouldNotSave, 30000));
    RecordProperty("msToClosingNotice", int(clock.elapsed()));
    // The notice waits for its answer.
    EXPECT_FALSE(program.WaitForEnd(1000)) << "the program ended under its own notice";
    program.Type(ShellTest::kKeyReturn);
    ASSERT_TRUE(program.WaitForEnd(20000));
    RecordProperty("msToEnd", int(clock.elapsed()));
    // One wait of 5 s and the answer; each more wait would add 5 s.
    EXPECT_LT(clock.elapsed(), 9000) << "the quit waited more than once";
    EXPECT_EQ(program.Process().exitCode(), 0);
    EXPECT_EQ(program.Log().count(QStringLiteral("sheet up:")), 2) << program.Log().toStdString();
    other.Release();
    EXPECT_EQ(SavedDeal(kFreeCell), 2024);
    EXPECT_EQ(GamesCounted(kFreeCell), 0);
}

// The quit of the shell with a resumed game and a held file, "Save games:
// Ask me": Save, then Lose when the save cannot be made. After that answer
// one notice says, in the player's words, what is not in the file: the game
// given up comes back, and is not counted; the preferences changed are not
// saved.
TEST_F(ShellHeldFile, AfterTheAnswerAtTheQuitOneNoticeSaysWhatIsNotWritten)
{
    StoreTest::LockWait wait(300);
    ASSERT_NO_FATAL_FAILURE(SaveAGame({{"SaveGames", 2}}));
    ASSERT_EQ(Open(), 0);
    Globals::ShowPlayWindow();
    Globals::gTable->NewGame(kFreeCell, 0);
    Settle();
    ASSERT_NE(Globals::gTable->mCurrentGame, nullptr);
    ASSERT_EQ(Globals::gTable->mCurrentGame->mGameNumber, 2024);

    OtherProgram other(DatabasePath(), 60000, true);
    Globals::gPrefs->SetCardBack(2);
    Settle();
    ASSERT_EQ(MessageTexts(), QStringList{kInUse});
    mMessages.clear();

    // Save at the question, Lose when the save could not be made.
    Platform::SetMessageAnswerer([this](QWidget*, const Platform::MessageDialog& dialog) {
        mMessages.push_back(dialog);
        if (dialog.message.contains(QStringLiteral("could not be saved")))
            return Platform::MessageAnswer::Alternate;
        return Platform::MessageAnswer::Action;
    });
    ASSERT_TRUE(App::Instance()->Quit());
    Settle();
    ASSERT_EQ(MessageTexts(),
              (QStringList{QStringLiteral("Do you want to save Free Cell before closing?"),
                           QStringLiteral("Your game of Free Cell could not be saved."), kCouldNotSave}));
    const QString explanation = mMessages.back().explanation;
    EXPECT_TRUE(explanation.startsWith(
        QStringLiteral("Quintell waited, but another program kept \"%1\" locked.").arg(DatabasePath())))
        << explanation.toStdString();
    EXPECT_TRUE(explanation.contains(QStringLiteral("Your game of Free Cell stays saved: it comes back the next time "
                                                    "you play it, and is not counted in your statistics.")))
        << explanation.toStdString();
    EXPECT_TRUE(explanation.contains(QStringLiteral("Your latest changes to the preferences are not saved.")))
        << explanation.toStdString();
    EXPECT_FALSE(explanation.contains(QStringLiteral("since then"))) << explanation.toStdString();
    other.Release();
    EXPECT_EQ(SavedDeal(kFreeCell), 2024);
    EXPECT_EQ(GamesCounted(kFreeCell), 0);
}

// The folder that holds the file cannot be opened (chmod 000) while a game
// is in progress: the notice of the kept change and the question about the
// game name the folder, not the file, and say what helps; once the folder
// can be opened again, the same step saves the game.
TEST_F(ShellHeldFile, AFolderThatCannotBeOpenedIsNamedAsWhatIsInTheWay)
{
    ObeyFilePermissions asPlayer;
    Prepare({{"RanOnce", "Yes"}, {"SaveGames", 0}, {"CurrentGame", kFreeCell}});
    ASSERT_EQ(Open(), 0);
    Globals::ShowPlayWindow();
    Globals::gTable->NewGame(kFreeCell, 2024);
    Settle();
    Globals::gTable->mCurrentGame->Start();
    Platform::SetMessageAnswerer([this](QWidget*, const Platform::MessageDialog& dialog) {
        mMessages.push_back(dialog);
        return dialog.cancelText.isEmpty() ? Platform::MessageAnswer::Action : Platform::MessageAnswer::Cancel;
    });
    const QFileInfo file(DatabasePath());
    const QString folderCause = QStringLiteral("The folder \"%1\" that holds the file \"%2\" cannot be opened.")
                                    .arg(file.absolutePath(), file.fileName());
    {
        Unreachable folder(file.absolutePath());
        Globals::gPrefs->SetCardBack(2);
        Settle();
        ASSERT_EQ(MessageTexts(), QStringList{QStringLiteral("Quintell cannot save its preferences now.")});
        EXPECT_EQ(mMessages[0].explanation, folderCause
                                                + QStringLiteral(" Quintell keeps your changes and writes "
                                                                 "them to the file as soon as the folder "
                                                                 "can be opened again."));
        mMessages.clear();

        Globals::gTable->NewGame(QStringLiteral("Spider"), 5);
        Settle();
        ASSERT_EQ(MessageTexts(), QStringList{QStringLiteral("Your game of Free Cell could not be saved.")});
        EXPECT_TRUE(mMessages[0].explanation.startsWith(
            folderCause + QStringLiteral(" Give Quintell access to the folder again, then try again.")))
            << mMessages[0].explanation.toStdString();
        EXPECT_EQ(mMessages[0].actionText, QStringLiteral("Try Again"));
        EXPECT_EQ(Globals::gTable->mCurrentGame->mName, kFreeCell);
        mMessages.clear();
    }
    Globals::gTable->NewGame(QStringLiteral("Spider"), 5);
    Settle();
    EXPECT_TRUE(mMessages.empty()) << MessageTexts().join(" | ").toStdString();
    EXPECT_EQ(Globals::gTable->mCurrentGame->mName, QStringLiteral("Spider"));
    EXPECT_EQ(SavedDeal(kFreeCell), 2024);
    EXPECT_EQ(Stored(QStringLiteral("CardBack")), QStringLiteral("2"));
}

// The folder that holds the file cannot be opened at the start (as an
// ordinary user): the start says so, naming the folder and what it means
// for the run; the run uses the default preferences, shows no statistics,
// and keeps the player's change without a second notice. Once the folder
// opens, the change is in the file, the statistics fill in, and the
// preferences the run could not read are not written back over the file's.
TEST_F(ShellHeldFile, AFolderClosedAtTheStartKeepsTheRunsChangesForTheFile)
{
    ObeyFilePermissions asPlayer;
    Prepare({{"RanOnce", "Yes"}, {"CurrentGame", kFreeCell}, {"ConfirmNewGame", false}});
    {
        StatClass stat;
        stat.mTotal = 4;
        RawDatabase raw(DatabasePath());
        raw.Exec(QStringLiteral("INSERT INTO Stats (GameName, Total) VALUES (?, ?)"), {kFreeCell, stat.mTotal});
    }
    const QFileInfo file(DatabasePath());
    auto closed = std::make_unique<Unreachable>(file.absolutePath());
    ASSERT_EQ(Open(), 0);
    Settle();
    ASSERT_EQ(MessageTexts(), QStringList{QStringLiteral("Quintell cannot read its preferences now.")});
    EXPECT_TRUE(mMessages[0].explanation.startsWith(
        QStringLiteral("The folder \"%1\" that holds the file \"%2\" cannot be opened. This time Quintell starts "
                       "with its default preferences")
            .arg(file.absolutePath(), file.fileName())))
        << mMessages[0].explanation.toStdString();
    mMessages.clear();
    EXPECT_TRUE(Globals::gPrefs->GetConfirmNewGame()) << "not the default";
    GameFinderWindow* finder = Globals::GameFinderWindowObject();
    ASSERT_NE(finder, nullptr);
    finder->SetTab(GameFinderWindow::kStatisticsTab);
    finder->SelectGame(kFreeCell);
    Settle();
    EXPECT_EQ(finder->StatisticsListBox->rowCount(), 0) << "statistics shown that could not be read";

    Globals::gPrefsDatabase->NewAction();
    Globals::gPrefs->SetCardBack(2);
    Settle();
    EXPECT_TRUE(mMessages.empty()) << MessageTexts().join(" | ").toStdString();

    closed.reset();
    EXPECT_TRUE(QTest::qWaitFor([] { return !Globals::gPrefsDatabase->HoldsWrites(); }, 6000));
    EXPECT_EQ(Stored(QStringLiteral("CardBack")), QStringLiteral("2"));
    EXPECT_TRUE(QTest::qWaitFor([finder] { return finder->StatisticsListBox->rowCount() > 0; }, 6000));
    App::Instance()->Quit();
    App::Shutdown();
    EXPECT_EQ(Stored(QStringLiteral("ConfirmNewGame")), QStringLiteral("False"));
    EXPECT_TRUE(mMessages.empty()) << MessageTexts().join(" | ").toStdString();
}

// Play in the finder while whether the game has a saved game cannot be read
// (another program holds the file past the wait, or the folder was closed
// at the start): each Play is refused with its notice and leaves the screen
// as it was before the key, every time. Without a play window none is left
// (nor its Window-menu entry); one that was there keeps its game. Only the
// Play that waited says so.
TEST_F(ShellHeldFile, ARefusedPlayLeavesTheScreenAsItWas)
{
    const StoreTest::LockWait shortWait(300);
    const QString cannotRead = QStringLiteral("Quintell cannot read its preferences file now.");
    const auto visibleWindows = [] {
        QStringList titles;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->isWindow() && window->windowType() != Qt::ToolTip
                && window->windowType() != Qt::Popup)
                titles << window->windowTitle();
        titles.sort();
        return titles;
    };
    const auto windowMenu = [] {
        QStringList entries;
        if (MenuItem* menu = MainMenuBar::Instance()->Child(MenuNames::kWindowMenu))
            for (int i = 0; i < menu->Count(); ++i)
                entries << menu->Item(i)->Text();
        return entries;
    };
    const auto playTwice = [&](const QString& firstCause, const QString& secondCause) {
        GameFinderWindow* finder = Globals::GameFinderWindowObject();
        ASSERT_NE(finder, nullptr);
        const QStringList windowsBefore = visibleWindows();
        const QStringList menuBefore = windowMenu();
        const PlayWindowInterface* playBefore = Globals::gPlayWindow;
        const QString titleBefore = playBefore ? Globals::PlayWindowObject()->windowTitle() : QString();
        for (const QString& cause : {firstCause, secondCause}) {
            SCOPED_TRACE(cause.toStdString());
            finder->PlayButton_Action();
            Settle();
            ASSERT_EQ(MessageTexts(), QStringList{cannotRead});
            EXPECT_TRUE(mMessages[0].explanation.startsWith(cause)) << mMessages[0].explanation.toStdString();
            mMessages.clear();
            EXPECT_EQ(Globals::gPlayWindow, playBefore);
            EXPECT_EQ(visibleWindows(), windowsBefore);
            EXPECT_EQ(windowMenu(), menuBefore);
            if (playBefore) {
                EXPECT_EQ(Globals::PlayWindowObject()->windowTitle(), titleBefore);
            }
            Globals::gPrefsDatabase->NewAction();
        }
    };

    // Another program holds the file: the first Play waits, the second not.
    Prepare({{"RanOnce", "Yes"}, {"CurrentGame", kKlondike}, {"ConfirmNewGame", false}});
    ASSERT_EQ(Open(), 0);
    Settle();
    const QString locked = QStringLiteral("another program kept \"%1\" locked.").arg(DatabasePath());
    {
        OtherProgram other(DatabasePath(), 60000, true);
        playTwice(QStringLiteral("Quintell waited, but ") + locked,
                  QStringLiteral("Another program keeps \"%1\" locked.").arg(DatabasePath()));
    }
    // A play window with a game stays as it was when another game's Play
    // is refused.
    Globals::gPrefsDatabase->NewAction();
    RawDatabase(DatabasePath()).Exec(QStringLiteral("DELETE FROM Prefs WHERE PrefName = 'Other'"));
    GameFinderWindow* finder = Globals::GameFinderWindowObject();
    finder->PlayButton_Action();
    Settle();
    ASSERT_NE(Globals::gTable, nullptr);
    ASSERT_NE(Globals::gTable->mCurrentGame, nullptr);
    const GameClass* game = Globals::gTable->mCurrentGame.get();
    finder->SelectGame(kFreeCell);
    Settle();
    {
        OtherProgram other(DatabasePath(), 60000, true);
        Globals::gPrefsDatabase->NewAction();
        playTwice(QString(), QString());
    }
    EXPECT_EQ(Globals::gTable->mCurrentGame.get(), game);
    CloseEveryWindow();
    App::Instance()->Quit();
    App::Shutdown();
    Settle();
    mMessages.clear();

    // The folder closed from before the start.
    ObeyFilePermissions asPlayer;
    const QFileInfo file(DatabasePath());
    const QString folderCause = QStringLiteral("The folder \"%1\" that holds the file \"%2\" cannot be opened.")
                                    .arg(file.absolutePath(), file.fileName());
    {
        const Unreachable closed(file.absolutePath());
        ASSERT_EQ(Open(), 0);
        Settle();
        ASSERT_EQ(MessageTexts(), QStringList{QStringLiteral("Quintell cannot read its preferences now.")});
        mMessages.clear();
        playTwice(folderCause, folderCause);
        EXPECT_TRUE(mMessages.empty());
    }
}

} // namespace ShellHeldFileTest

// Quitting: every window stores its frame first, then the eleven typed
// preferences are written, then the database is closed; nothing is left.

#include "ProgramProcess.h"
#include "ShellTestSupport.h"
#include "support/RawDatabase.h"

#include "windows/aux/ColorWell.h"
#include "windows/aux/HelpWindow.h"
#include "windows/aux/PrefsWindow.h"
#include "windows/finder/GameFinderWindow.h"
#include "windows/play/PlayWindow.h"

#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "platform/Termination.h"
#include "platform/WindowPlacement.h"
#include "store/StatClass.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <csignal>
#include <functional>

namespace {

using ShellQuit = ShellTest::Fixture;

// clang-format off
const QStringList kFrameKeys = {
    "GameFinderWindowPosX", "GameFinderWindowPosY", "GameFinderWindowWidth", "GameFinderWindowHeight",
    "PlayWindowPosX",       "PlayWindowPosY",       "PlayWindowWidth",       "PlayWindowHeight",
    "HelpWindowPosX",       "HelpWindowPosY",       "HelpWindowWidth",       "HelpWindowHeight"};
// clang-format on

const QStringList kTypedPreferences = {"BackgroundColor", "CardBack",    "SaveGames",
                                       "AlwaysAutoPlay",  "ShowScore",   "ShowScoreCumulative",
                                       "ShowTimer",       "ShowMoves",   "ShowGameLoadedMessage",
                                       "ConfirmNewGame",  "UseClickLock"};

TEST_F(ShellQuit, FramesThenPreferencesThenTheDatabaseCloses)
{
    ASSERT_EQ(Open(), 0);
    Globals::ShowHelpWindow();
    Globals::ShowPlayWindow();
    Globals::ShowPlayWindow();
    ASSERT_NE(Globals::PlayWindowObject(), nullptr);
    ASSERT_TRUE(Globals::PlayWindowObject()->isVisible());
    WindowPlacement::SetContentFrame(Globals::GameFinderWindowObject(), QRect(120, 130, 500, 420));
    Globals::GameFinderWindowObject()->SetTab(2);
    WindowPlacement::SetContentFrame(Globals::gHelpWindow, QRect(270, 200, 520, 330));
    Globals::PlayWindowObject()->SetFrame(QRect(40, 60, 800, 560));
    QPointer<QWidget> finder = Globals::GameFinderWindowObject();
    QPointer<QWidget> help = Globals::gHelpWindow.data();
    QPointer<QWidget> play = Globals::PlayWindowObject();
    const std::size_t messagesBefore = mMessages.size();

    ASSERT_TRUE(App::Instance()->Quit());

    // The database is closed and every service and window reference gone.
    EXPECT_EQ(Globals::gPrefsDatabase, nullptr);
    EXPECT_EQ(Globals::gPrefs, nullptr);
    EXPECT_EQ(Globals::gGameFinderWindow, nullptr);
    EXPECT_EQ(Globals::gPlayWindow, nullptr);
    EXPECT_EQ(Globals::gTable, nullptr);
    EXPECT_TRUE(Globals::gHelpWindow.isNull());
    Settle();
    EXPECT_TRUE(finder.isNull());
    EXPECT_TRUE(help.isNull());
    EXPECT_TRUE(play.isNull());
    EXPECT_EQ(mMessages.size(), messagesBefore);

    // The rows were inserted in the order the values were first written.
    const std::vector<ShellTest::PrefRow> rows = PrefRows();
    qint64 lastFrame = 0;
    for (const QString& key : kFrameKeys) {
        const ShellTest::PrefRow* row = FindRow(rows, key);
        ASSERT_NE(row, nullptr) << key.toStdString();
        lastFrame = std::max(lastFrame, row->rowId);
    }
    for (const QString& key : kTypedPreferences) {
        const ShellTest::PrefRow* row = FindRow(rows, key);
        ASSERT_NE(row, nullptr) << key.toStdString();
        EXPECT_GT(row->rowId, lastFrame) << key.toStdString() << " was written before a window frame";
    }
    EXPECT_EQ(Stored("GameFinderWindowPosX"), "120");
    EXPECT_EQ(Stored("GameFinderWindowHeight"), "420");
    EXPECT_EQ(Stored("GameFinderWindowTabIndex"), "2");
    EXPECT_EQ(Stored("HelpWindowWidth"), "520");
    EXPECT_EQ(Stored("PlayWindowPosY"), "60");
    EXPECT_EQ(Stored("PlayWindowWidth"), "800");
}

TEST_F(ShellQuit, FramesComeBackWhenTheWindowsOpenAgain)
{
    ASSERT_EQ(Open(), 0);
    Globals::ShowHelpWindow();
    WindowPlacement::SetContentFrame(Globals::GameFinderWindowObject(), QRect(100, 80, 600, 500));
    Globals::GameFinderWindowObject()->SetTab(2);
    WindowPlacement::SetContentFrame(Globals::gHelpWindow, QRect(150, 180, 640, 400));
    ASSERT_TRUE(App::Instance()->Quit());
    App::Shutdown();
    Settle();

    ASSERT_EQ(Open(), 0);
    Globals::ShowHelpWindow();
    GameFinderWindow* finder = Globals::GameFinderWindowObject();
    ASSERT_NE(finder, nullptr);
    EXPECT_EQ(WindowPlacement::ContentFrame(finder), QRect(100, 80, 600, 500));
    EXPECT_EQ(finder->SelectedTab(), 2);
    ASSERT_FALSE(Globals::gHelpWindow.isNull());
    EXPECT_EQ(WindowPlacement::ContentFrame(Globals::gHelpWindow), QRect(150, 180, 640, 400));
}

TEST_F(ShellQuit, OnlyTheStoredFrameValuesAreApplied)
{
    Prepare({{"RanOnce", "Yes"}, {"GameFinderWindowWidth", 610}});
    ASSERT_EQ(Open(), 0);
    GameFinderWindow* finder = Globals::GameFinderWindowObject();
    ASSERT_NE(finder, nullptr);
    EXPECT_EQ(WindowPlacement::ContentFrame(finder).size(), QSize(610, 400));
    EXPECT_EQ(finder->SelectedTab(), 0);
}

TEST_F(ShellQuit, ClosingTheLastWindowLeavesTheQuitToTheShutDown)
{
    ASSERT_EQ(Open(), 0);
    QApplication::closeAllWindows();
    Settle();
    // The program's loop ends on its own here; main then shuts down, which
    // still writes the preferences before the database closes.
    App::Shutdown();
    EXPECT_EQ(Globals::gPrefsDatabase, nullptr);
    const std::vector<ShellTest::PrefRow> rows = PrefRows();
    EXPECT_NE(FindRow(rows, "GameFinderWindowPosX"), nullptr);
    EXPECT_NE(FindRow(rows, "UseClickLock"), nullptr);
}

TEST_F(ShellQuit, APlayWindowNeverShownKeepsNoFrame)
{
    Prepare({{"RanOnce", "Yes"}, {"PlayWindowPosX", 77}});
    ASSERT_EQ(Open(), 0);
    Globals::ShowPlayWindow(); // built hidden, no game dealt yet
    ASSERT_NE(Globals::PlayWindowObject(), nullptr);
    ASSERT_TRUE(App::Instance()->Quit());
    EXPECT_EQ(Stored("PlayWindowPosX"), "77");
    EXPECT_FALSE(IsStored("PlayWindowWidth"));
    EXPECT_EQ(WindowMenuTexts().size(), 6);
}

TEST_F(ShellQuit, TheQuitCommandQuits)
{
    ASSERT_EQ(Open(), 0);
    MenuItem* quit = MainMenuBar::Instance()->FindItem("GameMenu", "FileQuit");
    ASSERT_NE(quit, nullptr);
    EXPECT_TRUE(MainMenuBar::Instance()->Choose(quit));
    EXPECT_EQ(Globals::gPrefsDatabase, nullptr);
    EXPECT_EQ(Globals::gGameFinderWindow, nullptr);
    EXPECT_TRUE(Platform::VisibleWindows().isEmpty());
}

// The program running with "Ask me", quitting at a termination signal, and
// a Free Cell game in progress.
void PlayFreeCellUntilALogout()
{
    ShellTest::Fixture::Prepare({{"RanOnce", "Yes"}, {"SaveGames", 2}, {"CurrentGame", "Free Cell"}});
    App::Startup();
    ASSERT_EQ(App::Instance()->Event_Open(), 0);
    App::QuitOnTerminationSignals();
    Globals::ShowPlayWindow();
    Globals::gTable->NewGame(QStringLiteral("Free Cell"), 2024);
    ShellTest::Fixture::Settle();
    Globals::gTable->mCurrentGame->Start();
}

TEST_F(ShellQuit, ATerminationSignalQuitsAndSavesTheGameWithoutAsking)
{
    // "Ask me" would put a question to nobody at a logout: the game is saved.
    PlayFreeCellUntilALogout();
    ASSERT_TRUE(Globals::gTable->mCurrentGame->IsInProgress());
    const std::size_t messagesBefore = mMessages.size();

    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_TRUE(QTest::qWaitFor([] { return Globals::gPrefsDatabase == nullptr; }, 5000));
    Platform::SetSessionEnding(false);

    EXPECT_EQ(mMessages.size(), messagesBefore);
    EXPECT_EQ(Globals::gPlayWindow, nullptr);
    EXPECT_NE(FindRow(PrefRows(), "UseClickLock"), nullptr);
    PrefsDatabaseClass database(DatabasePath());
    const std::optional<SavedGameRow> saved = SavedGameOf(database, QStringLiteral("Free Cell"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->number, 2024);
    EXPECT_FALSE(saved->data.isEmpty());
}

// ---- a logout while a sheet waits for its answer ----------------------------

void Forget(const QString& pref)
{
    RawDatabase(ShellTest::Fixture::DatabasePath())
        .Exec(QStringLiteral("DELETE FROM Prefs WHERE PrefName = ?"), {pref});
}

// Counts the dialogs that show, and sends SIGTERM to the process once the
// first one is up. A dialog the signal left open is closed a few seconds
// later (mLeftOpen), so that the fault fails the test instead of hanging it.
class SignalWhenADialogShows : public QObject
{
public:
    SignalWhenADialogShows() { qApp->installEventFilter(this); }
    ~SignalWhenADialogShows() override { qApp->removeEventFilter(this); }
    int mShown = 0;
    bool mRaised = false;
    bool mLeftOpen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QDialog*>(watched)) {
            ++mShown;
            if (!mRaised) {
                mRaised = true;
                // From the dialog's own loop, as a logout's signal comes.
                QTimer::singleShot(20, [] { std::raise(SIGTERM); });
                QTimer::singleShot(3000, this, [this] {
                    for (QWidget* window : QApplication::topLevelWidgets()) {
                        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible()) {
                            mLeftOpen = true;
                            dialog->reject();
                        }
                    }
                });
            }
        }
        return false;
    }
};

// Every kind of sheet and modal picker, really shown (no scripted answer),
// with a Free Cell game in progress and "Ask me" for saving: the signal
// answers it Cancel, the code after it settles nothing, and the quit saves
// the game, asks nothing more and writes the preferences.
TEST_F(ShellQuit, ATerminationSignalWhileASheetWaitsCancelsItAndSavesTheGame)
{
    const struct Case
    {
        const char* title;
        std::function<void()> open; // shows the sheet and waits for its answer
    } cases[] = {
        {"new game question", [] { Globals::gTable->NewGame(QStringLiteral("Free Cell"), 77); }},
        {"save question before another game", [] { Globals::gTable->NewGame(QStringLiteral("Spider"), 77); }},
        {"close question", [] { Globals::PlayWindowObject()->close(); }},
        {"restart question", [] { Globals::gTable->GameRestart(); }},
        {"Play Deal Number sheet", [] { Globals::PlayWindowObject()->_GamePlayGameNumber_Action(); }},
        {"statistics reset question", [] { Globals::GameFinderWindowObject()->StatisticsResetButton_Action(); }},
        {"colour picker of the preferences",
         [] {
             Globals::ShowPrefsWindow();
             ASSERT_FALSE(Globals::gPrefsWindow.isNull());
             Globals::gPrefsWindow->BackgroundColorWell->click();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        NewConfigFolder();
        Prepare({{"RanOnce", "Yes"}, {"SaveGames", 2}, {"CurrentGame", "Free Cell"}});
        {
            PrefsDatabaseClass database(DatabasePath());
            StatClass stats;
            stats.mTotal = 5;
            database.SetStats(QStringLiteral("Free Cell"), stats);
            database.Release();
        }
        ASSERT_EQ(Open(), 0);
        App::QuitOnTerminationSignals();
        Globals::ShowPlayWindow();
        Globals::gTable->NewGame(QStringLiteral("Free Cell"), 2024);
        Settle();
        GameClass* game = Globals::gTable->mCurrentGame.get();
        ASSERT_NE(game, nullptr);
        game->Start();
        Globals::GameFinderWindowObject()->SelectGame(QStringLiteral("Free Cell"));
        const std::size_t messagesBefore = mMessages.size();

        // The real dialogs, answered by nobody.
        Platform::SetMessageAnswerer({});
        SignalWhenADialogShows watcher;
        c.open();
        // The sheet came back Cancel and nothing was settled or dealt.
        EXPECT_TRUE(watcher.mRaised);
        EXPECT_FALSE(watcher.mLeftOpen) << "the signal left the sheet waiting";
        ASSERT_NE(Globals::gTable, nullptr);
        EXPECT_EQ(Globals::gTable->mCurrentGame.get(), game);
        EXPECT_TRUE(game->IsInProgress());

        EXPECT_TRUE(QTest::qWaitFor([] { return Globals::gPrefsDatabase == nullptr; }, 5000));
        Platform::SetSessionEnding(false);
        EXPECT_EQ(watcher.mShown, 1) << "a question was asked after the signal";
        EXPECT_EQ(mMessages.size(), messagesBefore);
        EXPECT_EQ(Globals::gPlayWindow, nullptr);
        EXPECT_EQ(SavedDeal(QStringLiteral("Free Cell")), 2024);
        EXPECT_EQ(SavedDeal(QStringLiteral("Spider")), -1);
        EXPECT_NE(FindRow(PrefRows(), "UseClickLock"), nullptr);
        {
            PrefsDatabaseClass database(DatabasePath());
            EXPECT_EQ(database.GetStats(QStringLiteral("Free Cell")).Value().mTotal, 5);
            database.Release();
        }

        // Ready for the next case.
        AnswerMessages();
        App::Shutdown();
        CloseEveryWindow();
        Settle();
    }
}

// A dialog in a loop that is not ours: it takes no Cancel answer and will
// not close, so its wait never returns by itself.
class StubbornDialog : public QDialog
{
public:
    using QDialog::QDialog;
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// A logout while such a dialog holds the play window, over a sheet of the
// play window that waits for its answer (the window's sheet flag up): the
// window does not refuse, the game is saved and the program quits.
TEST_F(ShellQuit, ALogoutNeverFindsThePlayWindowRefusing)
{
    PlayFreeCellUntilALogout();
    PlayWindow* play = Globals::PlayWindowObject();
    ASSERT_NE(play, nullptr);

    int sheets = 0;
    bool sheetFlagUp = false;
    bool ended = false;
    Platform::SetMessageAnswerer([&](QWidget*, const Platform::MessageDialog&) {
        if (++sheets > 1)
            return Platform::MessageAnswer::Cancel;
        sheetFlagUp = play->SheetIsUp();
        // A sheet of the play window: it goes when the window goes.
        QPointer<StubbornDialog> dialog = new StubbornDialog(play);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->show();
        QTimer::singleShot(20, [] { std::raise(SIGTERM); });
        // Its wait for an answer, in a loop of its own that nothing but the
        // end of the program ends.
        const Platform::AnswerWait wait;
        ended = QTest::qWaitFor([] { return Globals::gPrefsDatabase == nullptr; }, 5000);
        return Platform::MessageAnswer::Cancel;
    });
    play->_GameRestart_Action(); // the restart question
    AnswerMessages();
    EXPECT_TRUE(sheetFlagUp);
    EXPECT_TRUE(ended) << "the logout did not end the program";
    Platform::SetSessionEnding(false);

    EXPECT_EQ(Globals::gPrefsDatabase, nullptr);
    EXPECT_EQ(Globals::gPlayWindow, nullptr);
    EXPECT_EQ(sheets, 1) << "a question was asked after the signal";
    EXPECT_EQ(SavedDeal(QStringLiteral("Free Cell")), 2024);
    EXPECT_NE(FindRow(PrefRows(), "UseClickLock"), nullptr);
}

// The same in the running program, typed as a player would: the saved
// Free Cell game is resumed from the game finder, a sheet comes up, and a
// logout's SIGTERM must end the program, with the game saved again and the
// preferences written.
struct SheetInTheProgram
{
    const char* title;
    bool loadedNotice;                       // "Loaded a saved game" shows
    std::vector<std::pair<quint32, quint32>> // key, modifier (0: none)
        keys;
};

void PrintTo(const SheetInTheProgram& sheet, std::ostream* out)
{
    *out << sheet.title;
}

class ShellQuitProgram : public ShellTest::Fixture, public ::testing::WithParamInterface<SheetInTheProgram>
{};

TEST_P(ShellQuitProgram, ATerminationSignalWithASheetUpEndsTheProgramWithTheGameSaved)
{
    const SheetInTheProgram& c = GetParam();
    // The fixture: a saved Free Cell game, made by the program's own code.
    ASSERT_NO_FATAL_FAILURE(SaveAFreeCellGame(c.loadedNotice));
    Forget(QStringLiteral("UseClickLock"));

    AgeSavedGame(QStringLiteral("Free Cell"));
    const QString resumedAt = SavedAt(QStringLiteral("Free Cell"));

    ShellTest::ProgramProcess program(mConfig->path());
    program.CaptureLog();
    ASSERT_TRUE(program.Start(true));
    ASSERT_TRUE(program.WaitUntilACopyAnswers(20000));
    program.Type(ShellTest::kKeyReturn); // Play: the saved game comes back
    ASSERT_TRUE(program.WaitForLog(QStringLiteral("resumed: Free Cell deal 2024"), 20000))
        << "the saved game was not resumed";
    for (const auto& [key, modifier] : c.keys) {
        if (modifier)
            program.Type(key, {modifier});
        else
            program.Type(key);
    }
    ASSERT_TRUE(program.WaitForLog(QStringLiteral("sheet up:"), 20000)) << "no sheet came up";
    ASSERT_TRUE(program.Running());

    program.Signal(SIGTERM);
    QElapsedTimer clock;
    clock.start();
    // A sheet left waiting keeps the program up for good; answered, it ends
    // within its 2-second budget (the figure is recorded; a busy machine may
    // add to it).
    const bool ended = program.WaitForEnd(5000);
    RecordProperty("msToEnd", int(clock.elapsed()));
    ASSERT_TRUE(ended) << "still running 5 s after SIGTERM";
    EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.Process().exitCode(), 0);
    EXPECT_EQ(SavedDeal(QStringLiteral("Free Cell")), 2024);
    EXPECT_NE(SavedAt(QStringLiteral("Free Cell")), resumedAt) << "not saved again";
    EXPECT_NE(FindRow(PrefRows(), "UseClickLock"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sheets, ShellQuitProgram,
                         ::testing::Values(SheetInTheProgram{"LoadedGameNotice", true, {}},
                                           SheetInTheProgram{"NewGameQuestion", false, {{'n', ShellTest::kKeyControl}}},
                                           SheetInTheProgram{"CloseQuestion", false, {{'w', ShellTest::kKeyControl}}}),
                         [](const ::testing::TestParamInfo<SheetInTheProgram>& info) {
                             return std::string(info.param.title);
                         });

} // namespace

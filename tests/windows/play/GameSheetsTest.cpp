// Every sheet about the game, whoever asks for it (the table, the rules, the
// window itself): its words, on the play window, with the window's flag up
// and the game's clock standing while it waits, also when the window is
// minimised and restored meanwhile; afterwards the clock runs on for a game
// still in play.

#include "PlayWindowFixture.h"

#include "engine/GameTimerClass.h"
#include "store/StatClass.h"
#include "support/SheetLog.h"
#include "windows/play/PlayGameNumberWindow.h"

#include <QPushButton>
#include <QTimer>

#include <functional>

namespace GameSheetsTest {

using Platform::MessageAnswer;
using Platform::MessageIcon;
using PlayTest::kFirstColumn;
using PlayTest::kFirstReserve;

const QString kFreeCell = QStringLiteral("Free Cell");
const QString kKlondike = QStringLiteral("Klondike Deal 1");

class GameSheets : public PlayTest::Fixture
{
protected:
    // Free Cell deal 2024 in the play window, one card moved: in play, its
    // clock running.
    void StartGame()
    {
        ASSERT_NE(Open(kFreeCell, 2024), nullptr);
        DragTopCard(kFirstColumn, kFirstReserve);
        ASSERT_TRUE(Game()->IsInProgress());
        ASSERT_TRUE(Game()->mTimer->IsRunning());
    }

    static bool ClockRuns() { return Game() && Game()->mTimer->IsRunning(); }

    // Minimises the window and brings it back, as the player does.
    static void MinimiseAndRestore()
    {
        Window()->setWindowState(Qt::WindowMinimized);
        Window()->setWindowState(Qt::WindowNoState);
    }
};

struct SheetCase
{
    const char* title;
    std::function<void(GameSheets&)> before; // before the game starts
    std::function<void(GameSheets&)> show;   // brings the sheet up
    MessageIcon icon;
    QString message;
    QString explanation; // the whole, or (explanationStart) how it starts
    QString action;
    QString alternate;   // empty: none
    bool cancel;         // a Cancel button
    bool clockRunsAfter; // the game is in play after the answer
    bool explanationStart = false;
};

void PrintTo(const SheetCase& c, std::ostream* out)
{
    *out << c.title;
}

const QString kNotSavedLost = QStringLiteral("If you don't save, the current game will be lost.");

void NoPreparation(GameSheets&) {}

void WinTwiceBefore(GameSheets&)
{
    StatClass stats;
    stats.mTotal = 2;
    stats.mWins = 2;
    ASSERT_TRUE(Globals::gPrefsDatabase->SetStats(kFreeCell, stats));
}

void Win(GameSheets&)
{
    Globals::gTable->mCurrentGame->mWon = true;
    Globals::gTable->ShowWin();
}

// The game in progress is saved and dropped; starting Free Cell resumes it.
void ResumeSaved(GameSheets&)
{
    ASSERT_TRUE(Globals::gTable->SaveGame());
    Globals::gTable->mCurrentGame.reset();
    Globals::gTable->NewGame(kFreeCell, 0);
}

void ResumeDamaged(GameSheets&)
{
    ASSERT_TRUE(Globals::gPrefsDatabase->SetSaveGame(kFreeCell, QByteArray("not a game"), 5, false));
    Globals::gTable->mCurrentGame.reset();
    Globals::gTable->NewGame(kFreeCell, 0);
}

const SheetCase kSheets[] = {
    {"RestartQuestion", NoPreparation, [](GameSheets&) { ASSERT_TRUE(GameSheets::Choose("GameMenu", "GameRestart")); },
     MessageIcon::Question, "Restart this game from the beginning?", "The current game will not count as a loss.",
     "Restart", "", true, true},
    {"NoSuchGame", NoPreparation, [](GameSheets&) { Globals::gTable->NewGame(QStringLiteral("Solitaire"), 3); },
     MessageIcon::Caution, "There is no game named \"Solitaire\".", "", "OK", "", false, true},
    {"RulesNotice", NoPreparation,
     [](GameSheets&) {
         Globals::gTable->ShowMessage(
             QStringLiteral("Empty tableau spaces must be filled before cards can be dealt from the stock."),
             QString());
     },
     MessageIcon::Note, "Empty tableau spaces must be filled before cards can be dealt from the stock.", "", "OK", "",
     false, true},
    {"FirstWin", NoPreparation, Win, MessageIcon::Note, "You won Free Cell!",
     "Congratulations! This is your first win.", "OK", "", false, false},
    {"ThirdWin", WinTwiceBefore, Win, MessageIcon::Note, "You won Free Cell!", "You have won this game 3 times.", "OK",
     "", false, false},
    {"SavedGameLoaded", NoPreparation, ResumeSaved, MessageIcon::Note, "Loaded a saved game of Free Cell.",
     "Last played on ", "Play", "", false, true, true},
    {"WinnableSavedGameLoaded",
     [](GameSheets&) { ASSERT_TRUE(Globals::gPrefsDatabase->AddWinnableGames(kFreeCell, {2024})); }, ResumeSaved,
     MessageIcon::Note, "Loaded a winnable saved game of Free Cell.", "Last played on ", "Play", "", false, true, true},
    {"SavedGameUnrestorable", NoPreparation, ResumeDamaged, MessageIcon::Caution,
     "The saved game of Free Cell could not be restored.",
     "It was damaged and has been removed. A new game will be dealt.", "OK", "", false, false},
    {"SameGameQuestion", NoPreparation, [](GameSheets&) { ASSERT_TRUE(GameSheets::Choose("GameMenu", "GameNew")); },
     MessageIcon::Question, "Are you sure you want to play a new game of Free Cell?", "The current game will be lost.",
     "Play", "", true, true},
    {"OtherGameQuestion", [](GameSheets&) { Globals::gPrefs->SetSaveGames(SaveGames::Ask); },
     [](GameSheets&) { Globals::gTable->NewGame(kKlondike, 9); }, MessageIcon::Question,
     "Do you want to save Free Cell before starting a different game?", kNotSavedLost, "Save", "Don't Save", true,
     true},
    {"CloseQuestion", [](GameSheets&) { Globals::gPrefs->SetSaveGames(SaveGames::Ask); },
     [](GameSheets&) { GameSheets::Window()->close(); }, MessageIcon::Question,
     "Do you want to save Free Cell before closing?", kNotSavedLost, "Save", "Lose", true, true},
};

class EverySheet : public GameSheets, public ::testing::WithParamInterface<SheetCase>
{};

TEST_P(EverySheet, IsWordedOnTheWindowFlaggedAndStandsTheClock)
{
    const SheetCase& c = GetParam();
    c.before(*this);
    StartGame();
    mSheets.clear();
    mSheetFlags.clear();
    mMessageParents.clear();
    AnswerSheets({MessageAnswer::Cancel}); // questions only: notices take their one button
    bool clockRanWhileUp = false;
    bool clockRanAfterRestore = false;
    SetBeforeAnswer([&] {
        clockRanWhileUp = clockRanWhileUp || ClockRuns();
        MinimiseAndRestore();
        clockRanAfterRestore = clockRanAfterRestore || ClockRuns();
    });
    c.show(*this);
    Settle();
    SetBeforeAnswer({});

    ASSERT_EQ(mSheets.size(), 1u);
    const Platform::MessageDialog& sheet = mSheets[0];
    EXPECT_EQ(sheet.icon, c.icon);
    EXPECT_EQ(sheet.message, c.message);
    if (c.explanationStart)
        EXPECT_TRUE(sheet.explanation.startsWith(c.explanation)) << sheet.explanation.toStdString();
    else
        EXPECT_EQ(sheet.explanation, c.explanation);
    EXPECT_EQ(sheet.actionText, c.action);
    EXPECT_EQ(sheet.alternateText, c.alternate);
    EXPECT_EQ(!sheet.cancelText.isEmpty(), c.cancel);
    EXPECT_EQ(mMessageParents[0], Window());
    EXPECT_TRUE(mSheetFlags[0]) << "new games were not held off while it waited";
    EXPECT_FALSE(clockRanWhileUp) << "the clock ran while the sheet waited";
    EXPECT_FALSE(clockRanAfterRestore) << "restoring the window started the clock under the sheet";

    ASSERT_NE(Window(), nullptr);
    EXPECT_FALSE(Window()->SheetIsUp());
    EXPECT_EQ(ClockRuns(), c.clockRunsAfter);
}

INSTANTIATE_TEST_SUITE_P(GameSheets, EverySheet, ::testing::ValuesIn(kSheets),
                         [](const ::testing::TestParamInfo<SheetCase>& info) { return std::string(info.param.title); });

// The play-deal-number sheet holds the game as the questions do, and the
// diagnostic log names it.
TEST_F(GameSheets, ThePlayDealNumberSheetStandsTheClockAndIsLogged)
{
    StartGame();
    SheetLog log;
    bool ran = false;
    QTimer::singleShot(0, [&] {
        PlayGameNumberWindow* sheet = PlayGameNumberWindow::Current();
        ASSERT_NE(sheet, nullptr);
        ran = true;
        EXPECT_TRUE(Window()->SheetIsUp());
        EXPECT_FALSE(ClockRuns());
        MinimiseAndRestore();
        EXPECT_FALSE(ClockRuns()) << "restoring the window started the clock under the sheet";
        sheet->CancelPushButton->click();
    });
    ASSERT_TRUE(Choose("GameMenu", "GamePlayGameNumber"));
    Settle();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(Window()->SheetIsUp());
    EXPECT_TRUE(ClockRuns());
    EXPECT_EQ(log.Lines(), QStringList{QStringLiteral("sheet up: Play Game Number")});
}

// A question answered while the window is minimised leaves the clock
// standing until the window comes back.
TEST_F(GameSheets, AQuestionAnsweredWhileMinimisedLeavesTheClockForTheRestore)
{
    StartGame();
    AnswerSheets({MessageAnswer::Cancel});
    SetBeforeAnswer([] { Window()->setWindowState(Qt::WindowMinimized); });
    ASSERT_TRUE(Choose("GameMenu", "GameRestart"));
    Settle();
    SetBeforeAnswer({});
    ASSERT_EQ(mSheets.size(), 1u);
    EXPECT_TRUE(Window()->mMinimized);
    EXPECT_FALSE(ClockRuns());
    Window()->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(ClockRuns());
}

} // namespace GameSheetsTest

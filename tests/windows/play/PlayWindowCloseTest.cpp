// Closing the play window with a game in progress: the save prompt and its
// three answers, the "Always" and "Never" preferences, games that close
// without a question, a quit, and a save that fails.

#include "PlayWindowFixture.h"
#include "store/StoreTestSupport.h"
#include "support/RawDatabase.h"

#include <memory>
#include <optional>

namespace {

using PlayTest::kFirstColumn;
using PlayTest::kFirstReserve;
const QString kFreeCell = QStringLiteral("Free Cell");
const QString kPrompt = QStringLiteral("Do you want to save Free Cell before closing?");

class PlayWindowClose : public PlayTest::Fixture
{
protected:
    // A started Free Cell game: one card moved to a reserve.
    void StartGame(PlayWindow*& window, int number = 2024)
    {
        window = nullptr;
        Globals::ShowPlayWindow();
        Globals::gTable->NewGame(kFreeCell, number);
        Settle();
        window = PlayWindow::Instance();
        ASSERT_NE(window, nullptr);
        DragTopCard(kFirstColumn, kFirstReserve);
        ASSERT_EQ(CardCount(kFirstReserve), 1);
        ASSERT_TRUE(Game()->IsInProgress());
    }
};

TEST_F(PlayWindowClose, SaveThenTheSameGameComesBack)
{
    PlayWindow* window = nullptr;
    StartGame(window);
    const QString reserveCard = TopName(kFirstReserve);
    ClickButton(ToolItemNames::kCardsLargeToolItem);
    Prefs().SetSaveGames(2); // Ask me

    AnswerSheets({Platform::MessageAnswer::Action}); // "Save"
    EXPECT_TRUE(window->close());
    Settle();
    ASSERT_EQ(mSheets.size(), 1u);
    EXPECT_EQ(mSheets[0].message, kPrompt);
    EXPECT_EQ(mSheets[0].explanation, QStringLiteral("If you don't save, the current game will be lost."));
    EXPECT_EQ(mSheets[0].actionText, QStringLiteral("Save"));
    EXPECT_EQ(mSheets[0].alternateText, QStringLiteral("Lose"));
    EXPECT_FALSE(mSheets[0].cancelText.isEmpty());
    EXPECT_TRUE(mSheetFlags[0]);
    EXPECT_EQ(Globals::gPlayWindow, nullptr);
    EXPECT_EQ(Globals::gTable, nullptr);
    EXPECT_TRUE(HasSavedGame(kFreeCell));
    EXPECT_EQ(Database().GetStats(kFreeCell).Value().mTotal, 0);
    EXPECT_EQ(Database().GetCardSize(kFreeCell), 3);

    // The next game of that name resumes it (with its notice).
    mSheets.clear();
    ASSERT_NE(Open(kFreeCell, 0), nullptr);
    EXPECT_EQ(Window()->windowTitle(), QStringLiteral("Free Cell - Deal #2024"));
    EXPECT_EQ(TopName(kFirstReserve), reserveCard);
    EXPECT_EQ(CardCount(kFirstColumn), 6);
    EXPECT_EQ(Table()->mCardSize, 3);
    ASSERT_EQ(mSheets.size(), 1u);
    EXPECT_TRUE(mSheets[0].message.startsWith(QStringLiteral("Loaded a saved game of Free Cell")));
    EXPECT_TRUE(Button(ToolItemNames::kUndoToolItem)->isEnabled());
    // Resumed, it stays stored until a save replaces it or the game is
    // settled: a crash now loses nothing.
    EXPECT_TRUE(HasSavedGame(kFreeCell));
}

TEST_F(PlayWindowClose, LoseCountsTheGameAndRefreshesTheFinderShowingIt)
{
    for (const bool finderShowsIt : {true, false}) {
        SCOPED_TRACE(finderShowsIt);
        const qint32 played = Database().GetStats(kFreeCell).Value().mTotal;
        mFinder.mSelected = finderShowsIt ? kFreeCell : QStringLiteral("Spider");
        mFinder.mSetStatisticsCount = 0;
        Globals::gGameFinderWindow = &mFinder;
        PlayWindow* window = nullptr;
        StartGame(window);
        AnswerSheets({Platform::MessageAnswer::Alternate}); // "Lose"
        EXPECT_TRUE(window->close());
        Settle();
        EXPECT_EQ(Globals::gPlayWindow, nullptr);
        EXPECT_EQ(Database().GetStats(kFreeCell).Value().mTotal, played + 1);
        EXPECT_EQ(Database().GetStats(kFreeCell).Value().mWins, 0);
        EXPECT_FALSE(HasSavedGame(kFreeCell));
        EXPECT_EQ(mFinder.mSetStatisticsCount, finderShowsIt ? 1 : 0);
    }
}

TEST_F(PlayWindowClose, CancelKeepsTheWindowAndTheGameGoingWithTheCardSizeStored)
{
    PlayWindow* window = nullptr;
    StartGame(window);
    ClickButton(ToolItemNames::kCardsSmallToolItem);
    Database().SetCardSize(kFreeCell, 2); // so the close's own store shows
    AnswerSheets({Platform::MessageAnswer::Cancel});
    // The game's clock stands while the question is up.
    bool clockRan = false;
    SetBeforeAnswer([&clockRan] { clockRan = clockRan || Game()->mTimer->IsRunning(); });
    EXPECT_FALSE(window->close());
    Settle();
    SetBeforeAnswer({});
    EXPECT_FALSE(clockRan);
    EXPECT_EQ(PlayWindow::Instance(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->SheetIsUp());
    EXPECT_TRUE(Game()->IsInProgress());
    EXPECT_TRUE(Game()->mTimer->IsRunning());
    EXPECT_FALSE(HasSavedGame(kFreeCell));
    EXPECT_EQ(Database().GetStats(kFreeCell).Value().mTotal, 0);
    EXPECT_EQ(Database().GetCardSize(kFreeCell), 1);
}

TEST_F(PlayWindowClose, TheSaveGamesPreferenceDecidesWithoutAQuestion)
{
    const struct
    {
        int saveGames;
        bool saved;
        int counted;
    } cases[] = {{0, true, 0}, {1, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saveGames);
        Database().ClearStats(kFreeCell);
        Database().ClearSaveGame(kFreeCell);
        Prefs().SetSaveGames(c.saveGames);
        PlayWindow* window = nullptr;
        StartGame(window);
        mSheets.clear();
        EXPECT_TRUE(window->close());
        Settle();
        EXPECT_TRUE(mSheets.empty());
        EXPECT_EQ(Globals::gPlayWindow, nullptr);
        EXPECT_EQ(HasSavedGame(kFreeCell), c.saved);
        EXPECT_EQ(Database().GetStats(kFreeCell).Value().mTotal, c.counted);
    }
}

TEST_F(PlayWindowClose, AGameNotStartedOrWonClosesAtOnce)
{
    // Right after the deal: nothing asked, stored or counted.
    ASSERT_NE(Open(kFreeCell, 5), nullptr);
    EXPECT_TRUE(Window()->close());
    Settle();
    EXPECT_EQ(Globals::gPlayWindow, nullptr);
    EXPECT_TRUE(mSheets.empty());
    EXPECT_EQ(Database().GetCardSize(kFreeCell), 0);
    EXPECT_FALSE(HasSavedGame(kFreeCell));

    // Won (whatever the preference says).
    PlayWindow* window = nullptr;
    StartGame(window);
    Game()->mWon = true;
    EXPECT_TRUE(window->close());
    Settle();
    EXPECT_EQ(Globals::gPlayWindow, nullptr);
    EXPECT_TRUE(mSheets.empty());
    EXPECT_EQ(Database().GetStats(kFreeCell).Value().mTotal, 0);
}

TEST_F(PlayWindowClose, QuittingAsksOnTheWindowAndCancelKeepsItRunning)
{
    PlayWindow* window = nullptr;
    StartGame(window);
    AnswerSheets({Platform::MessageAnswer::Cancel});
    EXPECT_TRUE(window->Event_CancelClose(true));
    ASSERT_EQ(mSheets.size(), 1u);
    EXPECT_EQ(mSheets[0].message, kPrompt);
    AnswerSheets({Platform::MessageAnswer::Action});
    EXPECT_FALSE(window->Event_CancelClose(true));
    EXPECT_TRUE(HasSavedGame(kFreeCell));
    // The quit then closes it without asking again.
    window->AllowClose();
    EXPECT_TRUE(window->close());
    EXPECT_EQ(mSheets.size(), 2u);
}

TEST_F(PlayWindowClose, NoCloseWhileASheetWaitsOnTheWindow)
{
    PlayWindow* window = nullptr;
    StartGame(window);
    // Asked to close while the restart question waits for its answer: the
    // window stays, with a beep, and asks nothing.
    std::optional<bool> kept;
    int beeps = 0;
    SetBeforeAnswer([&] {
        if (kept)
            return;
        const int before = Platform::BeepCount();
        kept = window->Event_CancelClose(true);
        beeps = Platform::BeepCount() - before;
    });
    AnswerSheets({Platform::MessageAnswer::Cancel});
    ASSERT_TRUE(Choose("GameMenu", "GameRestart"));
    SetBeforeAnswer({});
    ASSERT_EQ(mSheets.size(), 1u) << SheetMessages().join(" | ").toStdString();
    EXPECT_EQ(mSheets[0].message, QStringLiteral("Restart this game from the beginning?"));
    EXPECT_EQ(kept, std::optional<bool>(true));
    EXPECT_EQ(beeps, 1);
    // Once it is answered, nothing holds the window any more.
    EXPECT_FALSE(window->SheetIsUp());
}

// The saved-game table made over behind the store's back without the
// columns a save writes: every save fails, for a reason no retry mends.
// (A table taken away is made again: the store's RemovedFileTest.)
void BreakSavedGames()
{
    RawDatabase raw(PrefsDatabaseClass::FilePath());
    ASSERT_TRUE(raw.Exec(QStringLiteral("DROP TABLE SaveGame")));
    ASSERT_TRUE(raw.Exec(QStringLiteral("CREATE TABLE SaveGame (GameName TEXT UNIQUE)")));
}

const QString kNotSaved = QStringLiteral("Your game of Free Cell could not be saved.");
const QString kLostOnClose = QStringLiteral("If you close the window without saving, the current game will be lost.");

TEST_F(PlayWindowClose, ASaveThatFailsSaysWhyAndKeepsTheWindowOpenOrLosesTheGame)
{
    PlayWindow* window = nullptr;
    StartGame(window);
    BreakSavedGames();

    // "Save" fails: the player hears why; Cancel keeps the game.
    AnswerSheets({Platform::MessageAnswer::Action, Platform::MessageAnswer::Cancel});
    EXPECT_FALSE(window->close());
    Settle();
    EXPECT_EQ(PlayWindow::Instance(), window);
    EXPECT_TRUE(Game()->IsInProgress());
    ASSERT_EQ(mSheets.size(), 2u) << SheetMessages().join(" | ").toStdString();
    EXPECT_EQ(mSheets[0].message, kPrompt);
    EXPECT_EQ(mSheets[1].message, kNotSaved);
    EXPECT_TRUE(mSheets[1].explanation.startsWith(QStringLiteral("Database Error 1: table SaveGame has no column")))
        << mSheets[1].explanation.toStdString();
    // SQLite's message is a sentence of its own before what follows.
    EXPECT_TRUE(mSheets[1].explanation.endsWith(QStringLiteral(". ") + kLostOnClose))
        << mSheets[1].explanation.toStdString();
    // Trying again cannot mend it: the choice is to lose the game or keep it.
    EXPECT_EQ(mSheets[1].actionText, QStringLiteral("Lose"));
    EXPECT_TRUE(mSheets[1].alternateText.isEmpty());
    EXPECT_FALSE(mSheets[1].cancelText.isEmpty());
    EXPECT_TRUE(mSheets[1].cancelIsDefault);
    EXPECT_TRUE(mSheetFlags[1]);
    EXPECT_FALSE(window->SheetIsUp());
    EXPECT_EQ(Database().GetStats(kFreeCell).Value().mTotal, 0);

    // "Always" cannot save either: it says so, and "Lose" counts the game.
    mSheets.clear();
    Prefs().SetSaveGames(0);
    AnswerSheets({Platform::MessageAnswer::Action});
    EXPECT_TRUE(window->close());
    Settle();
    ASSERT_EQ(mSheets.size(), 1u) << SheetMessages().join(" | ").toStdString();
    EXPECT_EQ(mSheets[0].message, kNotSaved);
    EXPECT_EQ(Globals::gPlayWindow, nullptr);
    EXPECT_EQ(Database().GetStats(kFreeCell).Value().mTotal, 1);
}

// The game goes away while the question about its failed save is up: there
// is nothing left to keep, and the close goes on.
TEST_F(PlayWindowClose, AGameGoneWhileItsSaveQuestionIsUpLetsTheWindowClose)
{
    PlayWindow* window = nullptr;
    StartGame(window);
    Prefs().SetSaveGames(0);
    BreakSavedGames();
    SetBeforeAnswer([] {
        if (Globals::gTable)
            Globals::gTable->mCurrentGame.reset();
    });
    AnswerSheets({Platform::MessageAnswer::Cancel});
    EXPECT_TRUE(window->close());
    Settle();
    SetBeforeAnswer({});
    ASSERT_EQ(SheetMessages(), QStringList{kNotSaved});
    EXPECT_EQ(Globals::gPlayWindow, nullptr);
}

// Another program holds the file past the lock wait: the player hears that,
// lets the other program go, and tries again; the game is saved.
TEST_F(PlayWindowClose, ASaveThatMetALockIsTriedAgainOnceTheOtherProgramLetsGo)
{
    StoreTest::LockWait wait(100);
    PlayWindow* window = nullptr;
    StartGame(window);
    Prefs().SetSaveGames(0); // Always
    auto other = std::make_unique<RawDatabase>(PrefsDatabaseClass::FilePath());
    ASSERT_TRUE(other->Exec(QStringLiteral("BEGIN IMMEDIATE")));
    std::vector<Platform::MessageDialog> questions;
    const auto answers = AnswerWith([&](QWidget*, const Platform::MessageDialog& dialog) {
        questions.push_back(dialog);
        if (questions.size() == 1)
            return Platform::MessageAnswer::Cancel; // not yet: the window stays
        other->Exec(QStringLiteral("ROLLBACK"));
        return Platform::MessageAnswer::Action; // "Try Again", the other program gone
    });
    EXPECT_FALSE(window->close());
    EXPECT_EQ(PlayWindow::Instance(), window);
    EXPECT_FALSE(HasSavedGame(kFreeCell));
    EXPECT_TRUE(window->close());
    Settle();
    other.reset();

    ASSERT_EQ(questions.size(), 2u);
    for (const Platform::MessageDialog& question : questions) {
        EXPECT_EQ(question.message, kNotSaved);
        EXPECT_TRUE(question.explanation.startsWith(QStringLiteral("Quintell waited, but another program kept")))
            << question.explanation.toStdString();
        EXPECT_TRUE(question.explanation.contains(QStringLiteral("Close the other program, then try again.")));
        EXPECT_EQ(question.actionText, QStringLiteral("Try Again"));
        EXPECT_EQ(question.alternateText, QStringLiteral("Lose"));
    }
    EXPECT_EQ(Globals::gPlayWindow, nullptr);
    EXPECT_TRUE(HasSavedGame(kFreeCell));
    EXPECT_EQ(Database().GetStats(kFreeCell).Value().mTotal, 0);
    EXPECT_FALSE(Database().HoldsWrites());
}

} // namespace

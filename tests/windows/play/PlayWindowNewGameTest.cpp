// A new game over a game in progress: the play window settles the game in
// progress as the preferences say (confirms, saves, counts it as lost or
// asks), keeps it on Cancel, and the game's clock stands while it asks.

#include "PlayWindowFixture.h"

namespace PlayWindowNewGameTest {

using Platform::MessageAnswer;
using PlayTest::kFirstColumn;
using PlayTest::kFirstReserve;
const QString kFreeCell = QStringLiteral("Free Cell");
const QString kKlondike = QStringLiteral("Klondike Deal 1");

// StartGame opens Free Cell deal 5 and moves one card, so the game counts as in progress with its
// clock running. It returns the game object, so a kept game can later be checked by pointer
// identity.
class PlayWindowNewGame : public PlayTest::Fixture
{
protected:
    // A started Free Cell game: one card moved to a reserve, its clock running.
    GameClass* StartGame()
    {
        Open(kFreeCell, 5);
        DragTopCard(kFirstColumn, kFirstReserve);
        EXPECT_TRUE(Game()->IsInProgress());
        EXPECT_TRUE(Game()->mTimer->IsRunning());
        return Game();
    }
};

// Recorded means the old game was counted as played: mTotal is 1 and the finder refreshed once.
// Saved means it was stored and not counted. Kept means the old game object is still current.
enum Outcome { Recorded, Saved, Kept };
// Which question, if any, the new game brings up before the old one is settled.
enum Sheet { None, Confirm, SavePrompt };

// One case of the table: whether the new game has the same name, the two preferences, the scripted
// answer, and the sheet and outcome expected.
struct Row
{
    bool sameGame;
    bool confirm;
    int saveGames; // 0 Always, 1 Never, 2 Ask me
    MessageAnswer answer;
    Sheet sheet;
    Outcome outcome;
};

// Builds the test name from the row's fields, e.g. Row{false, true, 2, ...} gives
// "OtherConfirmOnSave2Answer" followed by the answer's name. The names are looked up by the
// answer's integer value, and a value outside 0..2 is printed as its number.
std::string RowName(const Row& r)
{
    const char* answers[] = {"Action", "Cancel", "Alternate"};
    const int answer = int(r.answer);
    return std::string(r.sameGame ? "Same" : "Other") + "Confirm" + (r.confirm ? "On" : "Off") + "Save"
           + std::to_string(r.saveGames) + "Answer"
           + (answer >= 0 && answer < 3 ? answers[answer] : std::to_string(answer));
}

// Lets gtest print a failing row by the same name instead of its raw bytes.
void PrintTo(const Row& r, std::ostream* out)
{
    *out << RowName(r);
}

class PlayWindowNewGameSettles : public PlayWindowNewGame, public ::testing::WithParamInterface<Row>
{};

TEST_P(PlayWindowNewGameSettles, TheGameInProgressAsThePreferencesSay)
{
    const Row& r = GetParam();
    // Both stores are cleared, so after this game mTotal can only be 0 or 1 and any saved game is
    // this one's.
    Prefs().SetConfirmNewGame(r.confirm);
    Prefs().SetSaveGames(r.saveGames);
    Database().ClearSaveGame(kFreeCell);
    Database().ClearStats(kFreeCell);
    // The finder shows Free Cell, so a recorded loss must refresh its statistics exactly once.
    mFinder.mSelected = kFreeCell;
    mFinder.mSetStatisticsCount = 0;
    Globals::gGameFinderWindow = &mFinder;
    GameClass* old = StartGame();
    const QString title = Window()->windowTitle();
    // Cleared after StartGame, so only the new game's question is seen, with no answer left queued
    // from earlier.
    mSheets.clear();
    mSheetFlags.clear();
    mAnswers.clear();
    // While the question is up the game's clock stands.
    bool clockRanDuringQuestion = false;
    // The answer is queued before NewGame because the sheet is answered inside that call. The hook
    // samples the clock while the sheet is up.
    AnswerSheets({r.answer});
    SetBeforeAnswer([&clockRanDuringQuestion] {
        if (Game() && Game()->mTimer->IsRunning())
            clockRanDuringQuestion = true;
    });

    // Deal 9 tells the new game apart from the old deal 5.
    Globals::gTable->NewGame(r.sameGame ? kFreeCell : kKlondike, 9);
    Settle();
    // The hook is dropped so the close at the end cannot touch the captured flag.
    SetBeforeAnswer({});

    if (r.sheet == None) {
        EXPECT_TRUE(mSheets.empty());
    } else {
        ASSERT_EQ(mSheets.size(), 1u);
        const Platform::MessageDialog& d = mSheets[0];
        // The window held its sheet flag while the question was showing.
        EXPECT_TRUE(mSheetFlags[0]);
        EXPECT_FALSE(clockRanDuringQuestion);
        if (r.sheet == Confirm) {
            EXPECT_EQ(d.message, "Are you sure you want to play a new game of Free Cell?");
            EXPECT_EQ(d.explanation, "The current game will be lost.");
            EXPECT_EQ(d.actionText, "Play");
            EXPECT_TRUE(d.alternateText.isEmpty());
        } else {
            EXPECT_EQ(d.message, "Do you want to save Free Cell before starting a different game?");
            EXPECT_EQ(d.explanation, "If you don't save, the current game will be lost.");
            EXPECT_EQ(d.actionText, "Save");
            EXPECT_EQ(d.alternateText, "Don't Save");
        }
        EXPECT_FALSE(d.cancelText.isEmpty());
    }
    // Once answered, no sheet holds the window, whatever the outcome.
    EXPECT_FALSE(Window()->SheetIsUp());

    const StatClass stats = Database().GetStats(kFreeCell).Value();
    switch (r.outcome) {
    case Recorded:
        EXPECT_EQ(stats.mTotal, 1);
        EXPECT_EQ(mFinder.mSetStatisticsCount, 1);
        EXPECT_FALSE(HasSavedGame(kFreeCell));
        break;
    case Saved:
        EXPECT_EQ(stats.mTotal, 0);
        EXPECT_TRUE(HasSavedGame(kFreeCell));
        break;
    case Kept:
        EXPECT_EQ(stats.mTotal, 0);
        EXPECT_FALSE(HasSavedGame(kFreeCell));
        // Same object, not merely the same deal, so the refused NewGame left the game untouched.
        EXPECT_EQ(Game(), old);
        EXPECT_EQ(Game()->mGameNumber, 5);
        EXPECT_TRUE(Game()->IsInProgress());
        EXPECT_TRUE(Game()->mTimer->IsRunning()) << "the kept game's clock runs on";
        EXPECT_EQ(Window()->windowTitle(), title);
        break;
    }
    if (r.outcome != Kept) {
        ASSERT_NE(Game(), nullptr);
        EXPECT_EQ(Game()->mName, r.sameGame ? kFreeCell : kKlondike);
        EXPECT_EQ(Game()->mGameNumber, 9);
        // The new deal has had no move yet.
        EXPECT_FALSE(Game()->mStarted);
    }
    // AllowClose lets close go without the save question, as after a quit, so tearing down asks
    // nothing.
    Window()->AllowClose();
    Window()->close();
    Settle();
}

// Each instance is named by RowName, so a failing row reads as its settings.
INSTANTIATE_TEST_SUITE_P(Rows, PlayWindowNewGameSettles,
                         ::testing::Values(
                             // The same game again: the confirmation, whatever SaveGames says.
                             Row{true, true, 0, MessageAnswer::Action, Confirm, Recorded},
                             Row{true, true, 1, MessageAnswer::Action, Confirm, Recorded},
                             Row{true, true, 2, MessageAnswer::Action, Confirm, Recorded},
                             Row{true, true, 0, MessageAnswer::Cancel, Confirm, Kept},
                             Row{true, true, 1, MessageAnswer::Cancel, Confirm, Kept},
                             Row{true, true, 2, MessageAnswer::Cancel, Confirm, Kept},
                             Row{true, false, 0, MessageAnswer::Cancel, None, Recorded},
                             Row{true, false, 1, MessageAnswer::Cancel, None, Recorded},
                             Row{true, false, 2, MessageAnswer::Cancel, None, Recorded},
                             // Another game: SaveGames decides, whatever the confirmation says.
                             Row{false, true, 0, MessageAnswer::Cancel, None, Saved},
                             Row{false, false, 0, MessageAnswer::Cancel, None, Saved},
                             Row{false, true, 1, MessageAnswer::Cancel, None, Recorded},
                             Row{false, false, 1, MessageAnswer::Cancel, None, Recorded},
                             Row{false, true, 2, MessageAnswer::Action, SavePrompt, Saved},
                             Row{false, false, 2, MessageAnswer::Action, SavePrompt, Saved},
                             Row{false, true, 2, MessageAnswer::Alternate, SavePrompt, Recorded},
                             Row{false, false, 2, MessageAnswer::Alternate, SavePrompt, Recorded},
                             Row{false, true, 2, MessageAnswer::Cancel, SavePrompt, Kept},
                             Row{false, false, 2, MessageAnswer::Cancel, SavePrompt, Kept}),
                         [](const ::testing::TestParamInfo<Row>& info) { return RowName(info.param); });

// "Always" meets a save that fails: the player hears why, and keeps the
// game (Cancel) or starts the other one without it.
TEST_F(PlayWindowNewGame, AGameWhoseSaveFailedIsKeptOrGivenUpAsThePlayerSays)
{
    // Cancel, then Action. Each pass starts a fresh game and reopens the store, because Release
    // leaves it unable to write.
    for (const MessageAnswer answer : {MessageAnswer::Cancel, MessageAnswer::Action}) {
        SCOPED_TRACE(int(answer));
        Prefs().SetSaveGames(0);
        GameClass* game = StartGame();
        Database().Release(); // every write fails from now on
        mSheets.clear();
        AnswerSheets({answer});
        Globals::gTable->NewGame(kKlondike, 3);
        Settle();
        ASSERT_EQ(mSheets.size(), 1u);
        const Platform::MessageDialog& asked = mSheets[0];
        EXPECT_EQ(asked.message, QStringLiteral("Your game of Free Cell could not be saved."));
        // The explanation names the game about to be started.
        EXPECT_TRUE(asked.explanation.endsWith(
            QStringLiteral("If you start Klondike Deal 1 without saving, the current game will be lost.")))
            << asked.explanation.toStdString();
        // A failed write is not retried here. The only choices are to give up the game or to
        // Cancel, which is the default.
        EXPECT_EQ(asked.actionText, QStringLiteral("Don't Save"));
        EXPECT_TRUE(asked.cancelIsDefault);
        if (answer == MessageAnswer::Cancel) {
            EXPECT_EQ(Game(), game);
            EXPECT_EQ(Game()->mName, kFreeCell);
        } else {
            ASSERT_NE(Game(), nullptr);
            EXPECT_EQ(Game()->mName, kKlondike);
        }
        Window()->AllowClose();
        Window()->close();
        Settle();
        // The store is released and made again so the next pass, and later tests, write to a
        // working store. OpenFailed would leave every later step meaningless, hence the assert.
        Globals::ReleaseStore();
        ASSERT_NE(Globals::CreateStore(), PrefsDatabaseClass::OpenStatus::OpenFailed);
    }
}

} // namespace PlayWindowNewGameTest

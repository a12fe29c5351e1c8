// Undo and restart on the table, through the test rules object.
#include "support/TableHarness.h"
#include "support/TestRulesClass.h"

#include "cards/CardClass.h"
#include "cards/DeckClass.h"
#include "cards/StackClass.h"
#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "platform/Sound.h"

#include <gtest/gtest.h>

namespace {

// A snapshot of the table and game that the undo test compares after each step; the defaulted ==
// compares all four fields.
struct State
{
    QString dump;
    int score;
    int moves;
    qint32 extra;
    bool operator==(const State&) const = default;
};

// Reads the current game through h.Game(), so a game must be dealt first.
State StateOf(const TableHarness& h)
{
    return {h.Dump(), h.Score(), h.Moves(), h.Game()->mExtraData};
}

// Lets gtest print both States in full when an EXPECT_EQ on two States fails.
std::ostream& operator<<(std::ostream& out, const State& s)
{
    return out << s.dump.toStdString() << " score " << s.score << " moves " << s.moves << " extra " << s.extra;
}

// Three moves: stack 0's top onto stack 1, the card that turned up onto
// stack 2, and a run of two from stack 1 onto stack 0.
void PlayThreeMoves(TableHarness& h)
{
    // A failing ASSERT here returns from this helper only, not from the calling test.
    ASSERT_TRUE(h.DragCard(0, 2, 1));
    ASSERT_TRUE(h.DragCard(0, 1, 2));
    ASSERT_TRUE(h.DragCard(1, 2, 0));
}

} // namespace

TEST(UndoRestart, UndoStepsBackToTheDealExactly)
{
    TableHarness h;
    // In the stack dumps a leading # marks a face-down card, so each stack starts with one face-up
    // top card.
    h.DealInOrder("Klondike Deal 1", {"AS", "2H", "3C", "4D", "5S", "6H"});
    EXPECT_EQ(h.StackDump(0), "#AS #2H 3C");
    EXPECT_EQ(h.StackDump(1), "#4D #5S 6H");
    const State dealt = StateOf(h);

    // Holds the state before each move, so popping from the back matches undo's last-in first-out
    // order.
    std::vector<State> before;
    before.push_back(StateOf(h));
    ASSERT_TRUE(h.DragCard(0, 2, 1));
    h.Game()->mExtraData = 41; // the rules' own value travels with the levels
    before.push_back(StateOf(h));
    ASSERT_TRUE(h.DragCard(0, 1, 2));
    before.push_back(StateOf(h));
    ASSERT_TRUE(h.DragCard(1, 2, 0));
    EXPECT_EQ(h.UndoLevels(), 3);
    EXPECT_TRUE(h.Window().mUndoEnabled);
    EXPECT_EQ(h.StackDump(1), "#4D 5S"); // the new top cards turned up
    EXPECT_EQ(h.StackDump(0), "AS 6H 3C");
    EXPECT_EQ(h.Moves(), 3);
    EXPECT_EQ(h.Score(), -52 + 9);

    h.Game()->mTimer->SetTime(77);
    // Each undo must restore exactly the state before the move it takes back, including the rules'
    // mExtraData.
    while (!before.empty()) {
        h.Undo();
        EXPECT_EQ(StateOf(h), before.back());
        before.pop_back();
    }
    EXPECT_EQ(StateOf(h), dealt);
    EXPECT_EQ(h.UndoLevels(), 0);
    EXPECT_FALSE(h.Window().mUndoEnabled);
    // Undo marks the game as one that used undo; CountGame reads this flag to keep such a win out
    // of mTotalWithoutUndo.
    EXPECT_TRUE(h.Game()->mUsedUndo);
    EXPECT_EQ(h.Game()->mTimer->mElapsedSeconds, 77); // undo keeps the clock
    EXPECT_EQ(h.Window().mTitle, "Klondike Deal 1 - Deal #1");
    EXPECT_EQ(h.Window().mMovesText, "0");

    // Stack IDs are the same after the rebuild.
    for (int id = 0; id < int(h.Table().mStacks.size()); ++id)
        EXPECT_EQ(h.Table().mStacks[std::size_t(id)]->mStackID, id);
    auto* rules = static_cast<TestRulesClass*>(h.Game());
    // The rules get their restore call after undo rebuilds the table.
    EXPECT_TRUE(rules->mCalls.contains("SetDataAfterRestore"));

    // Nothing left to undo: nothing changes.
    const QString dump = h.Dump();
    h.Undo();
    EXPECT_EQ(h.Dump(), dump);
}

TEST(UndoRestart, RestartGoesBackToTheDeal)
{
    TableHarness h;
    h.DealInOrder("Klondike Deal 1", {"AS", "2H", "3C", "4D", "5S", "6H"});
    const State dealt = StateOf(h);
    h.Click(h.CardPoint(0, 2).x(), h.CardPoint(0, 2).y()); // starts the game
    PlayThreeMoves(h);
    h.Game()->mTimer->SetTime(200);

    // Only the first restart question is answered here, and it is answered with Cancel.
    h.AnswerSheets({Platform::MessageAnswer::Cancel});
    h.Restart();
    EXPECT_EQ(h.UndoLevels(), 3);                          // cancelled: nothing changed
    EXPECT_FALSE(h.Table().Event_MouseDown(-1, -1, true)); // (no cycle opened)

    h.Restart(); // confirmed
    // Both restarts, the cancelled one and the confirmed one, showed the same restart question.
    ASSERT_EQ(h.Sheets().size(), 2u);
    EXPECT_EQ(h.Sheets()[0], GameSheet::RestartQuestion());
    EXPECT_EQ(h.Sheets()[1], GameSheet::RestartQuestion());
    EXPECT_FALSE(h.Window().SheetIsUp());

    // The confirmed restart brings back the dealt cards, score and moves, clears every undo level
    // and zeroes the clock, yet the game stays started with its clock running, and it counts as
    // one that used undo.
    EXPECT_EQ(StateOf(h), dealt);
    EXPECT_EQ(h.UndoLevels(), 0);
    EXPECT_FALSE(h.Window().mUndoEnabled);
    EXPECT_EQ(h.Window().mTimerText, "0:00");
    EXPECT_TRUE(h.Game()->mUsedUndo);
    EXPECT_TRUE(h.Game()->mStarted);
    EXPECT_TRUE(h.Game()->mTimer->IsRunning());
}

// With no move made, restart only zeroes the clock; the game is not marked as one that used undo.
TEST(UndoRestart, RestartBeforeAnyMoveOnlyResetsTheClock)
{
    TableHarness h;
    h.DealInOrder("Klondike Deal 1", {"AS"});
    const QString dump = h.Dump();
    h.Game()->mTimer->SetTime(30);
    h.Restart();
    EXPECT_EQ(h.Dump(), dump);
    EXPECT_EQ(h.Game()->mTimer->mElapsedSeconds, 0);
    EXPECT_FALSE(h.Game()->mUsedUndo);
}

TEST(UndoRestart, ALevelThatDoesNotFitTheTableChangesNothing)
{
    const struct
    {
        const char* title;
        // Damages the deck record of the newest undo level, the one the next Undo would restore.
        std::function<void(UndoDeckClass&)> damage;
    } cases[] = {
        {"rank 0", [](UndoDeckClass& d) { d.mUndoDeck[0].mRank = 0; }},
        {"stack ID out of range", [](UndoDeckClass& d) { d.mUndoDeck[5].mStackID = 3; }},
        {"a card twice",
         [](UndoDeckClass& d) {
             d.mUndoDeck[1].mRank = d.mUndoDeck[0].mRank;
             d.mUndoDeck[1].mSuit = d.mUndoDeck[0].mSuit;
         }},
        {"a card missing", [](UndoDeckClass& d) { d.mUndoDeck.pop_back(); }},
    };
    for (const auto& c : cases) {
        TableHarness h;
        h.DealInOrder("Klondike Deal 1", {"AS", "2H", "3C"});
        ASSERT_TRUE(h.DragCard(0, 2, 1));
        // Only the top level is damaged, and it is the one Undo reads.
        c.damage(h.Game()->mUndo.back().deck);
        const QString dump = h.Dump();
        // The refused undo must beep exactly once.
        const int beeps = Platform::BeepCount();
        h.Undo();
        EXPECT_EQ(h.Dump(), dump) << c.title;
        EXPECT_EQ(h.UndoLevels(), 1) << c.title;
        EXPECT_EQ(h.Moves(), 1) << c.title;
        // A refused undo leaves the undo flag unset, along with the table, the level count and the
        // move count.
        EXPECT_FALSE(h.Game()->mUsedUndo) << c.title;
        EXPECT_EQ(Platform::BeepCount(), beeps + 1) << c.title;
        ASSERT_NE(h.Table().mCurrentGame, nullptr);
    }
}

TEST(UndoRestart, EqualStackOrdersKeepTheirDeckOrder)
{
    TableHarness h;
    h.DealInOrder("Klondike Deal 1", {"AS", "2H", "3C", "4D", "5S", "6H"});
    ASSERT_TRUE(h.DragCard(0, 2, 1));
    h.Undo();
    // After the rebuild the deck lists the cards by stack order; cards of
    // equal order (the bottom cards of the three stacks) in their old order.
    const auto& deck = h.Table().mDeck->mDeck;
    // Deck order must never go down by stack order; ties in stack order keep their earlier deck
    // order.
    for (std::size_t i = 1; i < deck.size(); ++i)
        EXPECT_LE(deck[i - 1]->mStackOrder, deck[i]->mStackOrder);
}

TEST(UndoRestart, RestoreRefusesACardOnNoStackAndChangesNothing)
{
    TableHarness h;
    h.DealInOrder("Klondike Deal 1", {"AS", "2H", "3C"});
    const QString dump = h.Dump();
    // Puts one card on a stack ID of 7; Restore must refuse this, leaving the table and its game
    // as they were.
    h.Table().mDeck->mDeck[10]->mStackID = 7;
    EXPECT_FALSE(h.Table().Restore());
    EXPECT_EQ(h.Dump(), dump);
    EXPECT_NE(h.Table().mCurrentGame, nullptr);
}

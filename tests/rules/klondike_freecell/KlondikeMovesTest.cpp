// Klondike presses and drops, one table for both Klondike games: the
// position, the gesture, whether it was taken, and what it did to the score,
// the moves and the undo levels.

#include "PatienceTestSupport.h"

#include "cards/StackClass.h"
#include "engine/TableClass.h"

#include <gtest/gtest.h>

using namespace PatienceTest;

namespace {

// One gesture on a fresh arrangement and its expected effects. The three deltas are differences
// between snapshots taken around the gesture, so they hold whatever score and moves earlier rows
// left behind.
struct KlondikeMoveRow
{
    const char* what;
    std::vector<Pile> position; // every other card face down in the stock
    // index counts from the bottom of the pile as the pile is written, so with "#2C 9H" index 1
    // names the nine.
    int from, index, to;        // a drag onto `to`; to == -1: a click
    // This compares the whole dump, so a press that only turns a card up counts as a change even
    // with zero moves and zero undo levels, as in the turning row.
    bool changes;
    int dScore, dMoves, dUndo;
    std::vector<Pile> after;
};

// The table is built once into a function-local static and shared by both Klondike games, so every
// row must hold for turn-one and turn-three alike.
const std::vector<KlondikeMoveRow>& KlondikeMoveRows()
{
    // clang-format off
    static const std::vector<KlondikeMoveRow> rows = {
        {"red nine on a black ten", {{kT1, "#2C 9H"}, {kT2, "10S"}}, kT1, 1, kT2, true, 0, 1, 1,
         {{kT1, "2C"}, {kT2, "10S 9H"}}},
        {"red nine on a red ten", {{kT1, "9H"}, {kT2, "10D"}}, kT1, 0, kT2, false, 0, 0, 0, {{kT2, "10D"}}},
        {"red nine on a black jack", {{kT1, "9H"}, {kT2, "JS"}}, kT1, 0, kT2, false, 0, 0, 0, {{kT2, "JS"}}},
        {"black nine on a red ten", {{kT1, "9C"}, {kT2, "10H"}}, kT1, 0, kT2, true, 0, 1, 1,
         {{kT1, ""}, {kT2, "10H 9C"}}},
        {"a run from the middle of a column moves whole", {{kT1, "#3C 8S 7H 6C"}, {kT2, "9H"}}, kT1, 1, kT2,
         true, 0, 1, 1, {{kT1, "3C"}, {kT2, "9H 8S 7H 6C"}}},
        {"a king with its run fills an empty column", {{kT1, "#4C KS QH"}}, kT1, 1, kT2, true, 0, 1, 1,
         {{kT1, "4C"}, {kT2, "KS QH"}}},
        {"a queen on an empty column", {{kT1, "#4C QH"}}, kT1, 1, kT2, false, 0, 0, 0, {{kT1, "#4C QH"}}},
        {"a run back on its own column", {{kT1, "10S 9H"}}, kT1, 1, kT1, false, 0, 0, 0, {{kT1, "10S 9H"}}},
        {"a face-down card is not lifted", {{kT1, "#5C #6D 9H"}, {kT2, "6H"}}, kT1, 0, kT2, false, 0, 0, 0,
         {{kT1, "#5C #6D 9H"}}},
        {"a press on a face-down top card turns it", {{kT1, "#5C"}}, kT1, 0, -1, true, 0, 0, 0, {{kT1, "5C"}}},
        {"a press on a face-down card below the top", {{kT1, "#5C 9H"}}, kT1, 0, -1, false, 0, 0, 0, {{kT1, "#5C 9H"}}},
        {"two cards on a foundation, the lower one fitting", {{kF1, "AH"}, {kT1, "#5C 2H AS"}}, kT1, 1, kF1,
         false, 0, 0, 0, {{kF1, "AH"}}},
        {"a fitting card on a foundation", {{kF1, "AH"}, {kT1, "#5C 2H"}}, kT1, 1, kF1, true, 3, 1, 1,
         {{kF1, "AH 2H"}, {kT1, "5C"}}},
        {"an ace on the third foundation with the first empty", {{kT1, "AD"}}, kT1, 0, kF3, true, 3, 1, 1,
         {{kF1, ""}, {kF3, "AD"}}},
        {"a two on an empty foundation", {{kT1, "2D"}}, kT1, 0, kF1, false, 0, 0, 0, {{kF1, ""}}},
        {"two of hearts on the ace of diamonds", {{kF1, "AD"}, {kT1, "2H"}}, kT1, 0, kF1, false, 0, 0, 0,
         {{kF1, "AD"}}},
        {"an ace from one foundation to another", {{kF1, "AC"}}, kF1, 0, kF2, true, 0, 1, 1, {{kF1, ""}, {kF2, "AC"}}},
        {"a foundation's top card back to a column", {{kF1, "AC 2C"}, {kT1, "3H"}}, kF1, 1, kT1, true, -3, 1,
         1, {{kF1, "AC"}, {kT1, "3H 2C"}}},
        {"the waste's top card to a foundation", {{kWaste, "AS"}}, kWaste, 0, kF1, true, 3, 1, 1,
         {{kF1, "AS"}, {kWaste, ""}}},
        {"the waste's top card to a column", {{kWaste, "AS 9H"}, {kT1, "10C"}}, kWaste, 0, kT1, true, 0, 1, 1,
         {{kT1, "10C 9H"}, {kWaste, "AS"}}},
        {"the stock takes no drop", {{kT1, "KH"}}, kT1, 0, kStock, false, 0, 0, 0, {{kT1, "KH"}}},
        {"the waste takes no drop", {{kT1, "KH"}}, kT1, 0, kWaste, false, 0, 0, 0, {{kT1, "KH"}}},
        {"a card on an empty waste", {{kT1, "KH"}, {kWaste, ""}}, kT1, 0, kWaste, false, 0, 0, 0, {{kWaste, ""}}},
        {"a press on an empty column", {}, kT3, 0, kT2, false, 0, 0, 0, {}},
        {"a press on an empty foundation", {{kT1, "KH"}}, kF2, 0, kT1, false, 0, 0, 0, {}},
    };
    // clang-format on
    return rows;
}

// One harness plays every row in turn. Arrange lays out each row's piles anew and puts all
// unlisted cards on the stock, so rows do not see each other's cards.
void RunRows(const char* game)
{
    TableHarness h;
    UseRules(h);
    h.NewGame(game, 1);
    for (const KlondikeMoveRow& r : KlondikeMoveRows()) {
        SCOPED_TRACE(testing::Message() << game << ": " << r.what);
        Arrange(h, r.position, kStock, 2);
        const State before = Snapshot(h);
        // The undo count is read before the gesture, so dUndo is checked as a difference and not
        // as an absolute level.
        const int undo = h.UndoLevels();
        // A row with to == -1 is a press and release at the card's own point rather than a drag.
        if (r.to >= 0) {
            h.DragCard(r.from, r.index, r.to);
        } else {
            const QPoint p = h.CardPoint(r.from, r.index);
            h.Click(p.x(), p.y());
        }
        const State after = Snapshot(h);
        EXPECT_EQ(after.dump != before.dump, r.changes);
        EXPECT_EQ(after.score - before.score, r.dScore);
        EXPECT_EQ(after.moves - before.moves, r.dMoves);
        EXPECT_EQ(h.UndoLevels() - undo, r.dUndo);
        for (const Pile& p : r.after)
            EXPECT_EQ(h.StackDump(p.first), QString::fromLatin1(p.second)) << "stack " << p.first;
        // Whether a drop was taken or refused, no dragged stack may be left on the table
        // afterwards.
        EXPECT_FALSE(h.Table().mDragStack);
        // An accepted move is undone whole.
        if (r.dUndo == 1) {
            // Undo must restore the whole snapshot, score and moves included. For example, the
            // foundation-to-column row's -3 must come back to the score.
            h.Undo();
            EXPECT_EQ(Snapshot(h), before);
        }
    }
}

} // namespace

TEST(KlondikeMoves, TurnOneTable)
{
    RunRows("Klondike Deal 1");
}

TEST(KlondikeMoves, TurnThreeTable)
{
    RunRows("Klondike Deal 3");
}

// A drop goes to the stack the dragged card overlaps most; when that one
// refuses, the next one is tried; equal overlaps are tried from the higher
// stack ID down.
TEST(KlondikeMoves, DropsByOverlap)
{
    TableHarness h;
    UseRules(h);
    h.NewGame("Klondike Deal 1", 1);
    const StackRef t1 = h.Table().GetStackFromID(kT1);
    const int cw = h.Table().GetCardWidth();
    const int ch = h.Table().GetCardHeight();
    // Between the first foundation (top row) and the first column, more over
    // the column.
    const int between = (5 + ch + t1->mPosY) / 2 - ch / 2 + 10;

    struct Row
    {
        const char* what;
        std::vector<Pile> position;
        // x and y are given in table coordinates and taken from the first column's position, so
        // the rows follow the layout rather than fixed pixels.
        int x, y; // where the dragged card's corner lands
        std::vector<Pile> after;
    };
    // clang-format off
    const Row rows[] = {
        {"the column refuses, the foundation takes the ace", {{kT1, "KS"}, {kT2, "AH"}}, t1->mPosX, between,
         {{kF1, "AH"}, {kT1, "KS"}}},
        {"the column, overlapped more, takes the ace", {{kT1, "2S"}, {kT2, "AH"}}, t1->mPosX, between,
         {{kF1, ""}, {kT1, "2S AH"}}},
        {"equal overlaps: the higher stack ID first", {{kT1, "10S"}, {kT2, "10C"}, {kT3, "9H"}},
         t1->mPosX + cw / 2, t1->mPosY + 39, {{kT1, "10S"}, {kT2, "10C 9H"}}},
        {"equal overlaps: the lower one when the higher refuses", {{kT1, "10S"}, {kT2, "10D"}, {kT3, "9H"}},
         t1->mPosX + cw / 2, t1->mPosY + 39, {{kT1, "10S 9H"}, {kT2, "10D"}}},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Arrange(h, r.position, kStock, 2);
        // The dragged card is the bottom card of the last listed pile, so each row must list its
        // source pile last.
        const int from = r.position.back().first;
        // The press is on the card's own point and the release is computed from the wanted corner,
        // so only the landing position decides which stack is tried first.
        h.Drag(h.CardPoint(from, 0), ReleaseFor(h, from, 0, r.x, r.y));
        for (const Pile& p : r.after)
            EXPECT_EQ(h.StackDump(p.first), QString::fromLatin1(p.second)) << "stack " << p.first;
    }
}

// A press on the shared edge of two columns goes to the left one.
TEST(KlondikeMoves, PressOnASharedEdgeGoesToTheLowerColumn)
{
    TableHarness h;
    UseRules(h);
    h.NewGame("Klondike Deal 1", 1);
    Arrange(h, {{kT1, "9H"}, {kT2, "9C"}, {kT3, "10S"}}, kStock, 2);
    const StackRef t1 = h.Table().GetStackFromID(kT1);
    // One card width right of the first column's left edge and one pixel below its top: the point
    // where the first and second columns meet.
    const QPoint edge(t1->mPosX + h.Table().GetCardWidth(), t1->mPosY + 1);
    int x = 0;
    int y = 0;
    // This is where a card placed on the ten of spades would go; the drag below moves the pressed
    // card's corner there.
    h.Table().GetStackFromID(kT3)->GetNextTopCardPosition(x, y);
    // The drag is shifted by the offset from the first column's corner to that spot. The nine of
    // hearts ending on the ten, with the nine of clubs still in place, shows the press picked the
    // first column.
    h.Drag(edge, edge + QPoint(x - t1->mPosX, y - t1->mPosY));
    EXPECT_EQ(h.StackDump(kT3), "10S 9H");
    EXPECT_EQ(h.StackDump(kT2), "9C");
}

// Free Cell presses and drops: a move table (position, gesture, taken or
// not, score, moves, undo levels) and the free-space limit on runs.

#include "PatienceTestSupport.h"

#include "cards/StackClass.h"
#include "engine/TableClass.h"

#include <gtest/gtest.h>

using namespace PatienceTest;

namespace {

struct FreeCellMoveRow
{
    const char* what;
    std::vector<Pile> position; // every other card face up on tableau8, kings on top
    int from, index, to;
    bool changes;
    int dScore, dMoves, dUndo;
    std::vector<Pile> after;
};

} // namespace

TEST(FreeCellMoves, MoveTable)
{
    // clang-format off
    const std::vector<FreeCellMoveRow> rows = {
        {"a column's top card on a fitting card", {{fT1, "9H"}, {fT2, "10S"}}, fT1, 0, fT2, true, 0, 1, 1,
         {{fT1, ""}, {fT2, "10S 9H"}}},
        {"a card on a card of its colour", {{fT1, "9H"}, {fT2, "10D"}}, fT1, 0, fT2, false, 0, 0, 0, {}},
        {"a card on a card two ranks up", {{fT1, "9H"}, {fT2, "JS"}}, fT1, 0, fT2, false, 0, 0, 0, {}},
        {"any card into an empty column", {{fT1, "5C QH"}}, fT1, 1, fT2, true, 0, 1, 1, {{fT1, "5C"}, {fT2, "QH"}}},
        {"a run on a fitting card", {{fT1, "5C 10S 9H 8C"}, {fT2, "JD"}}, fT1, 1, fT2, true, 0, 1, 1,
         {{fT1, "5C"}, {fT2, "JD 10S 9H 8C"}}},
        {"a run of one colour is not lifted", {{fT1, "10S 9H 8D"}, {fT2, "JH"}}, fT1, 0, fT2, false, 0, 0, 0,
         {{fT1, "10S 9H 8D"}}},
        {"a run with a gap in rank is not lifted", {{fT1, "10S 8H"}, {fT2, "JH"}}, fT1, 0, fT2, false, 0, 0, 0, {}},
        {"a run back over its own column", {{fT1, "10S 9H"}}, fT1, 1, fT1, false, 0, 0, 0, {{fT1, "10S 9H"}}},
        {"a single fitting card on a foundation", {{fF1, "AH"}, {fT1, "2H"}}, fT1, 0, fF1, true, 3, 1, 1,
         {{fF1, "AH 2H"}}},
        {"two cards on a foundation, the lower one fitting", {{fF1, "AH"}, {fT1, "2H AS"}}, fT1, 0, fF1, false,
         0, 0, 0, {{fF1, "AH"}}},
        {"an ace on an empty foundation", {{fT1, "AD"}}, fT1, 0, fF2, true, 3, 1, 1, {{fF2, "AD"}}},
        {"a two on an empty foundation", {{fT1, "2D"}}, fT1, 0, fF1, false, 0, 0, 0, {}},
        {"a two of another suit on an ace", {{fF1, "AH"}, {fT1, "2D"}}, fT1, 0, fF1, false, 0, 0, 0, {}},
        {"a foundation card is never picked up", {{fF1, "AC"}}, fF1, 0, fF2, false, 0, 0, 0, {{fF1, "AC"}}},
        {"a card into an empty reserve", {{fT1, "9H"}}, fT1, 0, fR3, true, 0, 1, 1, {{fR3, "9H"}}},
        {"a card on a reserve holding one", {{fR1, "5C"}, {fT1, "9H"}}, fT1, 0, fR1, false, 0, 0, 0, {{fR1, "5C"}}},
        {"two cards on a reserve", {{fT1, "10S 9H"}}, fT1, 0, fR1, false, 0, 0, 0, {{fR1, ""}}},
        {"a reserve card back on its reserve", {{fR1, "9H"}}, fR1, 0, fR1, false, 0, 0, 0, {{fR1, "9H"}}},
        {"a reserve card to another reserve", {{fR1, "9H"}}, fR1, 0, fR2, true, 0, 1, 1, {{fR1, ""}, {fR2, "9H"}}},
        {"a reserve card on a fitting card", {{fR1, "9H"}, {fT1, "10C"}}, fR1, 0, fT1, true, 0, 1, 1,
         {{fT1, "10C 9H"}}},
        {"a reserve card to a foundation", {{fR4, "AS"}}, fR4, 0, fF4, true, 3, 1, 1, {{fF4, "AS"}}},
        {"a press on an empty column", {}, fT2, 0, fT3, false, 0, 0, 0, {}},
        {"a press on an empty reserve", {}, fR2, 0, fT3, false, 0, 0, 0, {}},
    };
    // clang-format on
    TableHarness h;
    UseRules(h);
    h.NewGame("Free Cell", 1);
    for (const FreeCellMoveRow& r : rows) {
        SCOPED_TRACE(r.what);
        Arrange(h, r.position, fT8, 1);
        const State before = Snapshot(h);
        const int undo = h.UndoLevels();
        h.DragCard(r.from, r.index, r.to);
        const State after = Snapshot(h);
        EXPECT_EQ(after.dump != before.dump, r.changes);
        EXPECT_EQ(after.score - before.score, r.dScore);
        EXPECT_EQ(after.moves - before.moves, r.dMoves);
        EXPECT_EQ(h.UndoLevels() - undo, r.dUndo);
        for (const Pile& p : r.after)
            EXPECT_EQ(h.StackDump(p.first), QString::fromLatin1(p.second)) << "stack " << p.first;
        if (r.dUndo == 1) {
            h.Undo();
            EXPECT_EQ(Snapshot(h), before);
        }
    }
}

// A run can be lifted when it is at most one card longer than the free
// spaces (empty reserves and the other empty columns), and an empty column
// takes a run no longer than the free spaces counted at the drop: the
// target counts, the column the run came from does not, also when the lift
// emptied it.
TEST(FreeCellMoves, FreeSpaceLimit)
{
    const struct
    {
        int emptyReserves, emptyColumns;
        int longestLift;
        int longestIntoEmptyColumn; // 0: no empty column to try
    } rows[] = {
        {0, 0, 1, 0}, {4, 0, 5, 0}, {0, 1, 2, 1}, {2, 1, 4, 3}, {1, 2, 4, 3}, {4, 2, 7, 6},
    };
    // The run, from its highest card; kings stay out of it.
    const QStringList run = {"QH", "JS", "10H", "9S", "8H", "7S", "6H"};
    const QStringList reserveCards = {"2C", "3C", "4C", "5C"};
    const QStringList columnCards = {"6C", "7C", "8C", "9C", "10C"};

    TableHarness h;
    UseRules(h);
    h.NewGame("Free Cell", 1);
    for (const auto& r : rows) {
        for (bool wholeColumn : {false, true}) {
            for (int length = 1; length <= int(run.size()); ++length) {
                for (bool ontoEmpty : {false, true}) {
                    if (ontoEmpty && r.emptyColumns == 0)
                        continue;
                    SCOPED_TRACE(testing::Message() << "reserves " << r.emptyReserves << ", columns " << r.emptyColumns
                                                    << ", run " << length << (wholeColumn ? " (whole column)" : "")
                                                    << (ontoEmpty ? " into an empty column" : " onto a king"));
                    // tableau1: the run (on a king of clubs unless it is the
                    // whole column); tableau2: the king of spades it fits on;
                    // tableau3..7: the empty columns first, then one card
                    // each; the reserves: the empty ones last.
                    std::vector<std::pair<int, QByteArray>> piles;
                    piles.emplace_back(
                        fT1,
                        ((wholeColumn ? QStringList() : QStringList{"KC"}) + run.mid(0, length)).join(' ').toLatin1());
                    piles.emplace_back(fT2, QByteArray("KS"));
                    for (int c = 0; c < 5; ++c)
                        piles.emplace_back(fT3 + c, c < r.emptyColumns ? QByteArray() : columnCards[c].toLatin1());
                    for (int k = 0; k < 4; ++k)
                        piles.emplace_back(fR1 + k,
                                           k < 4 - r.emptyReserves ? reserveCards[k].toLatin1() : QByteArray());
                    std::vector<Pile> position;
                    for (const auto& p : piles)
                        position.emplace_back(p.first, p.second.constData());
                    Arrange(h, position, fT8, 1);

                    const int bottomIndex = wholeColumn ? 0 : 1;
                    const int target = ontoEmpty ? fT3 : fT2;
                    const bool taken = h.DragCard(fT1, bottomIndex, target);
                    const int longest = ontoEmpty ? r.longestIntoEmptyColumn : r.longestLift;
                    EXPECT_EQ(taken, length <= longest);
                    EXPECT_EQ(h.UndoLevels(), taken ? 1 : 0);
                    EXPECT_EQ(Count(h, target), taken ? length + (ontoEmpty ? 0 : 1) : (ontoEmpty ? 0 : 1));
                }
            }
        }
    }
}

// A lifted run goes to the stack the dragged card overlaps most, or, when
// that one refuses, to the next.
TEST(FreeCellMoves, DropsByOverlap)
{
    TableHarness h;
    UseRules(h);
    h.NewGame("Free Cell", 1);
    const StackRef t1 = h.Table().GetStackFromID(fT1);
    const int cw = h.Table().GetCardWidth();
    const struct
    {
        const char* what;
        std::vector<Pile> position;
        std::vector<Pile> after;
    } rows[] = {
        {"the larger overlap refuses", {{fT1, "10H"}, {fT2, "10S"}, {fT3, "9H"}}, {{fT1, "10H"}, {fT2, "10S 9H"}}},
        {"both accept: the larger overlap", {{fT1, "10C"}, {fT2, "10S"}, {fT3, "9H"}}, {{fT1, "10C 9H"}, {fT2, "10S"}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Arrange(h, r.position, fT8, 1);
        // Over the first column by more than half a card.
        const int x = t1->mPosX + cw / 3;
        int nx = 0;
        int ny = 0;
        t1->GetNextTopCardPosition(nx, ny);
        h.Drag(h.CardPoint(fT3, 0), ReleaseFor(h, fT3, 0, x, ny));
        for (const Pile& p : r.after)
            EXPECT_EQ(h.StackDump(p.first), QString::fromLatin1(p.second)) << "stack " << p.first;
    }
}

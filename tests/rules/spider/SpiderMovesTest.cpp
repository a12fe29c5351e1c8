// Picking up runs, dropping them on columns and the waste, and the score of
// each move, in each of the three games.

#include "SpiderTestSupport.h"

using namespace SpiderTest;

namespace {

// One gesture on a set-up position and what it must do. Columns are named by
// number (1 = tableau1); 11 is the waste.
struct MoveCase
{
    const char* title;
    std::map<int, QString> layout; // stack ID -> cards from the bottom up
    int from;                      // stack ID
    int index;                     // card from the bottom
    int to;                        // stack ID
    bool moved;                    // the run left its column
    int score;                     // change of score
    std::map<int, QString> after;  // stacks after the gesture
};

const int T1 = Column(1), T2 = Column(2), T3 = Column(3), T10 = Column(10);

// clang-format off
const MoveCase kMoves[] = {
    // Which cards head a run.
    {"a card under a broken run is not lifted", {{T1, "9S 8S 7H 6H"}, {T2, "10D"}}, T1, 0, T2, false, 0,
     {{T1, "9S 8S 7H 6H"}}},
    {"a card under a run of another suit is not lifted", {{T1, "9S 8S 7H 6H"}, {T2, "9D"}}, T1, 1, T2, false, 0,
     {{T1, "9S 8S 7H 6H"}}},
    {"the head of a run goes with the run", {{T1, "9S 8S 7H 6H"}, {T2, "8D"}}, T1, 2, T2, true, 0,
     {{T1, "9S 8S"}, {T2, "8D 7H 6H"}}},
    {"a top card alone", {{T1, "9S 8S 7H 6H"}, {T2, "7C"}}, T1, 3, T2, true, -3, {{T1, "9S 8S 7H"}, {T2, "7C 6H"}}},
    {"a gap in the ranks is no run", {{T1, "9S 7S"}, {T2, "10S"}}, T1, 0, T2, false, 0, {{T1, "9S 7S"}}},
    {"face-down cards are not lifted", {{T1, "#9S #8S 7S"}, {T2, "10S"}}, T1, 1, T2, false, 0, {{T1, "#9S #8S 7S"}}},

    // Where a run may go.
    {"a 5 onto a 6 of another suit", {{T1, "5H"}, {T2, "6C"}}, T1, 0, T2, true, 0, {{T1, ""}, {T2, "6C 5H"}}},
    {"a 5 onto an empty column", {{T1, "9C 5H"}}, T1, 1, T3, true, 0, {{T1, "9C"}, {T3, "5H"}}},
    {"a 5 onto a 7", {{T1, "5H"}, {T2, "7H"}}, T1, 0, T2, false, 0, {{T1, "5H"}, {T2, "7H"}}},
    {"nothing onto an ace", {{T1, "KS QS"}, {T2, "AS"}}, T1, 1, T2, false, 0, {{T1, "KS QS"}, {T2, "AS"}}},
    {"a king onto a card", {{T1, "3D KH"}, {T2, "2H"}}, T1, 1, T2, false, 0, {{T1, "3D KH"}}},
    {"a king onto an empty column", {{T1, "3D KH QH"}}, T1, 1, T10, true, 0, {{T1, "3D"}, {T10, "KH QH"}}},
    {"a whole column onto an empty one", {{T1, "KH QH"}}, T1, 0, T10, true, 0, {{T1, ""}, {T10, "KH QH"}}},
    {"a run onto the stock", {{T1, "5H"}}, T1, 0, kStock, false, 0, {{T1, "5H"}}},
    {"a short run onto the waste", {{T1, "QS JS 10S 9S 8S 7S 6S 5S 4S 3S 2S AS"}}, T1, 0, kWaste, false, 0,
     {{T1, "QS JS 10S 9S 8S 7S 6S 5S 4S 3S 2S AS"}}},
    {"a run dropped back on its own column", {{T1, "6H 5H"}, {T2, "6S"}}, T1, 1, T1, false, 0,
     {{T1, "6H 5H"}, {T2, "6S"}}},

    // Scoring.
    {"a link broken at the source", {{T1, "6H 5H"}, {T2, "6S"}}, T1, 1, T2, true, -3, {{T1, "6H"}, {T2, "6S 5H"}}},
    {"a link broken and one made", {{T1, "6H 5H"}, {T2, "6H"}}, T1, 1, T2, true, 0, {{T1, "6H"}, {T2, "6H 5H"}}},
    {"a link broken, onto an empty column", {{T1, "6H 5H"}}, T1, 1, T2, true, -3, {{T1, "6H"}, {T2, "5H"}}},
    {"a link made", {{T1, "6S 5H"}, {T2, "6H"}}, T1, 1, T2, true, 3, {{T1, "6S"}, {T2, "6H 5H"}}},
    {"a link made by a longer run", {{T1, "6S 5H 4H 3H"}, {T2, "7C 6H"}}, T1, 1, T2, true, 3,
     {{T1, "6S"}, {T2, "7C 6H 5H 4H 3H"}}},
    {"a face-down card below breaks no link", {{T1, "#6H 5H"}, {T2, "6S"}}, T1, 1, T2, true, 0,
     {{T1, "6H"}, {T2, "6S 5H"}}},
    {"from the bottom of a column breaks no link", {{T1, "5H"}, {T2, "6H"}}, T1, 0, T2, true, 3,
     {{T1, ""}, {T2, "6H 5H"}}},
    {"a card two above is no link", {{T1, "7H 5H"}, {T2, "6S"}}, T1, 1, T2, true, 0, {{T1, "7H"}, {T2, "6S 5H"}}},

    // Discards.
    {"a king-to-ace run onto the waste", {{T1, "#4D KS QS JS 10S 9S 8S 7S 6S 5S 4S 3S 2S AS"}}, T1, 1, kWaste, true,
     0, {{T1, "4D"}, {kWaste, "KS QS JS 10S 9S 8S 7S 6S 5S 4S 3S 2S AS"}}},
    {"a king-to-ace run onto an empty column", {{T1, "#4D KS QS JS 10S 9S 8S 7S 6S 5S 4S 3S 2S AS"}}, T1, 1, T3,
     true, 0, {{T1, "4D"}, {T3, "KS QS JS 10S 9S 8S 7S 6S 5S 4S 3S 2S AS"}}},
    {"a king-to-ace run leaves a link below", {{T1, "AS KS QS JS 10S 9S 8S 7S 6S 5S 4S 3S 2S AS"}}, T1, 1, kWaste,
     true, 0, {{T1, "AS"}}},
};
// clang-format on

TEST(SpiderMoves, PickUpsDropsAndScoresInEveryGame)
{
    for (const QString& name : GameNames()) {
        SpiderTable t;
        for (const MoveCase& c : kMoves) {
            SCOPED_TRACE(testing::Message() << name.toStdString() << ": " << c.title);
            t.NewGame(name, 2);
            t.Arrange(c.layout, kStock);
            const int score = t.h.Score();
            const int stockCount = t.Count(kStock);
            const int wasteCount = t.Count(kWaste);
            EXPECT_EQ(t.Drag(c.from, c.index, c.to), c.moved);
            for (const auto& [id, cards] : c.after)
                EXPECT_EQ(t.h.StackDump(id), cards) << "stack " << id;
            EXPECT_EQ(t.h.Score() - score, c.score);
            EXPECT_EQ(t.h.Moves(), c.moved ? 1 : 0);
            EXPECT_EQ(t.h.UndoLevels(), c.moved ? 1 : 0);
            EXPECT_EQ(t.h.Window().mUndoEnabled, c.moved);
            EXPECT_EQ(t.Count(kStock), stockCount);
            if (c.to != kWaste) {
                EXPECT_EQ(t.Count(kWaste), wasteCount);
            }
            EXPECT_FALSE(t.h.Won());
            EXPECT_EQ(t.CheckCards(), QString());
            if (c.moved) {
                // One undo puts everything back.
                t.h.Undo();
                for (const auto& [id, cards] : c.layout)
                    EXPECT_EQ(t.h.StackDump(id), cards) << "stack " << id << " after undo";
                EXPECT_EQ(t.h.Score(), score);
                EXPECT_EQ(t.h.Moves(), 0);
                EXPECT_FALSE(t.h.Window().mUndoEnabled);
            }
        }
    }
}

TEST(SpiderMoves, PressOnAFaceDownTopCardTurnsItWithoutAMove)
{
    for (const QString& name : GameNames()) {
        SCOPED_TRACE(name.toStdString());
        SpiderTable t;
        t.NewGame(name, 4);
        t.Arrange({{T1, "#5H #6C"}, {T2, "#9D 8D"}}, kStock);
        const int score = t.h.Score();
        t.ClickCard(T1, 0); // not the top card: nothing
        EXPECT_EQ(t.h.StackDump(T1), QStringLiteral("#5H #6C"));
        t.ClickCard(T1, 1);
        EXPECT_EQ(t.h.StackDump(T1), QStringLiteral("#5H 6C"));
        // A drag that starts on a face-down top card turns it and lifts
        // nothing.
        t.Arrange({{T1, "#5H #6C"}, {T2, "7S"}}, kStock);
        EXPECT_FALSE(t.Drag(T1, 1, T2));
        EXPECT_EQ(t.h.StackDump(T1), QStringLiteral("#5H 6C"));
        EXPECT_EQ(t.h.Score(), score);
        EXPECT_EQ(t.h.Moves(), 0);
        EXPECT_EQ(t.h.UndoLevels(), 0);
        // Now face up, it moves.
        EXPECT_TRUE(t.Drag(T1, 1, T2));
        EXPECT_EQ(t.h.StackDump(T1), QStringLiteral("5H"));
    }
}

TEST(SpiderMoves, PressesThatLiftNothing)
{
    SpiderTable t;
    t.NewGame(QStringLiteral("Spider"), 4);
    t.Arrange({{T1, "6H 5H"}, {T2, "6S"}, {kWaste, "KC"}}, kStock);
    const QString before = t.h.Dump();
    const StackRef waste = t.Stack(kWaste);
    const StackRef empty = t.Stack(T3);
    const QPoint to = t.h.DropPoint(T1, 1, T2);
    // On the waste, on an empty column, between stacks, below the columns.
    for (QPoint from : {QPoint(waste->mPosX + 10, waste->mPosY + 10), QPoint(empty->mPosX + 10, empty->mPosY + 10),
                        QPoint(5, 5), QPoint(t.Stack(T2)->mPosX + 10, 600)}) {
        t.h.Drag(from, to);
        EXPECT_EQ(t.h.Dump(), before);
    }
    // A click without a drag moves nothing either.
    t.ClickCard(T1, 1);
    EXPECT_EQ(t.h.Dump(), before);
    EXPECT_EQ(t.h.Moves(), 0);
    EXPECT_EQ(t.h.UndoLevels(), 0);
}

// A release where the run overlaps two stacks: the larger overlap is offered
// the run first, the other one when the first refuses.
TEST(SpiderMoves, LargerOverlapFirstThenTheNext)
{
    // clang-format off
    const struct {
        const char* title;
        std::map<int, QString> layout;
        int from;       // the column of the 5H lifted (its top card)
        int over;       // stack under two thirds of the run's bottom card
        int partly;     // column under the other third
        QString overAfter;
        QString partlyAfter;
    } cases[] = {
        {"own column refuses, the neighbour takes it", {{T2, "6H 5H"}, {T3, "6S"}}, T2, T2, T3, "6H", "6S 5H"},
        {"both take it: the larger overlap wins", {{T1, "6H 5H"}, {T2, "6S"}, {T3, "6C"}}, T1, T2, T3, "6S 5H", "6C"},
        {"the larger refuses, the smaller takes it", {{T1, "6H 5H"}, {T2, "7S"}, {T3, "6C"}}, T1, T2, T3, "7S",
         "6C 5H"},
        {"the waste refuses, the column takes it", {{T1, "6H 5H"}, {T10, "#KD #QD #JD #10D #9D 8C 7H 6C"}}, T1,
         kWaste, T10, "", "#KD #QD #JD #10D #9D 8C 7H 6C 5H"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        SpiderTable t;
        t.NewGame(QStringLiteral("Spider"), 4);
        t.Arrange(c.layout, kStock);
        const int cw = t.Table().GetCardWidth();
        int cx = 0, cy = 0;
        if (c.over == kWaste) {
            // 10 pixels over the waste's left edge, 20 over the column's
            // right edge, level with the waste.
            cx = t.Stack(kWaste)->mPosX - cw + 10;
            cy = t.Stack(kWaste)->mPosY;
        } else {
            // Two thirds over the left column, a third over the right one,
            // at the lower of their next places.
            int ox = 0, oy = 0, px = 0, py = 0;
            t.Stack(c.over)->GetNextTopCardPosition(ox, oy);
            t.Stack(c.partly)->GetNextTopCardPosition(px, py);
            cx = ox + cw / 3;
            cy = std::max(oy, py);
        }
        const QPoint grab = t.h.CardPoint(c.from, 1);
        const CardRef card = t.Stack(c.from)->mTopCard;
        t.h.Drag(grab, QPoint(grab.x() + cx - card->mPosX, grab.y() + cy - card->mPosY));
        if (c.over != kWaste) {
            EXPECT_EQ(t.h.StackDump(c.over), c.overAfter);
        }
        EXPECT_EQ(t.h.StackDump(c.partly), c.partlyAfter);
        EXPECT_EQ(t.h.Moves(), 1);
        EXPECT_EQ(t.CheckCards(), QString());
    }
}

TEST(SpiderMoves, ADiscardCountsOneMoveAndLeavesTheScore)
{
    for (const QString& name : GameNames()) {
        SCOPED_TRACE(name.toStdString());
        SpiderTable t;
        t.NewGame(name, 6);
        t.Arrange(
            {{T1, "#4D KS QS JS 10S 9S 8S 7S 6S 5S 4S 3S 2S AS"}, {T2, "KH QH JH 10H 9H 8H 7H 6H 5H 4H 3H 2H AH"}},
            kStock);
        const int score = t.h.Score();
        ASSERT_TRUE(t.Drag(T1, 1, kWaste));
        ASSERT_TRUE(t.Drag(T2, 0, kWaste)); // one run on the other
        EXPECT_EQ(t.Count(kWaste), 26);
        EXPECT_EQ(t.h.Score(), score);
        EXPECT_EQ(t.h.Moves(), 2);
        EXPECT_FALSE(t.h.Won()); // the stock still holds cards
        EXPECT_EQ(t.WinNotices(), 0);
        // The waste keeps its runs: nothing can be picked up from it.
        const QPoint p = t.h.CardPoint(kWaste, 25);
        t.h.Drag(p, t.h.DropPoint(kWaste, 25, T2));
        EXPECT_EQ(t.Count(kWaste), 26);
    }
}

} // namespace

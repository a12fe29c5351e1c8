// Automatic play to the foundations: the Auto Play command, the double-click
// and the contextual click, for the three games.

#include "PatienceTestSupport.h"

#include "cards/StackClass.h"
#include "engine/GameTimerClass.h"
#include "engine/TableClass.h"
#include "platform/Termination.h"
#include "support/TerminationTicks.h"

#include <gtest/gtest.h>

#include <functional>

using namespace PatienceTest;

namespace {

using Gesture = std::function<void(TableHarness&)>;

Gesture AutoPlay()
{
    return [](TableHarness& h) { h.AutoPlay(); };
}

Gesture ContextOn(int stackId, int index)
{
    return [=](TableHarness& h) {
        const QPoint p = h.CardPoint(stackId, index);
        h.ContextClick(p.x(), p.y());
    };
}

Gesture DoubleClickOn(int stackId, int index)
{
    return [=](TableHarness& h) {
        const QPoint p = h.CardPoint(stackId, index);
        h.AdvanceTicks(1000); // no earlier click counts
        h.DoubleClick(p.x(), p.y());
    };
}

// A contextual click on the left edge of a stack's bottom card, half way down.
Gesture ContextOnLeftEdge(int stackId)
{
    return [=](TableHarness& h) {
        const StackRef s = h.Table().GetStackFromID(stackId);
        h.ContextClick(s->mPosX + 2, s->mPosY + h.Table().GetCardHeight() / 2);
    };
}

struct AutoRow
{
    const char* what;
    std::vector<Pile> position;
    Gesture gesture;
    std::vector<Pile> after;
    int dScore, dMoves, dUndo;
    // A press turned a card up first (no undo level): undo goes back to the
    // turned card, not to the position before.
    bool turnsFirst = false;
    int restStack = -1; // -1: the game's usual place for the other cards
};

void RunRows(const char* game, const std::vector<AutoRow>& rows, int restStack, int restFace)
{
    TableHarness h;
    UseRules(h);
    h.NewGame(game, 1);
    for (const AutoRow& r : rows) {
        SCOPED_TRACE(testing::Message() << game << ": " << r.what);
        Arrange(h, r.position, r.restStack >= 0 ? r.restStack : restStack, restFace);
        const State before = Snapshot(h);
        r.gesture(h);
        const State after = Snapshot(h);
        EXPECT_EQ(after.score - before.score, r.dScore);
        EXPECT_EQ(after.moves - before.moves, r.dMoves);
        EXPECT_EQ(h.UndoLevels(), r.dUndo);
        EXPECT_EQ(h.Window().mUndoEnabled, r.dUndo > 0);
        for (const Pile& p : r.after)
            EXPECT_EQ(h.StackDump(p.first), QString::fromLatin1(p.second)) << "stack " << p.first;
        if (r.dUndo == 0) {
            EXPECT_EQ(after, before);
        }
        // Every card a sweep moved comes back with one undo.
        if (r.dUndo == 1 && !r.turnsFirst) {
            h.Undo();
            EXPECT_EQ(Snapshot(h), before);
        }
    }
}

std::vector<AutoRow> KlondikeAutoRows()
{
    // clang-format off
    return {
        {"two aces: the lower column's to the first foundation", {{kT2, "AH"}, {kT5, "AS"}}, AutoPlay(),
         {{kF1, "AH"}, {kF2, "AS"}, {kF3, ""}}, 6, 2, 1},
        {"a two to its ace wherever it lies", {{kF3, "AD"}, {kT1, "2D"}}, AutoPlay(), {{kF3, "AD 2D"}}, 3, 1, 1},
        {"a two never to an empty foundation", {{kT1, "2D"}}, AutoPlay(), {{kT1, "2D"}}, 0, 0, 0},
        {"no holding back: the three goes up while both black twos are out",
         {{kF1, "AH 2H"}, {kT1, "3H"}, {kT2, "2S"}, {kT3, "2C"}}, AutoPlay(), {{kF1, "AH 2H 3H"}}, 3, 1, 1},
        {"a card turned up by the sweep is played in a later pass", {{kT1, "#2C AC"}}, AutoPlay(),
         {{kF1, "AC 2C"}, {kT1, ""}}, 6, 2, 1},
        {"the waste's top card", {{kWaste, "KD AS"}}, AutoPlay(), {{kF1, "AS"}, {kWaste, "KD"}}, 3, 1, 1},
        {"a long sweep is one undo level",
         {{kT1, "AC"}, {kT2, "3C 2C"}, {kT3, "AD"}, {kWaste, "2D"}, {kT4, "#3D 4C"}}, AutoPlay(),
         {{kF1, "AC 2C 3C 4C"}, {kF2, "AD 2D 3D"}, {kT4, ""}}, 21, 7, 1},
        {"a double-click on a lower card plays the column's top card", {{kF1, "AH"}, {kT1, "#AD 3S 2H"}},
         ContextOn(kT1, 1), {{kF1, "AH 2H"}, {kT1, "#AD 3S"}}, 3, 1, 1},
        {"a double-click on a face-down lower card plays the top card", {{kF1, "AH"}, {kT1, "#AD 3S 2H"}},
         ContextOn(kT1, 0), {{kF1, "AH 2H"}}, 3, 1, 1},
        {"a double-click turns a face-down top card and plays it", {{kT1, "#AC"}}, DoubleClickOn(kT1, 0),
         {{kF1, "AC"}, {kT1, ""}}, 3, 1, 1, true},
        {"a double-click on a column whose top card fits nowhere", {{kT1, "5H"}}, ContextOn(kT1, 0),
         {{kT1, "5H"}}, 0, 0, 0},
        {"a double-click on the waste", {{kWaste, "AS"}}, ContextOn(kWaste, 0), {{kF1, "AS"}}, 3, 1, 1},
        {"a double-click on a foundation", {{kF1, "AS"}, {kT1, "2H"}}, ContextOn(kF1, 0), {{kF1, "AS"}}, 0, 0, 0},
        {"a double-click on the stock", {{kT1, "AS"}}, ContextOn(kStock, 0), {{kT1, "AS"}}, 0, 0, 0},
        {"a double-click on an empty column", {{kT1, "AS"}}, ContextOn(kT5, 0), {{kT1, "AS"}}, 0, 0, 0},
        {"a double-click on the bare table", {{kT1, "AS"}},
         [](TableHarness& h) { h.ContextClick(h.Table().width() - 3, h.Table().height() - 3); }, {{kT1, "AS"}},
         0, 0, 0},
    };
    // clang-format on
}

} // namespace

TEST(PatienceAutoPlay, TurnOne)
{
    std::vector<AutoRow> rows = KlondikeAutoRows();
    // The stock is never drawn from.
    rows.push_back(
        {"the stock is never drawn from", {{kStock, "#AS"}}, AutoPlay(), {{kStock, "#AS"}}, 0, 0, 0, false, kT1});
    RunRows("Klondike Deal 1", rows, kStock, 2);
}

TEST(PatienceAutoPlay, TurnThree)
{
    std::vector<AutoRow> rows = KlondikeAutoRows();
    // clang-format off
    rows.push_back({"the fan's top card, not the waste's", {{kWaste, "AD"}, {kFan, "2C AS"}}, AutoPlay(),
                    {{kF1, "AS"}, {kFan, "2C"}, {kWaste, "AD"}}, 3, 1, 1});
    rows.push_back({"the fan's only card, then the waste's", {{kWaste, "3C 2C"}, {kFan, "AC"}}, AutoPlay(),
                    {{kF1, "AC 2C 3C"}, {kFan, ""}, {kWaste, ""}}, 9, 3, 1});
    rows.push_back({"a double-click on the fan's lowest card plays its top card", {{kFan, "5H 4C AS"}},
                    ContextOnLeftEdge(kFan), {{kF1, "AS"}, {kFan, "5H 4C"}}, 3, 1, 1});
    rows.push_back({"a double-click where the waste lies reaches the fan", {{kWaste, "AD"}, {kFan, "AS"}},
                    ContextOnLeftEdge(kWaste), {{kF1, "AS"}, {kWaste, "AD"}}, 3, 1, 1});
    // clang-format on
    RunRows("Klondike Deal 3", rows, kStock, 2);
}

TEST(PatienceAutoPlay, FreeCell)
{
    // clang-format off
    const std::vector<AutoRow> rows = {
        {"every column before the reserves", {{fR1, "AS"}, {fT1, "AH"}}, AutoPlay(), {{fF1, "AH"}, {fF2, "AS"}},
         6, 2, 1},
        {"a reserve card is played up", {{fR3, "AD"}, {fT2, "2D"}}, AutoPlay(), {{fF1, "AD 2D"}, {fR3, ""}}, 6, 2, 1},
        {"a double-click on a reserve", {{fR2, "AC"}}, ContextOn(fR2, 0), {{fF1, "AC"}}, 3, 1, 1},
        {"a double-click on a lower card plays the column's top card", {{fT1, "5D AC"}}, ContextOn(fT1, 0),
         {{fF1, "AC"}, {fT1, "5D"}}, 3, 1, 1},
        {"a double-click on a foundation", {{fF1, "AC"}, {fT1, "2C 9H"}}, ContextOn(fF1, 0), {{fF1, "AC"}}, 0, 0, 0},
        {"nothing fits", {{fT1, "2C"}, {fR1, "3H"}}, AutoPlay(), {{fT1, "2C"}}, 0, 0, 0},
    };
    // clang-format on
    RunRows("Free Cell", rows, fT8, 1);
}

// Auto Play starts the clock even when nothing moves; so does a contextual
// click, as a press does. A sweep that moves nothing leaves the undo levels,
// and the Undo button, as they were.
TEST(PatienceAutoPlay, ClockAndUndoButton)
{
    for (const char* game : {"Klondike Deal 1", "Klondike Deal 3", "Free Cell"}) {
        SCOPED_TRACE(game);
        TableHarness h;
        UseRules(h);
        const bool klondike = QLatin1String(game) != QLatin1String("Free Cell");
        const int t1 = klondike ? int(kT1) : int(fT1);
        auto arrange = [&] {
            Arrange(h, {{t1, "5H"}, {t1 + 1, "6S"}}, klondike ? int(kStock) : int(fT8), klondike ? 2 : 1);
        };
        GameClass* g = h.NewGame(game, 1);
        arrange();
        const QPoint p = TopPoint(h, t1);
        h.ContextClick(p.x(), p.y()); // the five fits nowhere
        EXPECT_TRUE(g->mStarted);
        EXPECT_TRUE(g->mTimer->IsRunning());

        g = h.NewGame(game, 1);
        arrange();
        EXPECT_FALSE(g->mStarted);
        h.AutoPlay();
        EXPECT_TRUE(g->mStarted);
        EXPECT_TRUE(g->mTimer->IsRunning());
        EXPECT_EQ(h.UndoLevels(), 0);
        EXPECT_FALSE(h.Window().mUndoEnabled);

        ASSERT_TRUE(h.DragCard(t1, 0, t1 + 1));
        ASSERT_EQ(h.UndoLevels(), 1);
        const State before = Snapshot(h);
        h.AutoPlay();
        EXPECT_EQ(Snapshot(h), before);
        EXPECT_EQ(h.UndoLevels(), 1);
        EXPECT_TRUE(h.Window().mUndoEnabled);
    }
}

// A termination signal during Auto Play: the slide in progress lands, no
// further card moves (the program is about to quit), and the position the
// sweep reached is one the game saves and resumes.
TEST(PatienceAutoPlay, ATerminationRequestStopsTheSweepBetweenMoves)
{
    // Four columns built down from the kings: Auto Play would take every
    // card to the foundations.
    const char* const runs[] = {"KC QH JC 10H 9C 8H 7C 6H 5C 4H 3C 2H AC", "KH QC JH 10C 9H 8C 7H 6C 5H 4C 3H 2C AH",
                                "KD QS JD 10S 9D 8S 7D 6S 5D 4S 3D 2S AD", "KS QD JS 10D 9S 8D 7S 6D 5S 4D 3S 2D AS"};
    for (const char* game : {"Klondike Deal 1", "Klondike Deal 3", "Free Cell"}) {
        SCOPED_TRACE(game);
        const bool klondike = QLatin1String(game) != QLatin1String("Free Cell");
        const int t1 = klondike ? int(kT1) : int(fT1);
        const int f1 = klondike ? int(kF1) : int(fF1);
        TableHarness h;
        UseRules(h);
        h.NewGame(game, 1);
        Arrange(h, {{t1, runs[0]}, {t1 + 1, runs[1]}, {t1 + 2, runs[2]}, {t1 + 3, runs[3]}},
                klondike ? int(kStock) : int(fT8), klondike ? 2 : 1);
        const State before = Snapshot(h);
        {
            TerminationTicks ticks(3); // during the first slide
            Platform::SetTickSource(&ticks);
            h.AutoPlay();
            Platform::SetTickSource(&h.Ticks());
            EXPECT_LT(ticks.mReadings, 10);
        }
        EXPECT_FALSE(Platform::TerminationRequested());
        EXPECT_EQ(h.StackDump(f1), "AC");
        for (int f = f1 + 1; f < f1 + 4; ++f)
            EXPECT_EQ(h.StackDump(f), "");
        const State after = Snapshot(h);
        EXPECT_EQ(after.moves - before.moves, 1);
        EXPECT_EQ(after.score - before.score, 3);
        EXPECT_EQ(h.UndoLevels(), 1);
        EXPECT_EQ(CheckInvariants(h), "");

        // Saved as the quit saves it, it comes back as it was.
        const QString laidOut = h.Dump();
        ASSERT_TRUE(h.Table().SaveGame());
        h.Table().mCurrentGame.reset();
        const std::size_t sheets = h.Sheets().size();
        h.NewGame(game, 0);
        ASSERT_EQ(h.Sheets().size(), sheets + 1);
        EXPECT_EQ(h.Sheets().back(), GameSheet::SavedGameLoaded(game));
        EXPECT_EQ(h.Dump(), laidOut);
        // Undo goes back to where the sweep began.
        h.Undo();
        EXPECT_EQ(Snapshot(h), before);
    }
}

// Mouse input on the table: click cycles, drag and drop, double and
// contextual clicks, click lock, leaving the table, lost releases.
#include "support/TableHarness.h"
#include "support/TestRulesClass.h"

#include "cards/CardClass.h"
#include "cards/DragStackClass.h"
#include "cards/StackClass.h"
#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "store/GlobalPrefsClass.h"

#include <gtest/gtest.h>

namespace {

TestRulesClass* Rules(TableHarness& h)
{
    return static_cast<TestRulesClass*>(h.Game());
}

// The rules calls that are mouse handlers.
QStringList MouseCalls(TableHarness& h)
{
    QStringList calls;
    for (const QString& c : Rules(h)->mCalls)
        if (c.startsWith("Mouse") || c == "AutoPlay")
            calls << c;
    return calls;
}

void Deal(TableHarness& h)
{
    h.DealInOrder("Klondike Deal 1", {"AS", "2H", "3C", "4D", "5S", "6H"});
    Rules(h)->mCalls.clear();
}

} // namespace

TEST(TableMouse, PressDragReleaseMovesTheRunAndUndoTakesItBack)
{
    TableHarness h;
    Deal(h);
    const QString dealt = h.Dump();
    const QPoint grab = h.CardPoint(1, 2);
    const QPoint drop = h.DropPoint(1, 2, 0);

    h.Press(grab.x(), grab.y());
    EXPECT_TRUE(h.Game()->mStarted);
    EXPECT_TRUE(h.Game()->mTimer->IsRunning());
    EXPECT_EQ(h.Window().mStackText, "Pile 1");
    h.DragTo(grab.x(), grab.y()); // at the press point: nothing
    EXPECT_EQ(h.Table().mDragStack, nullptr);
    h.DragTo(drop.x(), drop.y());
    ASSERT_NE(h.Table().mDragStack, nullptr);
    EXPECT_EQ(h.Table().mDragStack->mBottomCard->mRank, 6); // the card the press picked
    EXPECT_EQ(h.Window().mStackText, "");
    EXPECT_EQ(h.StackDump(1), "#4D #5S"); // the run left its stack
    h.Release(drop.x(), drop.y());

    EXPECT_EQ(h.Table().mDragStack, nullptr);
    EXPECT_EQ(h.StackDump(0), "#AS #2H 3C 6H");
    EXPECT_EQ(h.StackDump(1), "#4D 5S");
    EXPECT_EQ(h.Moves(), 1);
    EXPECT_EQ(MouseCalls(h), QStringList({QStringLiteral("MouseDown %1,%2").arg(grab.x()).arg(grab.y()),
                                          QStringLiteral("MouseUp %1,%2").arg(drop.x()).arg(drop.y())}));

    // The card is picked no more: a press on nothing lifts nothing.
    h.Press(700, 500);
    h.DragTo(650, 450);
    EXPECT_EQ(h.Table().mDragStack, nullptr);
    h.Release(650, 450);

    h.Undo();
    EXPECT_EQ(h.Dump(), dealt);
}

TEST(TableMouse, ARunDroppedOnNothingGoesBack)
{
    TableHarness h;
    Deal(h);
    const QString dealt = h.Dump();
    h.Drag(h.CardPoint(0, 2), QPoint(700, 500));
    EXPECT_EQ(h.Dump(), dealt);
    EXPECT_EQ(h.Moves(), 0);
    EXPECT_EQ(h.UndoLevels(), 0);
    EXPECT_EQ(h.Table().mDragStack, nullptr);
}

TEST(TableMouse, GrabOffsetFollowsThePointer)
{
    TableHarness h;
    Deal(h);
    CardClass* top = h.Table().GetStackFromID(0)->mTopCard.get();
    const int x = top->mPosX + 5;
    const int y = top->mPosY + 30;
    h.Press(x, y);
    h.DragTo(300, 400);
    ASSERT_NE(h.Table().mDragStack, nullptr);
    EXPECT_EQ(h.Table().mDragStack->mBottomCard->mPosX, 295);
    EXPECT_EQ(h.Table().mDragStack->mBottomCard->mPosY, 370);
    h.Release(300, 400);
}

TEST(TableMouse, PressesOpenOneCycleAtATime)
{
    TableHarness h;
    Deal(h);
    TableClass& t = h.Table();
    EXPECT_TRUE(t.Event_MouseDown(5, 5));
    EXPECT_FALSE(t.Event_MouseDown(6, 6)); // a cycle is open
    t.Event_MouseUp(5, 5);
    EXPECT_FALSE(t.Event_MouseDown(7, 7, true)); // contextual: no cycle
    EXPECT_EQ(MouseCalls(h), QStringList({"MouseDown 5,5", "MouseUp 5,5", "MouseDoubleClick 7,7"}));
    EXPECT_TRUE(t.Event_MouseDown(8, 8)); // so the next press opens one
}

TEST(TableMouse, ContextualClickIsOneDoubleClickAtThePressPoint)
{
    TableHarness h;
    Deal(h);
    h.ContextClick(40, 50);
    EXPECT_EQ(MouseCalls(h), QStringList({"MouseDoubleClick 40,50"}));
    EXPECT_TRUE(h.Table().Event_MouseDown(41, 51)); // it left no cycle open
}

TEST(TableMouse, AContextualClickStartsTheGameAsAPressDoes)
{
    // The contextual click opens no click cycle, so no press starts the
    // game for it: the card it plays must still start the clock and make
    // the game one in progress.
    TableHarness h;
    Deal(h);
    ASSERT_FALSE(h.Game()->mStarted);
    h.ContextClick(40, 50);
    EXPECT_TRUE(h.Game()->mStarted);
    EXPECT_TRUE(h.Game()->mTimer->IsRunning());
    EXPECT_TRUE(h.Game()->IsInProgress());
    EXPECT_EQ(MouseCalls(h), QStringList({"MouseDoubleClick 40,50"}));
}

TEST(TableMouse, DoubleClickWithinFivePixelsAndTheDoubleClickTime)
{
    const struct
    {
        int dx;
        int dy;
        qint64 wait;
        bool doubled;
    } cases[] = {
        {0, 0, 0, true},  {5, 5, 0, true},   {-5, -5, 0, true},   {6, 0, 0, false},
        {0, 6, 0, false}, {-6, 2, 0, false}, {0, 0, 1000, false},
    };
    for (const auto& c : cases) {
        TableHarness h;
        Deal(h);
        h.Click(400, 300);
        h.AdvanceTicks(c.wait);
        h.Click(400 + c.dx, 300 + c.dy);
        const bool doubled =
            MouseCalls(h).contains(QStringLiteral("MouseDoubleClick %1,%2").arg(400 + c.dx).arg(300 + c.dy));
        EXPECT_EQ(doubled, c.doubled) << c.dx << "," << c.dy << " after " << c.wait;
        // The double-click comes after the rules saw the release.
        if (doubled) {
            EXPECT_TRUE(MouseCalls(h).last().startsWith("MouseDoubleClick"));
        }
    }
}

TEST(TableMouse, ThreeQuickClicksMakeTwoDoubleClicks)
{
    TableHarness h;
    Deal(h);
    h.DoubleClick(400, 300); // two clicks, the second as the system sends it
    h.Click(400, 300);
    EXPECT_EQ(MouseCalls(h).count(QStringLiteral("MouseDoubleClick 400,300")), 2);
}

TEST(TableMouse, DropsAreOfferedFromTheLargestOverlapDown)
{
    TableHarness::Options options;
    options.width = 1000;
    options.height = 900;
    TableHarness h(options);
    TestRulesClass::Defaults() = TestRulesOptions();
    TestRulesClass::Defaults().stackCount = 6;
    TestRulesClass::Defaults().dealCounts = {47, 0, 0, 0, 0}; // stacks 1-4 empty, 5 holds 5
    h.DealInOrder("Klondike Deal 1", {});
    TestRulesClass::Defaults() = TestRulesOptions();
    TableClass& t = h.Table();

    const QPoint grab = h.CardPoint(5, 4);
    h.Press(grab.x(), grab.y());
    h.DragTo(grab.x() + 3, grab.y() + 3);
    ASSERT_NE(t.mDragStack, nullptr);
    const int w = t.GetCardWidth();
    const int height = t.GetCardHeight();
    ASSERT_EQ(w, 110);
    const int px = 750;
    const int py = 500;
    t.mDragStack->SetPosition(px, py);

    auto place = [&](int id, int x, int y) {
        t.GetStackFromID(id)->mPosX = x;
        t.GetStackFromID(id)->mPosY = y;
    };
    auto order = [&] {
        std::vector<StackRef> stacks{t.GetStackFromID(0)}; // replaced
        t.GetStacksOverlappedByDragStack(stacks);
        QList<int> ids;
        for (const StackRef& s : stacks)
            ids << s->mStackID;
        return ids;
    };
    // 600 and 1200 square pixels: smallest first, so the larger is offered first.
    place(1, px + w - 8, py);  // 8 x 150
    place(2, px - w + 4, py);  // 4 x 150
    place(3, px, py + height); // touches the bottom edge only
    place(4, px + w, py);      // touches the right edge only
    ASSERT_EQ(4 * height, 600);
    EXPECT_EQ(order(), QList<int>({2, 1}));
    // Equal areas keep stack-ID order (the higher ID is offered first).
    place(1, px + w - 4, py);
    EXPECT_EQ(order(), QList<int>({1, 2}));
    place(1, 0, 800);
    place(2, 0, 800);
    EXPECT_EQ(order(), QList<int>());

    // Without a drag stack the list comes back as it was given.
    h.Release(grab.x(), grab.y());
    std::vector<StackRef> given{t.GetStackFromID(3)};
    t.GetStacksOverlappedByDragStack(given);
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0]->mStackID, 3);
}

TEST(TableMouse, ClickLockMovesWithTwoClicks)
{
    TableHarness h;
    Deal(h);
    h.Prefs().SetUseClickLock(true);
    const QPoint grab = h.CardPoint(0, 2);
    const QPoint drop = h.DropPoint(0, 2, 1);

    h.Click(grab.x(), grab.y());
    EXPECT_TRUE(h.Table().CheckForClickLockCycle());
    EXPECT_EQ(h.Table().mDragStack, nullptr);
    h.Move(drop.x(), drop.y()); // the held card follows the pointer
    ASSERT_NE(h.Table().mDragStack, nullptr);
    EXPECT_EQ(h.Table().mDragStack->mBottomCard->mRank, 3);
    h.Click(drop.x(), drop.y());
    EXPECT_FALSE(h.Table().CheckForClickLockCycle());
    EXPECT_EQ(h.StackDump(1), "#4D #5S 6H 3C");
    EXPECT_EQ(h.StackDump(0), "#AS 2H");
    EXPECT_EQ(MouseCalls(h).filter("MouseDown").size(), 1); // the second press only starts the game
    EXPECT_EQ(MouseCalls(h).filter("MouseUp").size(), 1);

    // A first click where the rules select nothing goes back to idle.
    h.AdvanceTicks(100);
    h.Click(700, 500);
    EXPECT_FALSE(h.Table().CheckForClickLockCycle());
    h.AdvanceTicks(100);
    h.Click(grab.x(), h.CardPoint(0, 1).y());
    EXPECT_TRUE(h.Table().CheckForClickLockCycle());
}

TEST(TableMouse, LeavingTheTable)
{
    // Click lock with a held run: the run goes back, the flags reset.
    {
        TableHarness h;
        Deal(h);
        h.Prefs().SetUseClickLock(true);
        const QString dealt = h.Dump();
        const QPoint grab = h.CardPoint(0, 2);
        h.Click(grab.x(), grab.y());
        h.Move(500, 400);
        ASSERT_NE(h.Table().mDragStack, nullptr);
        h.Leave();
        EXPECT_EQ(h.Table().mDragStack, nullptr);
        EXPECT_FALSE(h.Table().CheckForClickLockCycle());
        EXPECT_EQ(h.Dump(), dealt);
        EXPECT_EQ(h.Window().mStackText, "");
    }
    // In either mode, with no run held, the help text is cleared.
    for (bool clickLock : {false, true}) {
        TableHarness h;
        Deal(h);
        h.Prefs().SetUseClickLock(clickLock);
        const QPoint over = h.CardPoint(2, 0);
        h.Move(over.x(), over.y());
        EXPECT_EQ(h.Window().mStackText, "Pile 2");
        h.Leave();
        EXPECT_EQ(h.Window().mStackText, "") << clickLock;
    }
}

TEST(TableMouse, TurningClickLockOffReturnsAHeldRun)
{
    for (bool notify : {true, false}) {
        TableHarness h;
        Deal(h);
        h.Prefs().SetUseClickLock(true);
        const QString dealt = h.Dump();
        const QPoint grab = h.CardPoint(1, 2);
        h.Click(grab.x(), grab.y());
        h.Move(600, 450);
        ASSERT_NE(h.Table().mDragStack, nullptr);
        h.Prefs().SetUseClickLock(false);
        if (notify)
            h.Table().ClickLockPreferenceChanged();
        else
            h.Move(610, 450); // noticed at the next event
        EXPECT_EQ(h.Table().mDragStack, nullptr) << notify;
        EXPECT_EQ(h.Dump(), dealt) << notify;
        // Nothing is held any more: a press on nothing lifts nothing.
        h.Press(700, 500);
        h.DragTo(650, 450);
        EXPECT_EQ(h.Table().mDragStack, nullptr) << notify;
        h.Release(650, 450);
        // A normal drag works at once.
        EXPECT_TRUE(h.DragCard(1, 2, 0)) << notify;
    }
}

TEST(TableMouse, AReleaseThatNeverCameIsClosedAtTheNextPress)
{
    TableHarness h;
    Deal(h);
    const QString dealt = h.Dump();
    const QPoint grab = h.CardPoint(0, 2);
    h.Press(grab.x(), grab.y());
    h.DragTo(500, 400);
    ASSERT_NE(h.Table().mDragStack, nullptr);
    // The release went elsewhere (a sheet took it): the button is up now.
    h.Release(-1000, -1000, Qt::NoButton);
    EXPECT_FALSE(h.Table().Event_MouseDown(5, 5)); // the cycle is still open

    // The next press closes the lost cycle, puts the run back and is taken.
    EXPECT_TRUE(h.DragCard(1, 2, 2));
    EXPECT_EQ(h.StackDump(0), "#AS #2H 3C");
    EXPECT_NE(h.Dump(), dealt);
    EXPECT_TRUE(h.Table().Event_MouseDown(700, 500)); // and closed now
}

TEST(TableMouse, AWonGameTakesNoInput)
{
    TableHarness h;
    Deal(h);
    h.Game()->mWon = true;
    h.Click(h.CardPoint(0, 2).x(), h.CardPoint(0, 2).y());
    h.DoubleClick(200, 200);
    h.ContextClick(200, 200);
    h.Drag(h.CardPoint(0, 2), h.DropPoint(0, 2, 1));
    EXPECT_TRUE(MouseCalls(h).isEmpty());
    EXPECT_FALSE(h.Game()->mStarted);
    EXPECT_FALSE(h.Game()->mTimer->IsRunning());
    h.Window().mStackText = "stale";
    h.Leave();
    EXPECT_EQ(h.Window().mStackText, "");
}

TEST(TableMouse, AlwaysAutoPlayRunsAfterEveryRelease)
{
    TableHarness h;
    Deal(h);
    h.Prefs().SetAlwaysAutoPlay(true);
    h.Click(700, 500); // nothing moved
    EXPECT_EQ(MouseCalls(h), QStringList({"MouseDown 700,500", "MouseUp 700,500", "AutoPlay"}));
}

TEST(TableMouse, ATableWithoutAGameIgnoresEverything)
{
    TableHarness h;
    TableClass& t = h.Table();
    h.Drag(QPoint(10, 10), QPoint(300, 300));
    h.DoubleClick(50, 50);
    h.ContextClick(50, 50);
    h.Move(20, 20);
    h.Leave();
    h.Prefs().SetUseClickLock(true);
    h.Click(30, 30);
    h.Move(40, 40);
    h.Leave();
    t.GameUndo();
    t.GameAutoPlay();
    t.GameRestart();
    t.ChangeCardSize(2);
    t.CardSizeGrow();
    EXPECT_FALSE(t.SaveGame());
    t.ShowWin();
    std::vector<StackRef> stacks;
    t.GetStacksOverlappedByDragStack(stacks);
    t.MoveSelectedCardTo(nullptr);
    t.MoveCardToStackAnimated(nullptr, nullptr, 1);
    t.Draw(true);
    EXPECT_EQ(t.mCurrentGame, nullptr);
    EXPECT_TRUE(h.Sheets().empty());
}

TEST(TableMouse, HelpTextOfTheLastStackUnderThePointer)
{
    TableHarness h;
    TestRulesClass::Defaults().dealCounts = {0, 0};
    h.DealInOrder("Klondike Deal 1", {});
    TestRulesClass::Defaults() = TestRulesOptions();
    TableClass& t = h.Table();
    t.mStacks[1]->mPosX = t.mStacks[0]->mPosX; // two empty stacks on one spot
    h.Move(t.mStacks[0]->mPosX + 5, t.mStacks[0]->mPosY + 5);
    EXPECT_EQ(h.Window().mStackText, "Pile 1");
    h.Move(5, 590);
    EXPECT_EQ(h.Window().mStackText, "");
}

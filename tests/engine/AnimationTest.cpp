// The timed slides: positions by elapsed ticks, the last step exact.
#include "support/TableHarness.h"
#include "support/TestRulesClass.h"

#include "cards/CardClass.h"
#include "cards/DragStackClass.h"
#include "cards/StackClass.h"
#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "platform/Termination.h"
#include "platform/Ticks.h"
#include "resources/Resources.h"
#include "support/PaintLog.h"
#include "support/TerminationTicks.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>

namespace {

// Hands out a scripted sequence of tick readings and notes where the drag
// stack lies at each reading.
class ScriptedTicks : public Platform::TickSource
{
public:
    ScriptedTicks(std::vector<qint64> script, TableClass& table) : mScript(std::move(script)), mTable(table) {}

    qint64 Ticks() override
    {
        if (mTable.mDragStack) {
            const QPoint p(mTable.mDragStack->mPosX, mTable.mDragStack->mPosY);
            if (mSeen.empty() || mSeen.back() != p)
                mSeen.push_back(p);
        }
        const qint64 t = mNext < mScript.size() ? mScript[mNext] : mScript.back() + qint64(mNext);
        ++mNext;
        return t;
    }

    std::vector<qint64> mScript;
    TableClass& mTable;
    std::size_t mNext = 0;
    std::vector<QPoint> mSeen;
};

void LiftTopCard(TableHarness& h)
{
    h.DealInOrder("Klondike Deal 1", {"AS", "2H", "3C"});
    const QPoint grab = h.CardPoint(0, 2);
    h.Press(grab.x(), grab.y());
    h.DragTo(grab.x() + 1, grab.y() + 1);
    ASSERT_NE(h.Table().mDragStack, nullptr);
    h.Table().mDragStack->SetPosition(0, 0);
}

} // namespace

TEST(Animation, SlidePositionsFollowTheElapsedTicks)
{
    TableHarness h;
    LiftTopCard(h);
    // start, then a loop test and an elapsed reading per step.
    ScriptedTicks ticks({0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5}, h.Table());
    Platform::SetTickSource(&ticks);
    h.Table().AnimateDragStack(100, 50);
    Platform::SetTickSource(&h.Ticks());
    const std::vector<QPoint> expected{{0, 0}, {20, 10}, {40, 20}, {60, 30}, {80, 40}};
    EXPECT_EQ(ticks.mSeen, expected);
    EXPECT_EQ(QPoint(h.Table().mDragStack->mPosX, h.Table().mDragStack->mPosY), QPoint(100, 50));
}

TEST(Animation, ALateReadingNeverOvershoots)
{
    TableHarness h;
    LiftTopCard(h);
    // The elapsed reading comes after the end: the step is clamped.
    ScriptedTicks ticks({0, 4, 9, 10}, h.Table());
    Platform::SetTickSource(&ticks);
    h.Table().AnimateDragStack(100, 50);
    Platform::SetTickSource(&h.Ticks());
    for (const QPoint& p : ticks.mSeen) {
        EXPECT_LE(p.x(), 100);
        EXPECT_LE(p.y(), 50);
    }
    EXPECT_EQ(h.Table().mDragStack->mPosX, 100);
}

TEST(Animation, ZeroTicksDrawsOnlyTheLastStep)
{
    TableHarness::Options shown;
    shown.shown = true;
    TableHarness h(shown);
    h.NewGame("Klondike Deal 1", 1);
    QCoreApplication::processEvents();
    const QImage picture = h.Table().mStacks[0]->mTopCard->mPicture;
    const QImage before = h.Table().Buffer();
    const PaintLog log(&h.Table());
    h.Table().AnimatePicture(picture, 0, 0, 300, 300, 0);
    // One frame on the screen: the picture at its end.
    ASSERT_EQ(log.Count(), 1);
    EXPECT_TRUE(log.Last().contains(QRect(QPoint(300, 300), Resources::LogicalSize(picture))));
    // The buffer holds the background again; only the screen showed it.
    EXPECT_EQ(h.Table().Buffer(), before);
}

TEST(Animation, MoveCardToStackAnimatedTurnsTheCardAsAsked)
{
    TableHarness h;
    TestRulesClass::Defaults().faceUpOnTop = 0;
    h.DealInOrder("Klondike Deal 1", {"AS", "2H", "3C", "4D", "5S", "6H"});
    TestRulesClass::Defaults() = TestRulesOptions();
    TableClass& t = h.Table();
    EXPECT_EQ(h.StackDump(0), "#AS #2H #3C");

    t.MoveCardToStackAnimated(t.mStacks[0]->mTopCard, t.mStacks[1], 1);
    EXPECT_EQ(h.StackDump(1), "#4D #5S #6H 3C");
    EXPECT_EQ(h.StackDump(0), "#AS 2H"); // the source turned its new top up
    t.MoveCardToStackAnimated(t.mStacks[1]->mTopCard, t.mStacks[0], 0);
    EXPECT_EQ(h.StackDump(0), "#AS 2H 3C");

    // Redeal: A, B, C from the bottom become C, B, A, face down.
    t.RedealStackToStack(t.mStacks[0], t.mStacks[1], 2);
    EXPECT_EQ(h.StackDump(0), "");
    EXPECT_EQ(h.StackDump(1), "#4D #5S 6H #3C #2H #AS"); // 6H turned up when 3C left
}

// A termination signal must not wait for a slide: the request ends it at
// once, with the moved object exactly where the slide would have put it.
TEST(Animation, ATerminationRequestLandsASlideAtOnce)
{
    const struct
    {
        const char* what;
        std::function<void(TableHarness&)> slide;
        std::function<void(TableHarness&)> check;
    } cases[] = {
        {"the drag stack",
         [](TableHarness& h) {
             LiftTopCard(h);
             h.Table().AnimateDragStack(100, 50);
         },
         [](TableHarness& h) {
             ASSERT_NE(h.Table().mDragStack, nullptr);
             EXPECT_EQ(QPoint(h.Table().mDragStack->mPosX, h.Table().mDragStack->mPosY), QPoint(100, 50));
         }},
        {"a card moved to a stack",
         [](TableHarness& h) {
             h.DealInOrder("Klondike Deal 1", {"AS", "2H", "3C", "4D"});
             TableClass& t = h.Table();
             t.MoveCardToStackAnimated(t.mStacks[0]->mTopCard, t.mStacks[1], 1);
         },
         [](TableHarness& h) {
             EXPECT_EQ(h.StackDump(0), "#AS 2H");
             EXPECT_TRUE(h.StackDump(1).endsWith(" 3C")) << h.StackDump(1).toStdString();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TableHarness h;
        {
            TerminationTicks ticks(3);
            Platform::SetTickSource(&ticks);
            c.slide(h);
            Platform::SetTickSource(&h.Ticks());
            EXPECT_TRUE(Platform::TerminationRequested());
            // The reading that raised the request was the slide's last.
            EXPECT_EQ(ticks.mReadings, ticks.mRequestAt);
        }
        c.check(h);
    }
}

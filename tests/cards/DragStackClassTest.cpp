#include "TestTable.h"
#include "cards/BufferedPictureClass.h"
#include "cards/CardClass.h"
#include "cards/DragStackClass.h"
#include "support/FakeCardPictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class DragStack : public ::testing::Test
{
protected:
    FakeCardPictures pictures;

    static CardRef Card(int rank, int suit = 1, int face = 1)
    {
        auto c = std::make_shared<CardClass>(rank, suit, 3);
        c->mFace = face;
        return c;
    }

    // A column of face-up cards at (x, y) with the tableau fan.
    static std::vector<CardRef> Column(TestTable& table, StackRef& stack, int x, int y, int count, int suit)
    {
        stack = table.CreateStack(0);
        stack->mPosX = x;
        stack->mPosY = y;
        stack->mFaceDownDisplaceY = 0.07;
        stack->mFaceUpDisplaceY = 0.26;
        std::vector<CardRef> cards;
        for (int i = 0; i < count; ++i) {
            cards.push_back(Card(13 - i % 13, suit));
            stack->AddCard(cards.back());
        }
        return cards;
    }

    // Pixels of the table's buffer outside the logical rectangle `except`
    // that differ from `expected` (a copy of the buffer).
    static int DifferingPixels(TestTable& table, const QImage& expected, const RectClass& except)
    {
        const QImage& buffer = table.Buffer();
        const qreal ratio = table.BufferPixelRatio();
        const QRect skipped(QPoint(int(std::floor(except.mPosX * ratio)), int(std::floor(except.mPosY * ratio))),
                            QPoint(int(std::ceil((except.mPosX + except.mWidth) * ratio)) - 1,
                                   int(std::ceil((except.mPosY + except.mHeight) * ratio)) - 1));
        int differ = 0;
        for (int y = 0; y < buffer.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(buffer.constScanLine(y));
            const QRgb* wanted = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
            for (int x = 0; x < buffer.width(); ++x) {
                const bool covered = except.mWidth > 0 && skipped.contains(x, y);
                if (!covered && line[x] != wanted[x])
                    ++differ;
            }
        }
        return differ;
    }
};

TEST_F(DragStack, RunHangsStraightDownAtTheDragFan)
{
    auto drag = std::make_shared<DragStackClass>();
    StackRef source = std::make_shared<StackClass>();
    std::vector<CardRef> cards{Card(3), Card(2), Card(1)};
    for (const CardRef& c : cards) {
        c->mHeight = 100;
        source->AddCard(c);
    }
    drag->AddCard(cards[0]);
    drag->SetPosition(50, 60);
    EXPECT_EQ(cards[0]->mPosY, 60);
    EXPECT_EQ(cards[1]->mPosY, 86);
    EXPECT_EQ(cards[2]->mPosY, 112);
    for (const CardRef& c : cards)
        EXPECT_EQ(c->mPosX, 50);

    drag->mGrabPosX = 20;
    drag->mGrabPosY = 30;
    drag->SetPositionFromGrabPosition(200, 300);
    EXPECT_EQ(cards[0]->mPosX, 180);
    EXPECT_EQ(cards[0]->mPosY, 270);
}

TEST_F(DragStack, AddCardTakesTheCardsOnItAndRemembersTheirStack)
{
    TestTable table(800, 600);
    StackRef source;
    std::vector<CardRef> cards = Column(table, source, 10, 10, 5, 1);
    auto drag = std::make_shared<DragStackClass>();
    drag->mStackID = -1;
    drag->AddCard(cards[2]);
    EXPECT_EQ(drag->mStackFrom, source);
    EXPECT_EQ(drag->GetNumCards(3), 3);
    EXPECT_EQ(drag->mBottomCard, cards[2]);
    EXPECT_EQ(drag->mTopCard, cards[4]);
    EXPECT_EQ(source->mTopCard, cards[1]);
    EXPECT_EQ(cards[3]->mStackID, -1);
    EXPECT_DOUBLE_EQ(drag->mFaceUpDisplaceY, 0.26);
    EXPECT_DOUBLE_EQ(drag->mFaceUpDisplaceX, 0.0);

    EXPECT_EQ(drag->GetCenterPosX(), 0 + 110 / 2);
    drag->SetPosition(100, 40);
    cards[2]->mWidth = 80;
    EXPECT_EQ(drag->GetCenterPosX(), 140);
    EXPECT_EQ(std::make_shared<DragStackClass>()->GetCenterPosX(), -1);
}

TEST_F(DragStack, TwoDrawsAtOnePlaceShowTheRunOnceOverAnIntactBackground)
{
    TestTable table(600, 500);
    StackRef source, other;
    std::vector<CardRef> cards = Column(table, source, 10, 10, 4, 1);
    Column(table, other, 300, 10, 3, 3);
    table.Lift(cards[1], 20, 50);
    const QImage withoutRun = table.Buffer().copy();

    table.DragTo(320, 100); // over the other column
    const QImage once = table.Buffer().copy();
    table.mDragStack->Draw();
    EXPECT_EQ(table.Buffer(), once);
    const RectClass run = table.mDragStack->GetRectangle();
    EXPECT_EQ(DifferingPixels(table, withoutRun, run), 0);
    EXPECT_EQ(table.BufferPixel(run.mPosX + 50, run.mPosY + 5), FakeCardPictures::FaceColor(cards[1]->mRank, 1).rgb());
}

// A long run on a short table: the stack fits its fan to the table, the
// dragged run hangs at its full fan. Nothing of the run may stay behind in
// the buffer at any step, nor after the drop.
TEST_F(DragStack, LongRunOnAShortTableLeavesNoCardPixelsBehind)
{
    TestTable table(700, 400);
    StackRef source, other;
    std::vector<CardRef> cards = Column(table, source, 10, 10, 13, 4);
    Column(table, other, 400, 10, 4, 2);
    table.DrawAll();
    ASSERT_LT(cards[12]->mPosY - cards[11]->mPosY, 39); // the column is squeezed

    // Grabbed near the bottom of its first card and pulled up to and past
    // the table's top edge, the run's lower end comes well inside the table.
    table.Lift(cards[1], 30, cards[1]->mPosY + 140);
    const QImage withoutRun = table.Buffer().copy();
    ASSERT_EQ(table.mDragStack->GetNumCards(3), 12);
    const RectClass lifted = table.mDragStack->GetRectangle();
    EXPECT_EQ(lifted.mHeight, 11 * 39 + 150); // the run's real, unfitted height
    EXPECT_GE(table.mDragStack->mBuffer.height(), lifted.mHeight);

    const int steps[][2] = {{60, 40}, {200, 5}, {250, -40}, {260, 10}, {420, 300}, {380, 60}, {100, 390}, {30, 20}};
    for (const auto& p : steps) {
        table.DragTo(p[0], p[1]);
        const RectClass run = table.mDragStack->GetRectangle();
        EXPECT_EQ(DifferingPixels(table, withoutRun, run), 0) << "drag to " << p[0] << "," << p[1];
    }

    // Dropped on the other column: the slide ends there, the run joins it,
    // and the released drag stack puts back the background it covered.
    table.Drop(other);
    EXPECT_EQ(other->GetNumCards(3), 16);
    EXPECT_EQ(DifferingPixels(table, withoutRun, RectClass()), 0);
}

// The same drag on screens of every density, with pictures made at the
// table's ratio: each step shows the run over an intact table, and the drop
// leaves nothing behind, also where logical pixels fall between device ones.
TEST_F(DragStack, AtEveryDensityTheRunLeavesNothingBehind)
{
    pictures.atTableRatio = true;
    for (const qreal ratio : {1.25, 1.5, 1.75, 2.0}) {
        SCOPED_TRACE(ratio);
        TestTable table(700, 400, 3, ratio);
        StackRef source, other;
        std::vector<CardRef> cards = Column(table, source, 11, 13, 6, 4);
        Column(table, other, 401, 9, 4, 2);
        ASSERT_EQ(cards[0]->mPicture.devicePixelRatio(), ratio);
        ASSERT_EQ(cards[0]->mWidth, 110);
        table.DrawAll();

        table.Lift(cards[1], 33, cards[1]->mPosY + 17);
        const QImage withoutRun = table.Buffer().copy();
        const int steps[][2] = {{61, 41}, {203, 7}, {257, -39}, {420, 301}, {381, 63}, {99, 389}, {31, 21}};
        for (const auto& p : steps) {
            table.DragTo(p[0], p[1]);
            const RectClass run = table.mDragStack->GetRectangle();
            EXPECT_EQ(DifferingPixels(table, withoutRun, run), 0) << "drag to " << p[0] << "," << p[1];
            if (run.mPosY >= 0) {
                EXPECT_EQ(table.BufferPixel(run.mPosX + 50, run.mPosY + 5),
                          FakeCardPictures::FaceColor(cards[1]->mRank, 4).rgb());
            }
        }
        table.Drop(other);
        EXPECT_EQ(DifferingPixels(table, withoutRun, RectClass()), 0);
    }
}

TEST_F(DragStack, ReturnToStackPutsTheRunBackInOrder)
{
    TestTable table(600, 500);
    StackRef source;
    std::vector<CardRef> cards = Column(table, source, 10, 10, 5, 1);
    table.Lift(cards[2], 20, 100);
    table.DragTo(300, 300);
    table.Drop(nullptr);
    ASSERT_EQ(source->GetNumCards(3), 5);
    int i = 0;
    for (CardClass* c = source->mBottomCard.get(); c; c = c->mNextCard.get(), ++i) {
        EXPECT_EQ(c, cards[i].get());
        EXPECT_EQ(c->mStackID, source->mStackID);
        EXPECT_EQ(c->mStackOrder, i);
    }
}

TEST_F(DragStack, ReleaseRestoresOnlyOnce)
{
    TestTable table(300, 300);
    StackRef source;
    std::vector<CardRef> cards = Column(table, source, 10, 10, 3, 1);
    table.Lift(cards[0], 20, 20);
    table.DragTo(100, 100);
    table.mDragStack->Destructor();
    const QImage restored = table.Buffer().copy();
    table.EraseRect(0, 0, 300, 300);
    const QImage erased = table.Buffer().copy();
    table.mDragStack.reset(); // the object goes: no second restore
    EXPECT_EQ(table.Buffer(), erased);
    EXPECT_NE(restored, erased);
}

TEST_F(DragStack, MovingPictureSlidesAndPutsTheBackgroundBack)
{
    TestTable table(300, 200);
    StackRef s;
    Column(table, s, 20, 20, 3, 2);
    table.DrawAll();
    const QImage before = table.Buffer().copy();
    QImage picture(30, 20, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::yellow);

    {
        BufferedPictureClass never(picture, 40, 40); // released without a draw
    }
    EXPECT_EQ(table.Buffer(), before);

    BufferedPictureClass moving(picture, 10, 10);
    for (int x = 10; x <= 200; x += 37) {
        moving.SetPosition(x, x / 2);
        moving.Draw();
        EXPECT_EQ(table.BufferPixel(x + 1, x / 2 + 1), QColor(Qt::yellow).rgb());
        EXPECT_EQ(DifferingPixels(table, before, RectClass(x, x / 2, 30, 20)), 0);
    }
    moving.Destructor();
    EXPECT_EQ(table.Buffer(), before);
}

} // namespace

#include "cards/BufferedCanvasClass.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

QImage Plain(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

class Surface : public ::testing::Test
{
protected:
    Surface()
    {
        canvas.resize(200, 100);
        canvas.SetBackgroundColor(QColor(0, 100, 0));
        canvas.InitializeBuffer();
    }
    BufferedCanvasClass canvas;
};

} // namespace

TEST_F(Surface, NewBufferHasTheControlsSizeAndTheBackground)
{
    EXPECT_EQ(canvas.BufferWidth(), 200);
    EXPECT_EQ(canvas.BufferHeight(), 100);
    EXPECT_EQ(canvas.Buffer().pixel(199, 99), QColor(0, 100, 0).rgb());
    EXPECT_FALSE(canvas.DirtyRect());
}

TEST_F(Surface, FirstDrawingAfterAFlipIsExactlyTheDirtyArea)
{
    canvas.DrawPicture(Plain(7, 9, Qt::red), 3, 4);
    ASSERT_TRUE(canvas.DirtyRect());
    EXPECT_EQ(*canvas.DirtyRect(), RectClass(3, 4, 7, 9));
    canvas.FlipBuffer();

    canvas.EraseRect(50, 60, 0, 0);
    ASSERT_TRUE(canvas.DirtyRect());
    EXPECT_EQ(*canvas.DirtyRect(), RectClass(50, 60, 0, 0));
}

TEST_F(Surface, DirtyAreaCoversEverythingBetweenAndGoesNegative)
{
    canvas.DrawPicture(Plain(10, 10, Qt::red), 0, 0);
    canvas.DrawPictureRect(Plain(10, 10, Qt::red), 150, 80, RectClass(2, 2, 5, 5));
    EXPECT_EQ(*canvas.DirtyRect(), RectClass(0, 0, 155, 85));
    canvas.DrawPicture(Plain(10, 10, Qt::red), -5, -5);
    EXPECT_EQ(*canvas.DirtyRect(), RectClass(-5, -5, 160, 90));
}

TEST_F(Surface, FlipCopiesTheDirtyAreaThenTheWholeBuffer)
{
    canvas.EraseRect(RectClass(10, 20, 30, 40));
    canvas.FlipBuffer();
    EXPECT_EQ(canvas.LastFlipArea(), RectClass(10, 20, 30, 40));
    EXPECT_FALSE(canvas.DirtyRect());
    canvas.FlipBuffer();
    EXPECT_EQ(canvas.LastFlipArea(), RectClass(0, 0, 200, 100));
    EXPECT_EQ(canvas.FlipCount(), 2);
}

TEST_F(Surface, NewBufferKeepsTheDirtyAreaLeftFromBefore)
{
    canvas.EraseRect(5, 5, 10, 10);
    canvas.resize(300, 150);
    canvas.InitializeBuffer();
    EXPECT_EQ(canvas.BufferWidth(), 300);
    ASSERT_TRUE(canvas.DirtyRect());
    EXPECT_EQ(*canvas.DirtyRect(), RectClass(5, 5, 10, 10));
    canvas.FlipBuffer();
    EXPECT_EQ(canvas.LastFlipArea(), RectClass(5, 5, 10, 10));
}

TEST_F(Surface, DrawingHonoursTheMaskAndPartialSource)
{
    QImage picture = Plain(20, 20, Qt::transparent);
    {
        QPainter p(&picture);
        p.fillRect(0, 0, 10, 20, Qt::red);   // left half shows, right half is masked out
        p.fillRect(10, 0, 10, 20, Qt::transparent);
    }
    canvas.DrawPicture(picture, 100, 50);
    EXPECT_EQ(canvas.Buffer().pixel(105, 55), QColor(Qt::red).rgb());
    EXPECT_EQ(canvas.Buffer().pixel(115, 55), QColor(0, 100, 0).rgb());

    canvas.DrawPictureRect(Plain(20, 20, Qt::blue), 0, 0, RectClass(5, 5, 4, 3));
    EXPECT_EQ(canvas.Buffer().pixel(3, 2), QColor(Qt::blue).rgb());
    EXPECT_EQ(canvas.Buffer().pixel(4, 2), QColor(0, 100, 0).rgb());
    EXPECT_EQ(canvas.Buffer().pixel(3, 3), QColor(0, 100, 0).rgb());
}

TEST_F(Surface, CopyBufferToPictureMarksNothingDirty)
{
    canvas.DrawPicture(Plain(10, 10, Qt::red), 40, 40);
    canvas.FlipBuffer();
    QImage save(20, 20, QImage::Format_ARGB32_Premultiplied);
    canvas.CopyBufferToPicture(save, RectClass(35, 35, 20, 20));
    EXPECT_FALSE(canvas.DirtyRect());
    EXPECT_EQ(save.pixel(0, 0), QColor(0, 100, 0).rgb());
    EXPECT_EQ(save.pixel(5, 5), QColor(Qt::red).rgb());
    EXPECT_EQ(save.pixel(14, 14), QColor(Qt::red).rgb());
    EXPECT_EQ(save.pixel(15, 15), QColor(0, 100, 0).rgb());

    canvas.EraseRect(1, 1, 2, 2);
    canvas.CopyBufferToPicture(save, RectClass(0, 0, 5, 5));
    canvas.FlipBuffer();
    EXPECT_EQ(canvas.LastFlipArea(), RectClass(1, 1, 2, 2));

    QImage none;
    canvas.CopyBufferToPicture(none, RectClass(0, 0, 5, 5));  // nothing happens
    EXPECT_TRUE(none.isNull());
}

TEST_F(Surface, CopyingAnAreaPartlyOutsideTheBufferKeepsPixelsInPlace)
{
    canvas.DrawPicture(Plain(10, 10, Qt::red), 0, 90);  // reaches the bottom edge
    QImage save(20, 30, QImage::Format_ARGB32_Premultiplied);
    canvas.CopyBufferToPicture(save, RectClass(-10, 85, 20, 30));
    EXPECT_EQ(qAlpha(save.pixel(0, 10)), 0);             // left of the buffer
    EXPECT_EQ(save.pixel(10, 5), QColor(Qt::red).rgb());  // buffer (0, 90)
    EXPECT_EQ(save.pixel(10, 4), QColor(0, 100, 0).rgb());
    EXPECT_EQ(qAlpha(save.pixel(10, 15)), 0);            // below the buffer
}

// A surface that counts its paint events and, like the table, redraws in
// Event_Paint and flips there.
class CountingCanvas : public BufferedCanvasClass
{
public:
    int paints = 0;
    int eventPaints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        BufferedCanvasClass::paintEvent(event);
    }
    void Event_Paint() override
    {
        ++eventPaints;
        EraseRect(0, 0, width(), height());
        FlipBuffer();
    }
};

// A shown surface puts a flipped frame on screen at once, without running
// the table's redraw; an expose runs the redraw, whose flip inside the paint
// event only forgets the dirty area.
TEST(SurfaceOnScreen, FlipPaintsAtOnceAndExposeRedraws)
{
    CountingCanvas canvas;
    canvas.resize(120, 80);
    canvas.SetBackgroundColor(QColor(0, 100, 0));
    canvas.InitializeBuffer();
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    QApplication::processEvents();
    EXPECT_GE(canvas.eventPaints, 1);
    EXPECT_FALSE(canvas.DirtyRect());

    const int paints = canvas.paints;
    const int eventPaints = canvas.eventPaints;
    canvas.DrawPicture(Plain(10, 10, Qt::red), 20, 30);
    canvas.FlipBuffer();
    EXPECT_EQ(canvas.paints, paints + 1);          // painted before FlipBuffer returned
    EXPECT_EQ(canvas.eventPaints, eventPaints);    // and the buffer was not redrawn
    EXPECT_EQ(canvas.LastFlipArea(), RectClass(20, 30, 10, 10));
    EXPECT_FALSE(canvas.DirtyRect());

    const QImage shown = canvas.grab().toImage();  // an outside paint: redraws
    EXPECT_EQ(canvas.eventPaints, eventPaints + 1);
    EXPECT_EQ(shown.pixel(25, 35), QColor(0, 100, 0).rgb());
    canvas.hide();
}

TEST(SurfaceOnScreen, HiddenSurfaceOnlyForgetsTheDirtyArea)
{
    CountingCanvas canvas;
    canvas.resize(50, 50);
    canvas.InitializeBuffer();
    canvas.EraseRect(1, 2, 3, 4);
    canvas.FlipBuffer();
    EXPECT_EQ(canvas.paints, 0);
    EXPECT_FALSE(canvas.DirtyRect());
    EXPECT_EQ(canvas.LastFlipArea(), RectClass(1, 2, 3, 4));
}

// A partial expose whose redraw flips the whole buffer shows the rest with
// one more paint that only copies, and then stops.
TEST(SurfaceOnScreen, PartialExposeSettlesAfterOneCopy)
{
    CountingCanvas canvas;
    canvas.resize(120, 80);
    canvas.InitializeBuffer();
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    QApplication::processEvents();
    const int eventPaints = canvas.eventPaints;
    const int paints = canvas.paints;
    canvas.update(QRect(10, 10, 20, 20));
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(canvas.eventPaints, eventPaints + 1);
    EXPECT_LE(canvas.paints, paints + 2);
    canvas.hide();
}

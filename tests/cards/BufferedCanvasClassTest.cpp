#include "cards/BufferedCanvasClass.h"
#include "support/PaintLog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>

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

TEST_F(Surface, NewBufferHasTheControlsSizeAndTheBackground)
{
    EXPECT_EQ(canvas.BufferWidth(), 200);
    EXPECT_EQ(canvas.BufferHeight(), 100);
    EXPECT_EQ(canvas.BufferPixel(199, 99), QColor(0, 100, 0).rgb());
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

TEST_F(Surface, NewBufferKeepsTheDirtyAreaLeftFromBefore)
{
    canvas.EraseRect(5, 5, 10, 10);
    canvas.resize(300, 150);
    canvas.InitializeBuffer();
    EXPECT_EQ(canvas.BufferWidth(), 300);
    ASSERT_TRUE(canvas.DirtyRect());
    EXPECT_EQ(*canvas.DirtyRect(), RectClass(5, 5, 10, 10));
    canvas.FlipBuffer();
    EXPECT_FALSE(canvas.DirtyRect());
}

TEST_F(Surface, DrawingHonoursTheMaskAndPartialSource)
{
    QImage picture = Plain(20, 20, Qt::transparent);
    {
        QPainter p(&picture);
        p.fillRect(0, 0, 10, 20, Qt::red); // left half shows, right half is masked out
        p.fillRect(10, 0, 10, 20, Qt::transparent);
    }
    canvas.DrawPicture(picture, 100, 50);
    EXPECT_EQ(canvas.BufferPixel(105, 55), QColor(Qt::red).rgb());
    EXPECT_EQ(canvas.BufferPixel(115, 55), QColor(0, 100, 0).rgb());

    canvas.DrawPictureRect(Plain(20, 20, Qt::blue), 0, 0, RectClass(5, 5, 4, 3));
    EXPECT_EQ(canvas.BufferPixel(3, 2), QColor(Qt::blue).rgb());
    EXPECT_EQ(canvas.BufferPixel(4, 2), QColor(0, 100, 0).rgb());
    EXPECT_EQ(canvas.BufferPixel(3, 3), QColor(0, 100, 0).rgb());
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
    ASSERT_TRUE(canvas.DirtyRect());
    EXPECT_EQ(*canvas.DirtyRect(), RectClass(1, 1, 2, 2));

    QImage none;
    canvas.CopyBufferToPicture(none, RectClass(0, 0, 5, 5)); // nothing happens
    EXPECT_TRUE(none.isNull());
}

TEST_F(Surface, CopyingAnAreaPartlyOutsideTheBufferKeepsPixelsInPlace)
{
    canvas.DrawPicture(Plain(10, 10, Qt::red), 0, 90); // reaches the bottom edge
    QImage save(20, 30, QImage::Format_ARGB32_Premultiplied);
    canvas.CopyBufferToPicture(save, RectClass(-10, 85, 20, 30));
    EXPECT_EQ(qAlpha(save.pixel(0, 10)), 0);             // left of the buffer
    EXPECT_EQ(save.pixel(10, 5), QColor(Qt::red).rgb()); // buffer (0, 90)
    EXPECT_EQ(save.pixel(10, 4), QColor(0, 100, 0).rgb());
    EXPECT_EQ(qAlpha(save.pixel(10, 15)), 0); // below the buffer
}

// --- High-density screens ------------------------------------------------------

// A surface as on a screen of a chosen device pixel ratio.
class RatioCanvas : public BufferedCanvasClass
{
public:
    explicit RatioCanvas(qreal ratio) : mRatio(ratio)
    {
        resize(200, 100);
        SetBackgroundColor(QColor(0, 100, 0));
        InitializeBuffer();
    }
    void SetRatio(qreal ratio)
    {
        mRatio = ratio;
        InitializeBuffer();
    }
    int ratioChanges = 0;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        if (metric == PdmDevicePixelRatioScaled)
            return qRound(mRatio * devicePixelRatioFScale());
        return BufferedCanvasClass::metric(metric);
    }
    void Event_PixelRatioChanged() override { ++ratioChanges; }

private:
    qreal mRatio;
};

// A picture of `logical` size at device pixel ratio `ratio`, every pixel of
// its own colour.
QImage Patterned(QSize logical, qreal ratio)
{
    QImage picture(qRound(logical.width() * ratio), qRound(logical.height() * ratio),
                   QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(40 + x * 3, 60 + y * 5, 200));
    picture.setDevicePixelRatio(ratio);
    return picture;
}

// The buffer's device pixels that differ from the picture drawn with its top
// left corner on device pixel `at`.
int PixelsUnlike(const QImage& buffer, QPoint at, const QImage& picture)
{
    int unlike = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (buffer.pixel(at + QPoint(x, y)) != picture.pixel(x, y))
                ++unlike;
    return unlike;
}

TEST(SurfaceAtRatio, BufferHoldsTheDevicePixelsAndPicturesKeepTheirLogicalSize)
{
    for (const qreal ratio : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        SCOPED_TRACE(ratio);
        RatioCanvas canvas(ratio);
        const auto device = [ratio](int logical) { return int(std::floor(logical * ratio)); };
        EXPECT_EQ(canvas.BufferPixelRatio(), ratio);
        EXPECT_EQ(canvas.Buffer().size(), QSize(int(std::ceil(200 * ratio)), int(std::ceil(100 * ratio))));
        EXPECT_EQ(canvas.BufferWidth(), 200);
        EXPECT_EQ(canvas.BufferHeight(), 100);

        // A picture of the buffer's ratio is copied pixel for pixel; its
        // dirty area is its logical size.
        const QImage picture = Patterned(QSize(30, 20), ratio);
        canvas.DrawPicture(picture, 7, 5);
        EXPECT_EQ(PixelsUnlike(canvas.Buffer(), QPoint(device(7), device(5)), picture), 0);
        EXPECT_EQ(canvas.DirtyRect()->mWidth, 30);
        EXPECT_EQ(canvas.DirtyRect()->mHeight, 20);

        // Two parts of it drawn side by side join without a seam.
        canvas.DrawPictureRect(picture, 100, 40, RectClass(0, 0, 30, 7));
        canvas.DrawPictureRect(picture, 100, 47, RectClass(0, 7, 30, 13));
        EXPECT_EQ(PixelsUnlike(canvas.Buffer(), QPoint(device(100), device(40)), picture), 0);

        // A part whose edges fall within device pixels (a fractional ratio)
        // draws those pixels of the picture too: nothing of what lay below
        // shows at its edges (a line of the card below in a card's corner).
        canvas.EraseRect(100, 40, 30, 20);
        canvas.DrawPictureRect(picture, 105, 41, RectClass(5, 1, 9, 3));
        const QRect edges(QPoint(int(std::floor(5 * ratio)), int(std::floor(1 * ratio))),
                          QPoint(int(std::ceil(14 * ratio)) - 1, int(std::ceil(4 * ratio)) - 1));
        int missing = 0;
        for (int y = edges.top(); y <= edges.bottom(); ++y)
            for (int x = edges.left(); x <= edges.right(); ++x)
                if (canvas.Buffer().pixel(QPoint(device(100) + x, device(40) + y)) != picture.pixel(x, y))
                    ++missing;
        EXPECT_EQ(missing, 0);

        // A picture of ratio 1 is scaled to its logical size.
        canvas.DrawPicture(Plain(10, 10, Qt::red), 60, 60);
        EXPECT_EQ(canvas.BufferPixel(60, 60), QColor(Qt::red).rgb());
        EXPECT_EQ(canvas.BufferPixel(69, 69), QColor(Qt::red).rgb());
        EXPECT_EQ(canvas.BufferPixel(70, 70), QColor(0, 100, 0).rgb());

        // The save-under picture of a rectangle holds all that lies under it,
        // and drawing it back leaves the buffer as it was.
        const QImage before = canvas.Buffer().copy();
        QImage saved = canvas.CreateSaveUnderPicture(30, 20);
        EXPECT_TRUE(canvas.SaveUnderFits(saved, 30, 20));
        canvas.CopyBufferToPicture(saved, RectClass(95, 38, 30, 20));
        canvas.DrawPicture(Plain(30, 20, Qt::yellow), 95, 38);
        canvas.DrawPicture(saved, 95, 38);
        EXPECT_EQ(canvas.Buffer(), before);

        // So for a run of two pictures, one a logical pixel below the other,
        // whose lower one reaches furthest into the device pixels (at 1.5:
        // rows 1 to 19 of a rectangle whose exact height is 18 rows).
        const QImage piece = Patterned(QSize(10, 11), ratio);
        const QImage beforeRun = canvas.Buffer().copy();
        QImage savedRun = canvas.CreateSaveUnderPicture(10, 12);
        canvas.CopyBufferToPicture(savedRun, RectClass(20, 1, 10, 12));
        canvas.DrawPicture(piece, 20, 1);
        canvas.DrawPicture(piece, 20, 2);
        canvas.DrawPicture(savedRun, 20, 1);
        EXPECT_EQ(canvas.Buffer(), beforeRun);

        // Erasing a rectangle leaves nothing of a picture drawn inside it.
        canvas.EraseRect(7, 5, 30, 20);
        canvas.EraseRect(100, 40, 30, 20);
        canvas.EraseRect(60, 60, 10, 10);
        const QImage erased = canvas.Buffer();
        for (int y = 0; y < erased.height(); ++y)
            for (int x = 0; x < erased.width(); ++x)
                ASSERT_EQ(erased.pixel(x, y), QColor(0, 100, 0).rgb()) << x << "," << y;
    }
}

// Above ratio 1 erasing is deferred (see BufferedCanvasClass.h). Whatever
// the order of erases, pictures (opaque, with clear corners, translucent),
// parts of pictures, save-under copies and colour changes, the buffer must
// read exactly as if every erase had filled at once: here against a plain
// image at ratio 2 on which every operation is done at once.
TEST(SurfaceAtRatio, DeferredErasingGivesWhatErasingAtOnceGives)
{
    // A card-like picture: opaque but for clear top and bottom corners.
    QImage card = Patterned(QSize(30, 40), 2.0);
    for (int y : {0, 1, 2, 77, 78, 79})
        for (int x : {0, 1, 2, 57, 58, 59})
            card.setPixel(x, y, qRgba(0, 0, 0, 0));
    QImage veil(40, 40, QImage::Format_ARGB32_Premultiplied);
    veil.fill(qRgba(40, 0, 0, 100));
    veil.setDevicePixelRatio(2.0);
    const QImage pictures[] = {Patterned(QSize(25, 15), 2.0), card, veil};
    const QColor colours[] = {QColor(0, 100, 0), QColor(20, 20, 120)};

    for (quint32 seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        QRandomGenerator random(seed);
        RatioCanvas canvas(2.0);
        QImage reference(400, 200, QImage::Format_ARGB32_Premultiplied);
        QColor background(0, 100, 0);
        reference.fill(background);
        QImage saved;
        RectClass savedRect;
        QImage referenceSaved;
        for (int step = 0; step < 300; ++step) {
            const int x = random.bounded(-20, 200);
            const int y = random.bounded(-20, 100);
            const QImage& picture = pictures[random.bounded(3)];
            QPainter painter(&reference);
            switch (random.bounded(10)) {
            case 0:
            case 1: {
                const int w = random.bounded(1, 120);
                const int h = random.bounded(1, 80);
                canvas.EraseRect(x, y, w, h);
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                painter.fillRect(QRect(2 * x, 2 * y, 2 * w, 2 * h), background);
                break;
            }
            case 2:
            case 3:
                canvas.DrawPicture(picture, x, y);
                painter.drawImage(QRect(QPoint(2 * x, 2 * y), picture.size()), picture, picture.rect());
                break;
            case 4:
            case 5: {
                const QSize size = picture.deviceIndependentSize().toSize();
                const RectClass part(random.bounded(size.width()), random.bounded(size.height()),
                                     random.bounded(1, size.width()), random.bounded(1, size.height()));
                canvas.DrawPictureRect(picture, x, y, part);
                const QRect source =
                    QRect(2 * part.mPosX, 2 * part.mPosY, 2 * part.mWidth, 2 * part.mHeight) & picture.rect();
                painter.drawImage(source.translated(2 * (x - part.mPosX), 2 * (y - part.mPosY)), picture, source);
                break;
            }
            case 6:
                savedRect = RectClass(x, y, random.bounded(1, 60), random.bounded(1, 60));
                saved = canvas.CreateSaveUnderPicture(savedRect.mWidth, savedRect.mHeight);
                canvas.CopyBufferToPicture(saved, savedRect);
                referenceSaved = reference.copy(2 * x, 2 * y, saved.width(), saved.height());
                break;
            case 7:
                if (!saved.isNull()) {
                    canvas.DrawPicture(saved, savedRect.mPosX, savedRect.mPosY);
                    painter.drawImage(QPoint(2 * savedRect.mPosX, 2 * savedRect.mPosY), referenceSaved);
                }
                break;
            case 8:
                background = colours[random.bounded(2)];
                canvas.SetBackgroundColor(background);
                break;
            default:
                canvas.FlipBuffer();
                break;
            }
            painter.end();
            if (step % 50 == 49 || random.bounded(20) == 0) {
                ASSERT_EQ(canvas.Buffer(), reference) << "after step " << step;
            }
        }
    }
}

TEST(SurfaceAtRatio, AnotherRatioMakesANewBufferAndTellsTheOwner)
{
    RatioCanvas canvas(1.0);
    canvas.InitializeBuffer();
    EXPECT_EQ(canvas.ratioChanges, 0) << "a new buffer at the same ratio";
    canvas.SetRatio(2.0);
    EXPECT_EQ(canvas.ratioChanges, 1);
    EXPECT_EQ(canvas.Buffer().size(), QSize(400, 200));
    EXPECT_EQ(canvas.BufferPixel(199, 99), QColor(0, 100, 0).rgb());
    EXPECT_FALSE(canvas.SaveUnderFits(Plain(400, 200, Qt::red), 10, 10))
        << "a save-under picture of another ratio is made again";
    canvas.SetRatio(1.5);
    EXPECT_EQ(canvas.ratioChanges, 2);
    EXPECT_EQ(canvas.Buffer().size(), QSize(300, 150));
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

    const PaintLog log(&canvas);
    const int paints = canvas.paints;
    const int eventPaints = canvas.eventPaints;
    canvas.DrawPicture(Plain(10, 10, Qt::red), 20, 30);
    canvas.FlipBuffer();
    EXPECT_EQ(canvas.paints, paints + 1);         // painted before FlipBuffer returned
    EXPECT_EQ(canvas.eventPaints, eventPaints);   // and the buffer was not redrawn
    EXPECT_EQ(log.Last(), QRect(20, 30, 10, 10)); // the dirty area alone
    EXPECT_FALSE(canvas.DirtyRect());

    const QImage shown = canvas.grab().toImage(); // an outside paint: redraws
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
}

// A flip shows the dirty area; with nothing dirty, the whole buffer.
TEST(SurfaceOnScreen, FlipShowsTheDirtyAreaThenTheWholeBuffer)
{
    CountingCanvas canvas;
    canvas.resize(200, 100);
    canvas.InitializeBuffer();
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    QApplication::processEvents();
    const PaintLog log(&canvas);

    canvas.EraseRect(RectClass(10, 20, 30, 40));
    canvas.FlipBuffer();
    EXPECT_FALSE(canvas.DirtyRect());
    canvas.FlipBuffer();
    EXPECT_EQ(log.Areas(), (std::vector<QRect>{QRect(10, 20, 30, 40), QRect(0, 0, 200, 100)}));
    canvas.hide();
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

} // namespace

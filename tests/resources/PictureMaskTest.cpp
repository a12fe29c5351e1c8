/*
 * Checks Resources::ApplyMask. A picture and a grayscale mask give a premultiplied ARGB picture of
 * the picture's size, whose opacity is 255 minus the mask's grey. The mask is laid from the top
 * left with no scaling, and the colours are kept.
 */
#include "resources/PictureMask.h"

#include <gtest/gtest.h>

namespace {

// A mask of one grey everywhere; filling a Grayscale8 image with a grey colour stores that value
// in every byte.
QImage Grey(int width, int height, int value)
{
    QImage mask(width, height, QImage::Format_Grayscale8);
    mask.fill(qRgb(value, value, value));
    return mask;
}

TEST(PictureMask, OpacityIsTheInverseOfTheGrey)
{
    struct Case
    {
        int grey;
        int alpha;
    };
    // Worked: grey 128 gives alpha 255 − 128 = 127; the check allows one step of rounding.
    const Case cases[] = {{0, 255}, {255, 0}, {128, 127}, {64, 191}};
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(qRgb(200, 100, 50));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grey);
        const QImage out = Resources::ApplyMask(picture, Grey(2, 2, c.grey));
        EXPECT_EQ(out.format(), QImage::Format_ARGB32_Premultiplied);
        const QRgb pixel = qUnpremultiply(out.pixel(0, 0));
        EXPECT_NEAR(qAlpha(out.pixel(0, 0)), c.alpha, 1);
        // Colours are checked only for the more opaque rows, since at low alpha the premultiplied
        // channels keep too few levels to recover them within 2.
        if (c.alpha > 100) {
            EXPECT_NEAR(qRed(pixel), 200, 2);
            EXPECT_NEAR(qGreen(pixel), 100, 2);
            EXPECT_NEAR(qBlue(pixel), 50, 2);
        }
    }
}

TEST(PictureMask, IndexedAndTrueColourPicturesGiveTheSameResult)
{
    QImage rgb(6, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            rgb.setPixel(x, y, qRgb(x * 40, y * 50, 90));
    const QImage indexed = rgb.convertToFormat(QImage::Format_Indexed8);
    ASSERT_EQ(indexed.format(), QImage::Format_Indexed8);
    QImage mask(6, 5, QImage::Format_Grayscale8);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            mask.scanLine(y)[x] = uchar((x * 51 + y * 13) % 256);
    // The whole images must compare equal, so the indexed picture's palette colours come out the
    // same as the direct ones.
    EXPECT_EQ(Resources::ApplyMask(indexed, mask), Resources::ApplyMask(rgb, mask));
}

TEST(PictureMask, LaidOnTheTopLeftUnscaled)
{
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QImage out = Resources::ApplyMask(picture, Grey(2, 2, 255));
    EXPECT_EQ(out.size(), QSize(4, 3));
    EXPECT_EQ(qAlpha(out.pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(out.pixel(2, 0)), 255) << "outside the mask the picture keeps its opacity";
    EXPECT_EQ(qAlpha(out.pixel(0, 2)), 255);
    // A mask larger than the picture is cut to it.
    EXPECT_EQ(Resources::ApplyMask(picture, Grey(9, 9, 0)).size(), QSize(4, 3));
}

TEST(PictureMask, NullInputs)
{
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::green);
    EXPECT_TRUE(Resources::ApplyMask(QImage(), Grey(2, 2, 0)).isNull());
    // With no mask, the picture is left wholly opaque.
    const QImage unshaped = Resources::ApplyMask(picture, QImage());
    EXPECT_EQ(qAlpha(unshaped.pixel(1, 1)), 255);
}

} // namespace

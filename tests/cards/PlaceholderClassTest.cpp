/*
 * Tests the pictures drawn where cards are absent: PlaceholderClass's tint rule and outline items
 * by kind and size, CardbackClass and StackFullMarkerClass reloading only on a change, and the
 * marker's draw onto a TestTable. The fixture's FakeCardPictures records each requested item name
 * and can be told which are missing.
 */
#include "TestTable.h"
#include "cards/CardPictures.h"
#include "cards/CardbackClass.h"
#include "cards/PlaceholderClass.h"
#include "cards/StackFullMarkerClass.h"
#include "support/FakeCardPictures.h"

#include <gtest/gtest.h>

namespace {

class Placeholder : public ::testing::Test
{
protected:
    FakeCardPictures pictures;
};

constexpr double kTolerance = 1e-4;

// The tint stands out against the table: lighter on a dark table, darker
// on a light one, and always a valid colour.
TEST(PlaceholderTint, TableOfBackgrounds)
{
    struct Case
    {
        const char* what;
        QColor background;
        double hue, saturation, value;
    };
    const Case cases[] = {
        {"white", QColor(255, 255, 255), 0.0, 0.0, 0.9},
        {"black", QColor(0, 0, 0), 0.0, 0.0, 0.15},
        {"grey at exactly 0.8 lightens", QColor(204, 204, 204), 0.0, 0.0, 0.95},
        {"colour at exactly 0.8 lightens", QColor(204, 102, 102), 0.0, 0.35, 0.95},
        {"0.81 darkens", QColor::fromHsvF(0.3f, 0.5f, 0.81f), 0.3, 0.6, 0.71},
        {"middle", QColor::fromHsvF(0.55f, 0.6f, 0.5f), 0.55, 0.45, 0.65},
        {"saturation clamped at 1", QColor::fromHsvF(0.1f, 0.95f, 0.9f), 0.1, 1.0, 0.8},
        {"saturation clamped at 0", QColor::fromHsvF(0.7f, 0.1f, 0.5f), 0.7, 0.0, 0.65},
        {"hue kept, 0.8 lightens", QColor::fromHsvF(0.2f, 0.5f, 0.8f), 0.2, 0.35, 0.95},
    };
    // The rule the cases pin: a value of 0.8 or less gains 0.15 and loses 0.15 saturation (0.5
    // gives 0.65 and 0.35 from 0.5), above 0.8 loses 0.1 and gains 0.1 saturation (0.81 gives
    // 0.71); saturation clamps to 0..1 and hue is kept.
    for (const Case& c : cases) {
        const QColor tint = PlaceholderClass::TintFor(c.background).toHsv();
        ASSERT_TRUE(tint.isValid()) << c.what;
        // Qt reports hue -1 for greys, so it is raised to 0 before comparing.
        EXPECT_NEAR(std::max(0.0, double(tint.hsvHueF())), c.hue, 0.001) << c.what;
        EXPECT_NEAR(tint.hsvSaturationF(), c.saturation, kTolerance) << c.what;
        EXPECT_NEAR(tint.valueF(), c.value, kTolerance) << c.what;
    }
}

TEST_F(Placeholder, OutlineItemsOfKindsAndSizes)
{
    struct Case
    {
        int kind, size;
        const char* item;
    };
    // Kind 0 is the blank outline, 1 to 13 rank letters, 14 to 17 the X, O, R and redeal outlines;
    // sizes 1, 2, 3 give 60, 80, 110.
    for (Case c : {Case{0, 3, "placeholderBlank_110"}, Case{17, 1, "placeholderRedeal_60"},
                   Case{14, 2, "placeholderX_80"}, Case{15, 3, "placeholderO_110"}, Case{1, 3, "placeholderA_110"},
                   Case{10, 2, "placeholder10_80"}, Case{13, 1, "placeholderK_60"}, Case{16, 3, "placeholderR_110"}}) {
        pictures.requested.clear();
        PlaceholderClass p(c.kind, c.size);
        EXPECT_EQ(pictures.requested, QStringList{c.item});
        EXPECT_EQ(p.mPlaceholder, c.kind);
        EXPECT_EQ(p.mWidth, FakeCardPictures::CardSize(c.size).width());
    }
}

TEST_F(Placeholder, KindsWithoutOutlineHaveNoPictureAndDrawNothing)
{
    TestTable table(400, 300);
    // Kinds 18, 19 and -1 request nothing and stay zero-sized, so SetContrast and Draw record no
    // pieces.
    for (int kind : {18, 19, -1}) {
        pictures.requested.clear();
        PlaceholderClass p(kind, 3);
        EXPECT_TRUE(pictures.requested.isEmpty());
        EXPECT_TRUE(p.mPicture.isNull());
        EXPECT_EQ(p.mWidth, 0);
        EXPECT_EQ(p.mHeight, 0);
        EXPECT_EQ(p.mPlaceholder, kind);
        p.SetContrast(Qt::white);
        table.mRecording = true;
        p.Draw(10, 10);
        EXPECT_TRUE(table.mPieces.empty());
    }
    // Size 4 lies outside 1 to 3 and yields no picture.
    PlaceholderClass badSize(0, 4);
    EXPECT_TRUE(badSize.mPicture.isNull());
}

TEST_F(Placeholder, PictureIsTheTintInTheOutlinesShape)
{
    // An outline: black frame (shows), white inside (hides), a grey pixel.
    CardPictures::SetSource([](const QString&) {
        // Black rows at top and bottom, white elsewhere, one pixel of grey 128.
        QImage outline(20, 30, QImage::Format_Grayscale8);
        outline.fill(Qt::white);
        for (int x = 0; x < 20; ++x) {
            outline.setPixel(x, 0, qRgb(0, 0, 0));
            outline.setPixel(x, 29, qRgb(0, 0, 0));
        }
        outline.setPixel(5, 5, qRgb(128, 128, 128));
        return outline;
    });
    PlaceholderClass p(0, 3);
    const QColor background(0, 80, 0);
    p.SetContrast(background);
    const QColor tint = PlaceholderClass::TintFor(background);
    EXPECT_EQ(p.mPicture.pixel(3, 0), tint.rgb());
    EXPECT_EQ(qAlpha(p.mPicture.pixel(10, 10)), 0);
    // Darkness becomes alpha: white gives 0, black full tint, grey 128 gives 255 - 128 = 127.
    EXPECT_EQ(qAlpha(p.mPicture.pixel(5, 5)), 127);

    // A new size rebuilds and tints again with the same background.
    p.ChangeSize(3);
    EXPECT_EQ(p.mPicture.pixel(3, 29), tint.rgb());
    // The lambda is dropped so later tests do not get this outline.
    CardPictures::SetSource({});
}

TEST_F(Placeholder, ChangeSizeAlwaysRebuildsAndRetints)
{
    PlaceholderClass p(1, 3);
    p.SetContrast(QColor(255, 255, 255));
    pictures.requested.clear();
    p.ChangeSize(1);
    EXPECT_EQ(pictures.requested, QStringList{"placeholderA_60"});
    EXPECT_EQ(p.mWidth, 60);
    EXPECT_EQ(p.mPicture.pixel(30, 40), PlaceholderClass::TintFor(Qt::white).rgb());
    // The same size asked for again still requests the item, making two.
    p.ChangeSize(1);
    EXPECT_EQ(pictures.requested.size(), 2);
}

TEST_F(Placeholder, MissingOutlineGivesNoPictureAndIsLookedForAgain)
{
    pictures.missing.insert("placeholderJ_80");
    PlaceholderClass p(11, 2);
    EXPECT_TRUE(p.mPicture.isNull());
    EXPECT_EQ(p.mWidth, 0);
    pictures.missing.clear();
    // A missing outline is not remembered; the next ChangeSize finds it.
    p.ChangeSize(2);
    EXPECT_EQ(p.mWidth, 80);
}

TEST_F(Placeholder, CardBackReloadsOnlyOnAChange)
{
    CardbackClass back(0, 3);
    EXPECT_EQ(pictures.requested, QStringList{"cardBack_red_110"});
    pictures.requested.clear();
    // Neither the same back nor the same size reloads.
    back.ChangeCardback(0);
    back.ChangeSize(3);
    EXPECT_TRUE(pictures.requested.isEmpty());
    back.ChangeCardback(2);
    back.ChangeSize(1);
    EXPECT_EQ(pictures.requested, (QStringList{"cardBack_green_110", "cardBack_green_60"}));
    const qint64 picture = back.mPicture.cacheKey();
    // An unknown back is stored but keeps the old picture.
    back.ChangeCardback(4); // no such back: the picture stays
    EXPECT_EQ(back.mPicture.cacheKey(), picture);
    EXPECT_EQ(back.mCardback, 4);
    EXPECT_EQ(CardbackClass::ItemName(3, 2), "cardBack_blue_80");
    EXPECT_EQ(CardbackClass::ItemName(1, 0), "");
}

TEST_F(Placeholder, MarkerReloadsOnlyOnAChangeAndDrawsOverACard)
{
    StackFullMarkerClass marker(3);
    EXPECT_EQ(pictures.requested, QStringList{"stackFullMarker_110"});
    pictures.requested.clear();
    marker.ChangeSize(3);
    EXPECT_TRUE(pictures.requested.isEmpty());
    marker.ChangeSize(2);
    EXPECT_EQ(pictures.requested, QStringList{"stackFullMarker_80"});
    const qint64 picture = marker.mPicture.cacheKey();
    // Size 0 loads nothing and keeps the loaded picture.
    marker.ChangeSize(0); // size 0 (before the first game): the picture stays
    EXPECT_EQ(marker.mPicture.cacheKey(), picture);

    TestTable table(200, 200);
    marker.Draw(30, 40);
    EXPECT_EQ(table.BufferPixel(30, 40), FakeCardPictures::MarkerColor().rgb());
    // Draw paints at the given logical point and marks just the marker's square dirty.
    EXPECT_EQ(*table.DirtyRect(), RectClass(30, 40, FakeCardPictures::kMarkerSide, FakeCardPictures::kMarkerSide));
}

} // namespace

#include "TestResourceFolder.h"

#include "resources/ItemNames.h"
#include "resources/OpaqueRows.h"
#include "resources/Resources.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <cmath>

using Resources::Picture;

namespace {

class Pictures : public testing::Test
{
protected:
    TestResourceFolder folder;
};

TEST_F(Pictures, ReadOnceAndSharedAfterwards)
{
    folder.WriteItem(QStringLiteral("about"));
    const QImage first = Picture(QStringLiteral("about"));
    const QImage second = Picture(QStringLiteral("about"));
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.cacheKey(), second.cacheKey()) << "every caller gets the same picture";
    EXPECT_EQ(folder.reads, QStringList{QStringLiteral("about.png")});
}

TEST_F(Pictures, MissingFileIsLookedForAgainAtEveryCall)
{
    const QString item = QStringLiteral("ui_statusbar_long");
    EXPECT_TRUE(Picture(item).isNull());
    EXPECT_TRUE(Picture(item).isNull());
    EXPECT_EQ(folder.ReadsOf(QStringLiteral("ui_statusbar_long.png")), 2);
    folder.WriteItem(item);
    EXPECT_FALSE(Picture(item).isNull());
    EXPECT_FALSE(Picture(item).isNull());
    EXPECT_EQ(folder.ReadsOf(QStringLiteral("ui_statusbar_long.png")), 3);
}

TEST_F(Pictures, DamagedFileCountsAsMissing)
{
    folder.WriteBytes(QStringLiteral("about.png"), QByteArray("\x89PNG\r\n\x1a\nnot really", 18));
    EXPECT_TRUE(Picture(QStringLiteral("about")).isNull());
    folder.WriteItem(QStringLiteral("about"));
    EXPECT_FALSE(Picture(QStringLiteral("about")).isNull());
}

TEST_F(Pictures, FileChangedOrRemovedAfterReadingIsNotNoticed)
{
    folder.WriteItem(QStringLiteral("placeholderX_60"));
    const QImage first = Picture(QStringLiteral("placeholderX_60"));
    QImage other(10, 10, QImage::Format_RGB32);
    other.fill(Qt::red);
    folder.WriteImage(QStringLiteral("placeholderX_60.png"), other);
    EXPECT_EQ(Picture(QStringLiteral("placeholderX_60")).cacheKey(), first.cacheKey());
    folder.RemoveItem(QStringLiteral("placeholderX_60"));
    EXPECT_EQ(Picture(QStringLiteral("placeholderX_60")).cacheKey(), first.cacheKey());
    EXPECT_EQ(folder.reads.size(), 1);
}

TEST_F(Pictures, UnknownNamesReadNothing)
{
    folder.WriteImage(QStringLiteral("undo icon.png"), QImage(4, 4, QImage::Format_RGB32));
    EXPECT_TRUE(Picture(QStringLiteral("undo icon")).isNull());
    EXPECT_TRUE(Picture(QStringLiteral("../about")).isNull());
    EXPECT_TRUE(Picture(QString()).isNull());
    EXPECT_TRUE(folder.reads.isEmpty());
}

TEST_F(Pictures, NoResourceFolderGivesNoPicture)
{
    Resources::SetResourceFolder(folder.FilePath(QStringLiteral("nowhere")));
    EXPECT_TRUE(Picture(QStringLiteral("cardMask_60")).isNull());
    EXPECT_TRUE(Picture(QStringLiteral("cardAC")).isNull());
}

TEST_F(Pictures, MaskedItemReadsItsFileThenItsMaskAndIsShapedOnce)
{
    folder.WriteItem(QStringLiteral("undoicon"));
    folder.WriteItem(QStringLiteral("undoiconmask"));
    const QImage icon = Picture(QStringLiteral("undoicon"));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(folder.reads, (QStringList{QStringLiteral("undo icon.png"), QStringLiteral("undo icon mask.png")}));
    EXPECT_EQ(icon.format(), QImage::Format_ARGB32_Premultiplied);
    // Opacity is 255 − grey: white hides, black shows.
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    EXPECT_NEAR(qAlpha(icon.pixel(1, 0)), 127, 1);
    EXPECT_EQ(icon.pixel(5, 5), TestResourceFolder::PictureColour());
    // A second call neither reads nor shapes again.
    EXPECT_EQ(Picture(QStringLiteral("undoicon")).cacheKey(), icon.cacheKey());
    EXPECT_EQ(folder.reads.size(), 2);
    // The mask item keeps its own picture, unchanged, and is cached too.
    const QImage mask = Picture(QStringLiteral("undoiconmask"));
    EXPECT_EQ(folder.reads.size(), 2);
    EXPECT_EQ(mask.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(qGray(mask.pixel(0, 0)), 255);
}

TEST_F(Pictures, MaskedItemWithoutItsMaskIsNotLoadedAndTriesAgain)
{
    folder.WriteItem(QStringLiteral("stackFullMarker_60"));
    EXPECT_TRUE(Picture(QStringLiteral("stackFullMarker_60")).isNull())
        << "a marker without its mask would cover the card it marks";
    EXPECT_TRUE(Picture(QStringLiteral("stackFullMarker_60")).isNull());
    EXPECT_EQ(folder.ReadsOf(QStringLiteral("stackFullMarker_60.png")), 2);
    EXPECT_EQ(folder.ReadsOf(QStringLiteral("stackFullMarkerMask_60.png")), 2);

    folder.WriteItem(QStringLiteral("stackFullMarkerMask_60"));
    const QImage marker = Picture(QStringLiteral("stackFullMarker_60"));
    ASSERT_FALSE(marker.isNull());
    EXPECT_EQ(qAlpha(marker.pixel(0, 0)), 0) << "masked once the mask is there";
    EXPECT_EQ(Picture(QStringLiteral("stackFullMarker_60")).cacheKey(), marker.cacheKey());
    EXPECT_EQ(folder.ReadsOf(QStringLiteral("stackFullMarker_60.png")), 3);
}

TEST_F(Pictures, CardMaskServesEveryFaceAndBackOfItsSize)
{
    folder.WriteAllItems();
    const QImage mask = Picture(QStringLiteral("cardMask_80"));
    const QImage face = Picture(QStringLiteral("cardKH_80"));
    folder.reads.clear();
    const QImage back = Picture(QStringLiteral("cardBack_green_80"));
    EXPECT_EQ(folder.reads, QStringList{QStringLiteral("cardBack_green_80.png")});
    EXPECT_EQ(qAlpha(back.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(face.pixel(0, 0)), 0);
    // Shaping faces and backs leaves the mask as it was.
    const QImage again = Picture(QStringLiteral("cardMask_80"));
    EXPECT_EQ(again.cacheKey(), mask.cacheKey());
    EXPECT_EQ(qGray(again.pixel(0, 0)), 255);
    EXPECT_EQ(again.size(), QSize(80, 109));
}

TEST_F(Pictures, FaceMissingAtFirstIsReadAndMaskedLater)
{
    folder.WriteItem(QStringLiteral("cardMask_110"));
    EXPECT_TRUE(Picture(QStringLiteral("card10C")).isNull());
    folder.WriteItem(QStringLiteral("card10C"));
    const QImage face = Picture(QStringLiteral("card10C"));
    ASSERT_FALSE(face.isNull());
    EXPECT_EQ(qAlpha(face.pixel(0, 0)), 0);
    EXPECT_EQ(folder.reads, (QStringList{QStringLiteral("card_10C.png"), QStringLiteral("card_10C.png"),
                                         QStringLiteral("cardMask_110.png")}));
}

TEST_F(Pictures, CacheCanBeCountedAndCleared)
{
    folder.WriteItem(QStringLiteral("cardMask_60"));
    folder.WriteItem(QStringLiteral("cardAS_60"));
    Picture(QStringLiteral("cardAS_60"));
    EXPECT_EQ(Resources::CachedPictureCount(), 2);
    EXPECT_EQ(Resources::CachedPictureBytes(), 60 * 82 * 4 + 60 * 82);
    Resources::ClearCache();
    EXPECT_EQ(Resources::CachedPictureCount(), 0);
}

// --- Pictures for screens of other device pixel ratios ----------------------

TEST_F(Pictures, RatioTwoReadsTheDoubleFilesOnceAndKeepsTheLogicalSize)
{
    for (int scale : {1, 2}) {
        folder.WriteItem(QStringLiteral("cardQH_80"), scale);
        folder.WriteItem(QStringLiteral("cardMask_80"), scale);
    }
    const QImage face = Picture(QStringLiteral("cardQH_80"), 2.0);
    ASSERT_FALSE(face.isNull());
    EXPECT_EQ(folder.reads, (QStringList{QStringLiteral("card_QH_80@2x.png"), QStringLiteral("cardMask_80@2x.png")}))
        << "no 1x file is read for a screen of ratio 2";
    EXPECT_EQ(face.size(), QSize(160, 218));
    EXPECT_EQ(face.devicePixelRatio(), 2.0);
    EXPECT_EQ(Resources::LogicalSize(face), QSize(80, 109));
    EXPECT_EQ(face.pixel(5, 5), TestResourceFolder::DoublePictureColour());
    // Shaped by the mask's own "@2x" picture, pixel for pixel.
    EXPECT_EQ(qAlpha(face.pixel(0, 0)), 0);
    EXPECT_NEAR(qAlpha(face.pixel(1, 0)), 127, 1);
    EXPECT_EQ(qAlpha(face.pixel(2, 0)), 255);

    EXPECT_EQ(Picture(QStringLiteral("cardQH_80"), 2.0).cacheKey(), face.cacheKey());
    EXPECT_EQ(folder.reads.size(), 2);
    // The ratio-1 picture is another item of the cache, read from its own file.
    const QImage single = Picture(QStringLiteral("cardQH_80"), 1.0);
    EXPECT_EQ(single.cacheKey(), Picture(QStringLiteral("cardQH_80")).cacheKey());
    EXPECT_EQ(single.devicePixelRatio(), 1.0);
    EXPECT_EQ(single.size(), QSize(80, 109));
    EXPECT_EQ(Resources::CachedPictureCount(), 4);
}

TEST_F(Pictures, FractionalRatiosScaleTheDoublePictureOnceAndKeepTheLogicalSize)
{
    struct Case
    {
        const char* item;
        qreal ratio;
        QSize pixels;
        QImage::Format format;
    };
    const Case cases[] = {
        {"cardAC", 1.5, {165, 225}, QImage::Format_ARGB32_Premultiplied},
        {"cardAC", 1.25, {138, 188}, QImage::Format_ARGB32_Premultiplied},
        {"cardMask_80", 1.25, {100, 136}, QImage::Format_Grayscale8},
        {"stackFullMarkerMask_60", 1.75, {105, 144}, QImage::Format_Grayscale8},
        {"undoicon", 1.5, {48, 48}, QImage::Format_ARGB32_Premultiplied},
    };
    for (const QString item :
         {"cardAC", "cardMask_110", "cardMask_80", "stackFullMarkerMask_60", "undoicon", "undoiconmask"})
        folder.WriteItem(item, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        SCOPED_TRACE(c.ratio);
        const QString item = QString::fromLatin1(c.item);
        folder.reads.clear();
        const QImage picture = Picture(item, c.ratio);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), c.pixels);
        EXPECT_EQ(picture.devicePixelRatio(), c.ratio);
        EXPECT_EQ(picture.format(), c.format);
        EXPECT_EQ(Resources::LogicalSize(picture), Resources::LogicalSize(Picture(item, 2.0)));
        EXPECT_TRUE(folder.reads.contains(Resources::PictureFileName(item, 2)));
        // Scaled once: later calls (as at every paint) give the same picture
        // and read nothing.
        folder.reads.clear();
        EXPECT_EQ(Picture(item, c.ratio).cacheKey(), picture.cacheKey());
        EXPECT_TRUE(folder.reads.isEmpty());
    }
    // Smooth: the half-hidden edge pixel of the mask pattern blends in.
    const QImage icon = Picture(QStringLiteral("undoicon"), 1.5);
    EXPECT_GT(qAlpha(icon.pixel(0, 0)), 0);
    EXPECT_LT(qAlpha(icon.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(icon.pixel(20, 20)), 255);
}

// At a ratio other than 1 and 2 every edge of a design lands on the device
// pixel its logical place falls in: a device pixel wholly on one side of an
// edge shows only that side, and the pixel the edge crosses mixes the two by
// how much of it each covers. (A picture stretched to its rounded pixel size,
// or blurred across an edge, shows the field's colour a pixel beyond it: a
// line down every fanned column of cards.) For each card size, a back whose
// field ends at the shadow offset from either side, and the card mask, with
// edges there across and down.
TEST_F(Pictures, FractionalRatiosPutEveryEdgeOnTheScreensPixelGrid)
{
    struct Size
    {
        int code;
        int width;
        int height;
        int edge;
    };
    const Size sizes[] = {{1, 60, 82, 3}, {2, 80, 109, 4}, {3, 110, 150, 5}};
    const QRgb field = qRgb(200, 40, 60);
    const QRgb margin = qRgb(250, 250, 250);
    for (const Size& size : sizes) {
        const QString back = Resources::BackItemName(0, size.code);
        const QString mask = Resources::CardMaskItemName(size.code);
        // Inside [edge, side - edge) each way: the field (black in the mask).
        const auto inField = [&](int x, int y) {
            return x >= 2 * size.edge && x < 2 * (size.width - size.edge) && y >= 2 * size.edge
                   && y < 2 * (size.height - size.edge);
        };
        QImage picture(2 * size.width, 2 * size.height, QImage::Format_RGB32);
        QImage grey(picture.size(), QImage::Format_Grayscale8);
        grey.fill(0);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                picture.setPixel(x, y, inField(x, y) ? field : margin);
                grey.scanLine(y)[x] = inField(x, y) ? 0 : 255;
            }
        folder.WriteImage(Resources::PictureFileName(back, 2), picture);
        folder.WriteImage(Resources::PictureFileName(mask, 2), grey);
        // The part of device pixel i (along one axis) inside the field.
        const auto share = [&](qreal ratio, int i, int side) {
            const double from = std::max<double>(i / ratio, size.edge);
            const double to = std::min<double>((i + 1) / ratio, side - size.edge);
            return std::clamp((to - from) * ratio, 0.0, 1.0);
        };
        const QImage allShown = [&] {
            QImage shape(grey.size(), QImage::Format_Grayscale8);
            shape.fill(0);
            return shape;
        }();

        for (const qreal ratio : {1.25, 1.5, 1.75, 2.25, 2.5, 2.75, 3.0}) {
            SCOPED_TRACE(QStringLiteral("size %1 at %2").arg(size.width).arg(ratio).toStdString());
            const QImage greyScaled = Picture(mask, ratio);
            ASSERT_EQ(greyScaled.format(), QImage::Format_Grayscale8);
            int unlike = 0;
            for (int y = 0; y < greyScaled.height(); ++y)
                for (int x = 0; x < greyScaled.width(); ++x) {
                    const double inside = share(ratio, x, size.width) * share(ratio, y, size.height);
                    if (std::abs(greyScaled.constScanLine(y)[x] - 255.0 * (1.0 - inside)) > 1.0)
                        ++unlike;
                }
            EXPECT_EQ(unlike, 0) << "mask";
        }
        // The back, shaped by an all-showing mask: the same for its colours.
        folder.WriteImage(Resources::PictureFileName(mask, 2), allShown);
        Resources::ClearCache();
        for (const qreal ratio : {1.25, 1.5, 1.75, 2.25, 2.5, 2.75, 3.0}) {
            SCOPED_TRACE(QStringLiteral("back %1 at %2").arg(size.width).arg(ratio).toStdString());
            const QImage scaled = Picture(back, ratio);
            ASSERT_EQ(scaled.devicePixelRatio(), ratio);
            int unlike = 0;
            for (int y = 0; y < scaled.height(); ++y)
                for (int x = 0; x < scaled.width(); ++x) {
                    const double inside = share(ratio, x, size.width) * share(ratio, y, size.height);
                    const QRgb pixel = scaled.pixel(x, y);
                    const double green = qGreen(field) * inside + qGreen(margin) * (1.0 - inside);
                    if (qAlpha(pixel) != 255 || std::abs(qGreen(pixel) - green) > 1.0)
                        ++unlike;
                }
            EXPECT_EQ(unlike, 0) << "back";
        }
    }
}

// The opaque rows of a masked picture for a dense screen are kept beside it
// in the catalogue, for the drawing surface: bands of rows opaque all across
// a part of the picture, or not. Any other picture has none.
TEST_F(Pictures, MaskedPicturesAtHighDensityCarryTheirOpaqueRows)
{
    for (int scale : {1, 2}) {
        folder.WriteItem(QStringLiteral("cardAS_60"), scale);
        folder.WriteItem(QStringLiteral("cardMask_60"), scale);
    }
    const QImage face = Picture(QStringLiteral("cardAS_60"), 2.0);
    const Resources::OpaqueRows* rows = Resources::PictureOpaqueRows(face);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(Resources::PictureOpaqueRows(Picture(QStringLiteral("cardAS_60"), 2.0)), rows) << "found once";
    using Bands = std::vector<std::pair<int, bool>>;
    // The mask hides the top-left pixel and half hides the one beside it.
    EXPECT_EQ(rows->Bands(face.rect()), (Bands{{1, false}, {164, true}}));
    EXPECT_EQ(rows->Bands(QRect(2, 0, 10, 5)), (Bands{{5, true}}));
    EXPECT_EQ(rows->Bands(QRect(0, 0, 3, 3)), (Bands{{1, false}, {3, true}}));

    EXPECT_NE(Resources::PictureOpaqueRows(Picture(QStringLiteral("cardAS_60"), 1.5)), nullptr);
    EXPECT_EQ(Resources::PictureOpaqueRows(Picture(QStringLiteral("cardAS_60"))), nullptr) << "ratio 1";
    EXPECT_EQ(Resources::PictureOpaqueRows(Picture(QStringLiteral("cardMask_60"), 2.0)), nullptr) << "plain";
    EXPECT_EQ(Resources::PictureOpaqueRows(face.copy()), nullptr) << "a picture of the caller's own";
    Resources::ClearCache();
    EXPECT_EQ(Resources::PictureOpaqueRows(face), nullptr);
}

// A missing "@2x" file falls back to the 1x picture, and the catalogue
// remembers that it is missing at that ratio: a label painting the picture
// over and over touches no file. It looks again at another ratio, and after
// the cache is cleared.
TEST_F(Pictures, AMissingDoubleFileGivesTheSinglePictureAndIsLookedForAgainOnlyAfterAChange)
{
    folder.WriteItem(QStringLiteral("about"));
    for (const qreal ratio : {2.0, 1.5}) {
        SCOPED_TRACE(ratio);
        for (int paint = 0; paint < 50; ++paint) {
            const QImage fallback = Picture(QStringLiteral("about"), ratio);
            ASSERT_FALSE(fallback.isNull());
            EXPECT_EQ(fallback.cacheKey(), Picture(QStringLiteral("about")).cacheKey());
            EXPECT_EQ(fallback.devicePixelRatio(), 1.0);
        }
    }
    EXPECT_EQ(folder.reads, (QStringList{QStringLiteral("about@2x.png"), QStringLiteral("about.png"),
                                         QStringLiteral("about@2x.png")}))
        << "one look for the missing file at each ratio, one read of the 1x file";

    // A masked item whose mask has no "@2x" file is not shaped by the
    // smaller mask: it too stays at ratio 1, and is not looked for again.
    for (int scale : {1, 2})
        folder.WriteItem(QStringLiteral("undoicon"), scale);
    folder.WriteItem(QStringLiteral("undoiconmask"));
    folder.reads.clear();
    for (int paint = 0; paint < 20; ++paint)
        EXPECT_EQ(Picture(QStringLiteral("undoicon"), 2.0).devicePixelRatio(), 1.0);
    EXPECT_EQ(folder.ReadsOf(Resources::PictureFileName(QStringLiteral("undoicon"), 2)), 1);
    EXPECT_EQ(folder.ReadsOf(Resources::PictureFileName(QStringLiteral("undoiconmask"), 2)), 1);

    // The files turn up: at the ratios already asked nothing changes until
    // the cache is cleared; a new ratio looks at once.
    folder.WriteItem(QStringLiteral("about"), 2);
    folder.WriteItem(QStringLiteral("undoiconmask"), 2);
    EXPECT_EQ(Picture(QStringLiteral("about"), 2.0).devicePixelRatio(), 1.0);
    EXPECT_EQ(Picture(QStringLiteral("about"), 1.75).devicePixelRatio(), 1.75);
    Resources::ClearCache();
    EXPECT_EQ(Picture(QStringLiteral("about"), 2.0).devicePixelRatio(), 2.0);
    EXPECT_EQ(Picture(QStringLiteral("undoicon"), 2.0).size(), QSize(64, 64));
    EXPECT_EQ(folder.ReadsOf(QStringLiteral("about@2x.png")), 2) << "at 1.75, and at 2 after the clearing";
}

TEST(ResourceFolder, IsBesideTheProgramsFolder)
{
    EXPECT_EQ(Resources::ResourceFolder(),
              QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources")));
}

} // namespace

#include "TestResourceFolder.h"

#include "resources/ItemNames.h"
#include "resources/Resources.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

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

TEST(ResourceFolder, IsBesideTheProgramsFolder)
{
    EXPECT_EQ(Resources::ResourceFolder(),
              QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources")));
}

} // namespace

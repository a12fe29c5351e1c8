// The pictures of the quick-start and about windows (a canvas's backdrop)
// and the game finder's picture (a label) on screens of any density: the
// catalogue's picture at the screen's device pixel ratio, shown pixel for
// pixel at its logical size, and taken again on a screen of another ratio.

#include "windows/aux/CanvasControl.h"
#include "windows/aux/PictureItemLabel.h"

#include "resources/ItemNames.h"
#include "resources/Resources.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A widget as on a screen of a chosen device pixel ratio.
template <typename Widget>
class AtRatio : public Widget
{
public:
    qreal ratio = 1.0;

protected:
    int metric(QPaintDevice::PaintDeviceMetric metric) const override
    {
        if (metric == QPaintDevice::PdmDevicePixelRatio)
            return qCeil(ratio);
        if (metric == QPaintDevice::PdmDevicePixelRatioScaled)
            return qRound(ratio * QPaintDevice::devicePixelRatioFScale());
        return Widget::metric(metric);
    }
};

bool HaveArtwork()
{
    return !Resources::Picture(QStringLiteral("about")).isNull();
}

TEST(PicturesAtScreenDensity, TheCanvasBackdropIsTheAboutPictureOfTheScreensRatio)
{
    if (!HaveArtwork())
        GTEST_SKIP() << "no pictures in " << qPrintable(Resources::ResourceFolder());
    AtRatio<CanvasControl> canvas;
    canvas.resize(300, 310);
    canvas.SetBackdrop(QStringLiteral("about"));
    for (const qreal ratio : {1.0, 2.0, 1.5}) {
        SCOPED_TRACE(ratio);
        canvas.ratio = ratio;
        const QImage backdrop = canvas.Backdrop();
        EXPECT_EQ(backdrop.cacheKey(), Resources::Picture(QStringLiteral("about"), ratio).cacheKey());
        EXPECT_EQ(backdrop.devicePixelRatio(), ratio);
        EXPECT_EQ(Resources::LogicalSize(backdrop), QSize(300, 450));
        // Drawn pixel for pixel: what the canvas shows is the picture.
        const QImage shown = canvas.grab().toImage();
        ASSERT_EQ(shown.size(), QSize(300, 310) * ratio);
        int unlike = 0;
        for (int y = 0; y < shown.height(); y += 7)
            for (int x = 0; x < shown.width(); x += 5)
                if (shown.pixel(x, y) != backdrop.pixel(x, y))
                    ++unlike;
        EXPECT_EQ(unlike, 0);
    }
}

TEST(PicturesAtScreenDensity, TheLabelTakesThePictureAgainOnAScreenOfAnotherRatio)
{
    if (!HaveArtwork())
        GTEST_SKIP() << "no pictures in " << qPrintable(Resources::ResourceFolder());
    AtRatio<QLabel> label;
    label.ratio = 2.0;
    label.resize(60, 60);
    PictureItemLabel::Show(&label, QStringLiteral("icon60shadow"));
    EXPECT_EQ(label.pixmap().devicePixelRatio(), 2.0);
    EXPECT_EQ(label.pixmap().size(), QSize(120, 120));
    EXPECT_EQ(label.pixmap().toImage(), Resources::Picture(QStringLiteral("icon60shadow"), 2.0));

    for (const qreal ratio : {1.5, 1.0}) {
        SCOPED_TRACE(ratio);
        label.ratio = ratio;
        label.grab(); // a paint on the other screen
        EXPECT_EQ(label.pixmap().devicePixelRatio(), ratio);
        EXPECT_EQ(label.pixmap().deviceIndependentSize(), QSizeF(60, 60));
        EXPECT_EQ(label.pixmap().toImage(), Resources::Picture(QStringLiteral("icon60shadow"), ratio));
    }
}

// A picture without its "@2x" file shows at ratio 1 on a dense screen; the
// label paints it again and again (every expose, every repaint) without the
// catalogue touching a file, until the label goes to a screen of another
// ratio.
TEST(PicturesAtScreenDensity, ALabelWhosePictureHasNoDoubleFileReadsNoFileWhenItPaints)
{
    if (!HaveArtwork())
        GTEST_SKIP() << "no pictures in " << qPrintable(Resources::ResourceFolder());
    QTemporaryDir folder;
    for (const QString item : {"icon60shadow", "icon60shadowMask"}) {
        const QString file = Resources::PictureFileName(item, 1);
        ASSERT_TRUE(QFile::copy(Resources::ResourceFolder() + QLatin1Char('/') + file, folder.filePath(file)));
    }
    Resources::SetResourceFolder(folder.path());
    Resources::ClearCache();
    QStringList reads;
    Resources::SetReadObserver([&reads](const QString& name) { reads << name; });

    AtRatio<QLabel> label;
    label.ratio = 2.0;
    label.resize(60, 60);
    PictureItemLabel::Show(&label, QStringLiteral("icon60shadow"));
    EXPECT_EQ(label.pixmap().devicePixelRatio(), 1.0);
    EXPECT_EQ(label.pixmap().deviceIndependentSize(), QSizeF(60, 60));
    const int readsAtFirst = int(reads.size());
    // The "@2x" file looked for, the 1x picture and its mask read.
    EXPECT_EQ(readsAtFirst, 3) << reads.join(QLatin1Char(',')).toStdString();
    for (int paint = 0; paint < 30; ++paint)
        label.grab();
    EXPECT_EQ(reads.size(), readsAtFirst) << reads.join(QLatin1Char(',')).toStdString();

    label.ratio = 1.5;
    label.grab();
    EXPECT_EQ(reads.size(), readsAtFirst + 1) << "another ratio: looked for once more";
    EXPECT_EQ(label.pixmap().devicePixelRatio(), 1.0);

    Resources::SetReadObserver(nullptr);
    Resources::SetResourceFolder(QString());
    Resources::ClearCache();
}

} // namespace

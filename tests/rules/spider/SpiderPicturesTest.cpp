// A Spider table on screens of every density from 1 to 3: the face-down
// columns, the face-up cards on them and everything else show exactly what
// the "@2x" pictures hold under each device pixel's logical area.
#include "SpiderTestSupport.h"

#include "cards/CardPictures.h"
#include "cards/CardbackClass.h"
#include "resources/Resources.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace SpiderTest;

namespace {

// The "@2x" picture as a screen of that ratio should show it: each device
// pixel the average of the "@2x" pixels under its logical area, weighted by
// how much of each it covers (the part beyond the picture counting as its
// last pixel). Worked out pixel by pixel, as plainly as possible.
QImage ReferencePicture(const QImage& twice, qreal ratio)
{
    const QSize logical = Resources::LogicalSize(twice);
    const bool grey = twice.format() == QImage::Format_Grayscale8;
    const QImage in = grey ? twice : twice.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(qRound(logical.width() * ratio), qRound(logical.height() * ratio),
               grey ? QImage::Format_Grayscale8 : QImage::Format_ARGB32_Premultiplied);
    const int channels = grey ? 1 : 4;
    const double step = 2.0 / ratio;
    for (int y = 0; y < out.height(); ++y) {
        const double top = y * step;
        const double bottom = std::min<double>(in.height(), (y + 1) * step);
        for (int x = 0; x < out.width(); ++x) {
            const double left = x * step;
            const double right = std::min<double>(in.width(), (x + 1) * step);
            double sum[4] = {};
            double total = 0;
            for (int sy = int(std::floor(top)); sy < bottom; ++sy) {
                const uchar* line = in.constScanLine(sy);
                for (int sx = int(std::floor(left)); sx < right; ++sx) {
                    const double weight = (std::min<double>(sx + 1, right) - std::max<double>(sx, left))
                                          * (std::min<double>(sy + 1, bottom) - std::max<double>(sy, top));
                    for (int c = 0; c < channels; ++c)
                        sum[c] += weight * line[sx * channels + c];
                    total += weight;
                }
            }
            for (int c = 0; c < channels; ++c)
                out.scanLine(y)[x * channels + c] = uchar(std::lround(sum[c] / total));
        }
    }
    out.setDevicePixelRatio(ratio);
    return out;
}

// Device columns of the two buffers in which a pixel differs by more than
// the rounding of an average (2 in a channel), with how many pixels.
QString ColumnsUnlike(const QImage& shown, const QImage& expected)
{
    QString columns;
    std::vector<int> unlike(std::size_t(shown.width()), 0);
    for (int y = 0; y < shown.height(); ++y) {
        const QRgb* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            if (a[x] != b[x]
                && (std::abs(qRed(a[x]) - qRed(b[x])) > 2 || std::abs(qGreen(a[x]) - qGreen(b[x])) > 2
                    || std::abs(qBlue(a[x]) - qBlue(b[x])) > 2 || std::abs(qAlpha(a[x]) - qAlpha(b[x])) > 2))
                ++unlike[std::size_t(x)];
    }
    for (int x = 0; x < shown.width(); ++x)
        if (unlike[std::size_t(x)] > 0 && columns.size() < 400)
            columns += QStringLiteral("%1 (%2) ").arg(x).arg(unlike[std::size_t(x)]);
    return columns;
}

} // namespace

// CTest runs this at each ratio from 1 to 3 in steps of 0.25
// (QT_SCALE_FACTOR, see CMakeLists.txt).
TEST(SpiderTablePictures, EveryColumnShowsItsPicturesOnTheScreensPixelGrid)
{
    SpiderTable table;
    TableClass& t = table.Table();
    const qreal ratio = t.BufferPixelRatio();
    // One suit: thirteen faces a size to work out, and columns as in Spider.
    table.NewGame(QStringLiteral("Spider One Suit"), 3);
    ASSERT_NE(t.GetStackFromID(Column(1))->mBottomCard->mFace, 1) << "face-down cards in the columns";

    QHash<QString, QImage> references;
    const auto reference = [&](const QString& name) {
        if (ratio == 1.0 || ratio == 2.0)
            return Resources::Picture(name, ratio);
        auto found = references.find(name);
        if (found == references.end())
            found = references.insert(name, ReferencePicture(Resources::Picture(name, 2.0), ratio));
        return found.value();
    };
    for (int size : {1, 2, 3}) {
        SCOPED_TRACE(QStringLiteral("size %1 at ratio %2").arg(size).arg(ratio).toStdString());
        // The same table drawn with the reference pictures, then with the
        // catalogue's: every card takes its pictures again at each change.
        CardPictures::SetSource(reference);
        t.ChangeCardSize(size == 1 ? 2 : 1);
        t.ChangeCardSize(size);
        const QImage expected = t.Buffer().copy();
        CardPictures::SetSource(nullptr);
        t.ChangeCardSize(size == 1 ? 2 : 1);
        t.ChangeCardSize(size);
        ASSERT_EQ(t.mCardback->mPicture.devicePixelRatio(), ratio);
        EXPECT_EQ(ColumnsUnlike(t.Buffer(), expected), QString());
    }
}

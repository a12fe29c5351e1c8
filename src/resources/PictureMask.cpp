#include "resources/PictureMask.h"

#include <algorithm>

namespace Resources {

namespace {

// Each of the four 8-bit channels of a premultiplied pixel times f / 255,
// rounded; two channels at a time.
inline QRgb Scale(QRgb pixel, uint f)
{
    uint low = (pixel & 0x00ff00ffu) * f;
    low = ((low + ((low >> 8) & 0x00ff00ffu) + 0x00800080u) >> 8) & 0x00ff00ffu;
    uint high = ((pixel >> 8) & 0x00ff00ffu) * f;
    high = (high + ((high >> 8) & 0x00ff00ffu) + 0x00800080u) & 0xff00ff00u;
    return low | high;
}

} // namespace

QImage ApplyMask(const QImage& picture, const QImage& mask)
{
    if (picture.isNull())
        return QImage();
    QImage out = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (mask.isNull())
        return out;
    const QImage grey = mask.format() == QImage::Format_Grayscale8
        ? mask
        : mask.convertToFormat(QImage::Format_Grayscale8);
    const int width = std::min(out.width(), grey.width());
    const int height = std::min(out.height(), grey.height());
    for (int y = 0; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        const uchar* shape = grey.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            const uint keep = 255u - shape[x];
            if (keep == 255u)
                continue;
            line[x] = keep == 0u ? 0u : Scale(line[x], keep);
        }
    }
    return out;
}

} // namespace Resources

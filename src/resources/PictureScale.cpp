#include "resources/PictureScale.h"

#include "resources/Resources.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Resources {

namespace {

// The source pixels that make up one target pixel along one axis, with their
// weights in 1/65536, summing to 65536.
struct Taps
{
    int first = 0;
    std::vector<quint32> weights;
};

// For each of `target` pixels along an axis, its taps among `source` pixels,
// `step` source pixels making one target pixel.
std::vector<Taps> AxisTaps(int source, int target, double step)
{
    std::vector<Taps> taps(static_cast<std::size_t>(target));
    for (int i = 0; i < target; ++i) {
        const double from = i * step;
        const double to = std::min(double(source), (i + 1) * step);
        Taps& t = taps[std::size_t(i)];
        if (to <= from) {
            // Wholly beyond the picture: the last pixel.
            t.first = source - 1;
            t.weights.push_back(65536);
            continue;
        }
        t.first = std::min(source - 1, int(std::floor(from + 1e-9)));
        const int last = std::min(source - 1, int(std::ceil(to - 1e-9)) - 1);
        const double span = to - from;
        quint32 total = 0;
        for (int s = t.first; s <= last; ++s) {
            const double covered = std::min<double>(s + 1, to) - std::max<double>(s, from);
            const quint32 w = quint32(std::lround(std::max(0.0, covered) / span * 65536.0));
            t.weights.push_back(w);
            total += w;
        }
        // The rounding of the weights goes to the largest one.
        auto largest = std::max_element(t.weights.begin(), t.weights.end());
        *largest += 65536 - total;
    }
    return taps;
}

// Resamples `channels` 8-bit channels per pixel (1 or 4).
void Resample(const QImage& in, QImage& out, int channels, const std::vector<Taps>& across,
              const std::vector<Taps>& down)
{
    const int width = out.width();
    // Rows of the source taken across first, in 1/65536.
    std::vector<std::vector<quint32>> acrossRows(std::size_t(in.height()));
    std::vector<bool> done(std::size_t(in.height()), false);
    const auto rowAcross = [&](int y) -> const std::vector<quint32>& {
        std::vector<quint32>& row = acrossRows[std::size_t(y)];
        if (done[std::size_t(y)])
            return row;
        done[std::size_t(y)] = true;
        row.assign(std::size_t(width) * std::size_t(channels), 0);
        const uchar* line = in.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            const Taps& t = across[std::size_t(x)];
            for (int c = 0; c < channels; ++c) {
                quint64 sum = 0;
                for (std::size_t k = 0; k < t.weights.size(); ++k)
                    sum += quint64(line[(t.first + int(k)) * channels + c]) * t.weights[k];
                row[std::size_t(x * channels + c)] = quint32(sum >> 8);  // in 1/256
            }
        }
        return row;
    };
    for (int y = 0; y < out.height(); ++y) {
        const Taps& t = down[std::size_t(y)];
        uchar* line = out.scanLine(y);
        for (int i = 0; i < width * channels; ++i) {
            quint64 sum = 0;
            for (std::size_t k = 0; k < t.weights.size(); ++k)
                sum += quint64(rowAcross(t.first + int(k))[std::size_t(i)]) * t.weights[k];
            // 8 bits of fraction from across and 16 from down.
            line[i] = uchar(std::min<quint64>(255, (sum + (quint64(1) << 23)) >> 24));
        }
    }
}

} // namespace

QImage ScaleToRatio(const QImage& doublePicture, qreal ratio)
{
    if (doublePicture.isNull() || doublePicture.devicePixelRatio() != 2.0 || ratio <= 0)
        return QImage();
    const QSize logical = LogicalSize(doublePicture);
    const QSize size(std::max(1, qRound(logical.width() * ratio)), std::max(1, qRound(logical.height() * ratio)));
    const bool grey = doublePicture.format() == QImage::Format_Grayscale8;
    const QImage in = grey || doublePicture.format() == QImage::Format_ARGB32_Premultiplied
        ? doublePicture
        : doublePicture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(size, grey ? QImage::Format_Grayscale8 : QImage::Format_ARGB32_Premultiplied);
    const double step = 2.0 / ratio;
    // A premultiplied pixel's four bytes are averaged alike, whatever their
    // order in memory: the average of premultiplied pixels is one.
    Resample(in, out, grey ? 1 : 4, AxisTaps(in.width(), size.width(), step),
             AxisTaps(in.height(), size.height(), step));
    out.setDevicePixelRatio(ratio);
    return out;
}

} // namespace Resources

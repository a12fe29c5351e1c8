#include "resources/PictureScale.h"

#include "resources/Resources.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Resources {

namespace {

// The source pixels that make up one target pixel along one axis, with
// their weights, summing to 1.
struct Taps
{
    int first = 0;
    int count = 0;
    float weights[4] = {};
};

// For each of `target` pixels along an axis, its taps among `source` pixels,
// `step` source pixels (at most 2: ratios from 1 up) making one target pixel.
std::vector<Taps> AxisTaps(int source, int target, double step)
{
    std::vector<Taps> taps(static_cast<std::size_t>(target));
    for (int i = 0; i < target; ++i) {
        Taps& t = taps[std::size_t(i)];
        const double from = std::min(i * step, source - 1.0);
        const double to = std::min(double(source), std::max((i + 1) * step, from + 1e-9));
        t.first = int(std::floor(from + 1e-9));
        const int last = std::max(t.first, std::min(source - 1, int(std::ceil(to - 1e-9)) - 1));
        t.count = std::min(4, last - t.first + 1);
        for (int k = 0; k < t.count; ++k) {
            const int s = t.first + k;
            const double covered = std::min<double>(s + 1, to) - std::max<double>(s, from);
            t.weights[k] = float(std::max(0.0, covered) / (to - from));
        }
    }
    return taps;
}

// Resamples pictures of `channels` 8-bit channels per pixel (1 or 4): down
// each column first (whole rows at a time), then across each row.
template <int channels>
void Resample(const QImage& in, QImage& out, const std::vector<Taps>& across, const std::vector<Taps>& down)
{
    const int inWidth = in.width() * channels;
    std::vector<float> column(static_cast<std::size_t>(inWidth));
    for (int y = 0; y < out.height(); ++y) {
        const Taps& t = down[std::size_t(y)];
        float* sum = column.data();
        const uchar* first = in.constScanLine(t.first);
        const float w0 = t.weights[0];
        for (int i = 0; i < inWidth; ++i)
            sum[i] = w0 * first[i];
        for (int k = 1; k < t.count; ++k) {
            const uchar* line = in.constScanLine(t.first + k);
            const float w = t.weights[k];
            for (int i = 0; i < inWidth; ++i)
                sum[i] += w * line[i];
        }
        uchar* line = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x) {
            const Taps& a = across[std::size_t(x)];
            const float* from = sum + a.first * channels;
            float value[channels] = {};
            for (int k = 0; k < a.count; ++k)
                for (int c = 0; c < channels; ++c)
                    value[c] += a.weights[k] * from[k * channels + c];
            for (int c = 0; c < channels; ++c)
                line[x * channels + c] = uchar(std::min(255.0f, value[c] + 0.5f));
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
    const std::vector<Taps> across = AxisTaps(in.width(), size.width(), step);
    const std::vector<Taps> down = AxisTaps(in.height(), size.height(), step);
    if (grey)
        Resample<1>(in, out, across, down);
    else
        Resample<4>(in, out, across, down);
    out.setDevicePixelRatio(ratio);
    return out;
}

} // namespace Resources

#include "app/DefaultWindowFrames.h"

#include <algorithm>
#include <cmath>

namespace {
int Floor(double value)
{
    return int(std::floor(value));
}
} // namespace

DefaultWindowFrames DefaultWindowFrames::Designed(const QRect& available, const QSize& screen)
{
    DefaultWindowFrames frames;

    int x = Floor(double(available.width()) / 2.0 - 780.0 / 2.0);
    if (x < available.left())
        x = available.left();
    int y = Floor(double(available.height()) / 2.0 - 520.0 / 2.0);
    if (y < available.top())
        y = available.top() + 80;
    frames.play = QRect(x, y, 780, 520);

    frames.finder = QRect(10, 50, 450, 400);

    const int helpX = Floor(double(screen.width()) / 2.0 - 500.0 / 2.0);
    const int helpY = Floor((double(screen.height()) - 320.0) / 3.0);
    frames.help = QRect(helpX, helpY, 500, 320);
    return frames;
}

QRect DefaultWindowFrames::KeepInside(const QRect& frame, const QRect& available)
{
    if (available.isEmpty())
        return frame;
    const int width = std::min(frame.width(), available.width());
    const int height = std::min(frame.height(), available.height());
    const int x = std::clamp(frame.x(), available.left(), available.left() + available.width() - width);
    const int y = std::clamp(frame.y(), available.top(), available.top() + available.height() - height);
    return QRect(x, y, width, height);
}

DefaultWindowFrames DefaultWindowFrames::Compute(const QRect& available, const QSize& screen)
{
    DefaultWindowFrames frames = Designed(available, screen);
    frames.play = KeepInside(frames.play, available);
    frames.finder = KeepInside(frames.finder, available);
    frames.help = KeepInside(frames.help, available);
    return frames;
}

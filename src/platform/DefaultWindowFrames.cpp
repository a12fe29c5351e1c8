/*
 * Designed derives the three frames from the screen metrics alone; Compute then passes each frame
 * with its own top extra through WindowGeometry::KeepContentInside against the available area,
 * with no margins.
 */
#include "platform/DefaultWindowFrames.h"

#include "platform/WindowGeometry.h"

#include <algorithm>
#include <cmath>

namespace {
// Unlike a plain int cast, this rounds negatives down: -10.5 gives -11, not -10.
int Floor(double value)
{
    return int(std::floor(value));
}
} // namespace

DefaultWindowFrames DefaultWindowFrames::Designed(const QRect& available, const QSize& screen)
{
    DefaultWindowFrames frames;

    // Half the available width only, not offset by its left edge: a width of 1440 gives floor(720
    // - 390) = 330.
    int x = Floor(double(available.width()) / 2.0 - 780.0 / 2.0);
    if (x < available.left())
        x = available.left();
    int y = Floor(double(available.height()) / 2.0 - 520.0 / 2.0);
    // An available height of 500 with top 25 gives -10, which is above 25, so y becomes 105.
    if (y < available.top())
        y = available.top() + 80;
    frames.play = QRect(x, y, 780, 520);

    frames.finder = QRect(10, 50, 450, 400);

    const int helpX = Floor(double(screen.width()) / 2.0 - 500.0 / 2.0);
    // A 900-pixel screen gives floor(580 / 3) = 193.
    const int helpY = Floor((double(screen.height()) - 320.0) / 3.0);
    frames.help = QRect(helpX, helpY, 500, 320);
    return frames;
}

DefaultWindowFrames DefaultWindowFrames::Compute(const QRect& available, const QSize& screen, const TopExtras& extras)
{
    DefaultWindowFrames frames = Designed(available, screen);
    frames.play = WindowGeometry::KeepContentInside(frames.play, extras.play, QMargins(), available);
    frames.finder = WindowGeometry::KeepContentInside(frames.finder, extras.finder, QMargins(), available);
    frames.help = WindowGeometry::KeepContentInside(frames.help, extras.help, QMargins(), available);
    return frames;
}

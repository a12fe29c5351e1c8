/*
 * Rectangle arithmetic for placing windows: KeepInside moves a rectangle into an area and shrinks
 * it to fit, but never below its minimum size. The other functions reduce to it. KeepFramedInside
 * first takes the frame margins off the area. KeepContentInside adds the bars above the content,
 * places the result, then takes the bars off again. Centred centres the framed size and returns
 * the rectangle inside the frame.
 */
#include "platform/WindowGeometry.h"

#include <algorithm>

QRect WindowGeometry::KeepInside(const QRect& frame, const QRect& available, const QSize& minimum)
{
    if (available.isEmpty())
        return frame;
    // Example: width 1200 in an area 1000 wide with minimum 1100 clamps to 1000, then the max
    // gives 1100, so the minimum wins over the area; an invalid minimum of -1 counts as 0.
    const int width = std::max(std::clamp(frame.width(), 0, available.width()), std::max(0, minimum.width()));
    const int height = std::max(std::clamp(frame.height(), 0, available.height()), std::max(0, minimum.height()));
    // std::max first: a window larger than the area keeps the area's left
    // and top edges, so its title bar and menu bar stay on the screen.
    const int x = std::max(available.left(), std::min(frame.x(), available.left() + available.width() - width));
    const int y = std::max(available.top(), std::min(frame.y(), available.top() + available.height() - height));
    return QRect(x, y, width, height);
}

QRect WindowGeometry::KeepFramedInside(const QRect& window, const QMargins& margins, const QRect& available,
                                       const QSize& minimum)
{
    if (available.isEmpty())
        return window;
    return KeepInside(window, available.marginsRemoved(margins), minimum);
}

QRect WindowGeometry::KeepContentInside(const QRect& content, int topExtra, const QMargins& margins,
                                        const QRect& available, const QSize& minimum)
{
    const QRect window = content.adjusted(0, -topExtra, 0, 0);
    return KeepFramedInside(window, margins, available, minimum).adjusted(0, topExtra, 0, 0);
}

QRect WindowGeometry::Centred(const QSize& window, const QMargins& margins, const QRect& available)
{
    const QSize whole = window.grownBy(margins);
    // Integer halving puts an odd spare pixel on the right, and a whole frame wider than the area
    // gets offset 0 rather than a negative one.
    const int left = available.left() + std::max(0, (available.width() - whole.width()) / 2);
    const int top = available.top() + std::max(0, (available.height() - whole.height()) / 2);
    return QRect(QPoint(left + margins.left(), top + margins.top()), window);
}

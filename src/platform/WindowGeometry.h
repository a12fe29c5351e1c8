#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

// The arithmetic of placing a window on a screen, without any window: the
// rectangles in screen coordinates that the placement of every window is
// made of.
//
// Three rectangles describe a window: its content area (what lies below its
// menu bar and toolbar: the frame that is stored and designed), the window
// itself (content plus the `topExtra` pixels of menu bar and toolbar stacked
// above it), and its whole frame (the window plus the title bar and borders
// the window manager puts around it: `margins`).
class WindowGeometry
{
public:
    // The frame moved (and, when it is larger, shrunk, though never below
    // `minimum`) so that it lies wholly inside the available area; a frame
    // whose minimum does not fit keeps its left and top edges on the area's.
    // An empty area changes nothing.
    static QRect KeepInside(const QRect& frame, const QRect& available, const QSize& minimum = QSize());

    // The window (as Qt sets it: without the window manager's frame) placed
    // so that its whole frame, `margins` around it, lies inside the area: the
    // same as KeepInside with the area made smaller by the margins.
    static QRect KeepFramedInside(const QRect& window, const QMargins& margins, const QRect& available,
                                  const QSize& minimum = QSize());

    // A content area placed so that the whole window (`topExtra` above the
    // content, `margins` around it all) lies inside the area; `minimum` is
    // the window's (menu bar and toolbar included).
    static QRect KeepContentInside(const QRect& content, int topExtra, const QMargins& margins, const QRect& available,
                                   const QSize& minimum = QSize());

    // A window of this size (without the window manager's frame) with its
    // whole frame in the middle of the area; a frame larger than the area
    // keeps its left and top edges on the area's.
    static QRect Centred(const QSize& window, const QMargins& margins, const QRect& available);
};

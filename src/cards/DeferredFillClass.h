#pragma once

#include <QRect>
#include <QRegion>

#include <vector>

// The deferred background fill of the drawing surface's buffer above ratio 1
// (see BufferedCanvasClass.h): which device pixels an erase left waiting for
// the background colour, and which hold it already. It only keeps account;
// the surface does the filling.
//
// - Erase notes an area as pending, less what is known to hold the
//   background colour (filled since, and drawn over by nothing).
// - Cover tells that a picture's opaque rows were copied over an area: it
//   needs no fill any more. Drawn tells that anything was drawn over an area:
//   it no longer holds the background for sure.
// - TakeFill hands out what is pending within an area, to be filled now; it
//   counts as background from then on.
//
// Pictures are drawn in many small parts (a fanned column is one or two
// strips per card), so Cover and Drawn only note their rectangles; the
// regions are brought up to date at the next Erase or TakeFill.
class DeferredFillClass
{
public:
    // A new buffer of those bounds, all of it in the background colour
    // (nothing pending, all of it known); a null rectangle: nothing known.
    void Reset(const QRect& bounds);
    // The background colour changed: nothing holds the new one for sure.
    // What was pending must have been taken (filled in the old colour).
    void ForgetBackground();

    void Erase(const QRect& area);
    void Cover(const QRect& area);
    void Drawn(const QRect& area);

    bool HasPending() const { return !mPending.isEmpty(); }
    // True when something may be pending within the area.
    bool MayBePending(const QRect& area) const { return mPending.intersects(area); }
    // What is pending within the area (all of it for a null area); nothing
    // is pending there afterwards.
    QRegion TakeFill(const QRect& area = QRect());

private:
    // Applies the rectangles noted since the last call to the regions.
    void Settle();

    QRegion mPending;
    QRegion mKnownBackground;
    std::vector<QRect> mCoveredSinceSettled;
    std::vector<QRect> mDrawnSinceSettled;
};

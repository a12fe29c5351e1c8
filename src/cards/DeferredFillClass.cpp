/*
 * Tracks a deferred background fill with two regions, pending and known background, plus two short
 * lists of rectangles noted since the last Settle. Cover and Drawn only append to those lists
 * through NoteRect. Erase and TakeFill call Settle first, which removes covered areas from the
 * pending region and drawn areas from the known background before they compute.
 */
#include "cards/DeferredFillClass.h"

#include <algorithm>

namespace {

// Notes a rectangle in a list that stands for the union of its rectangles;
// the parts of a fanned column, drawn one after the other, stay one or two
// rectangles.
void NoteRect(std::vector<QRect>& list, const QRect& rect)
{
    // Only the last three entries are checked, so noting costs a bounded amount however long the
    // list grows.
    const std::size_t recent = std::min<std::size_t>(list.size(), 3);
    for (std::size_t i = list.size() - recent; i < list.size(); ++i)
        if (list[i].contains(rect))
            return;
    for (std::size_t i = list.size(); i-- > list.size() - recent;) {
        QRect& earlier = list[i];
        // Merges a rectangle with the same left and right edges that starts inside or directly
        // below an earlier one. For example, an earlier rectangle with rows 0..99 and a new one
        // with rows 100..130 become one with rows 0..130.
        if (earlier.left() == rect.left() && earlier.right() == rect.right() && rect.top() >= earlier.top()
            && rect.top() <= earlier.bottom() + 1) {
            earlier.setBottom(std::max(earlier.bottom(), rect.bottom()));
            return;
        }
    }
    list.push_back(rect);
}

} // namespace

void DeferredFillClass::Reset(const QRect& bounds)
{
    mPending = QRegion();
    mKnownBackground = bounds.isNull() ? QRegion() : QRegion(bounds);
    mCoveredSinceSettled.clear();
    mDrawnSinceSettled.clear();
}

void DeferredFillClass::ForgetBackground()
{
    Settle();
    mKnownBackground = QRegion();
}

void DeferredFillClass::Erase(const QRect& area)
{
    if (area.isEmpty())
        return;
    Settle();
    // Area already known to hold the background is not made pending again.
    mPending += QRegion(area) - mKnownBackground;
}

void DeferredFillClass::Cover(const QRect& area)
{
    // With nothing pending, a cover cannot remove anything, so it is not noted.
    if (!area.isEmpty() && !mPending.isEmpty())
        NoteRect(mCoveredSinceSettled, area);
}

void DeferredFillClass::Drawn(const QRect& area)
{
    // With no known background, a draw cannot remove anything, so it is not noted.
    if (!area.isEmpty() && !mKnownBackground.isEmpty())
        NoteRect(mDrawnSinceSettled, area);
}

QRegion DeferredFillClass::TakeFill(const QRect& area)
{
    if (mPending.isEmpty())
        return QRegion();
    Settle();
    // A null area takes the whole pending region.
    const QRegion fill = area.isNull() ? mPending : mPending.intersected(area);
    mPending -= fill;
    // The filled area counts as background until a later Drawn removes it.
    mKnownBackground += fill;
    return fill;
}

void DeferredFillClass::Settle()
{
    for (const QRect& covered : mCoveredSinceSettled)
        mPending -= covered;
    for (const QRect& drawn : mDrawnSinceSettled)
        mKnownBackground -= drawn;
    mCoveredSinceSettled.clear();
    mDrawnSinceSettled.clear();
}

/*
 * Rectangle arithmetic on the table's integer coordinates, with right and bottom edges summed in
 * 64 bits where a test could otherwise wrap.
 */
#include "cards/RectClass.h"

#include <algorithm>

void RectClass::Constructor(int x, int y, int width, int height)
{
    mPosX = x;
    mPosY = y;
    mWidth = width;
    mHeight = height;
}

bool RectClass::IsPointInside(int x, int y) const
{
    if (mWidth <= 0 || mHeight <= 0)
        return false;
    // 64-bit sums: a rectangle near the end of the integer range must not wrap.
    const long long right = (long long)mPosX + mWidth;
    const long long bottom = (long long)mPosY + mHeight;
    return mPosX <= x && x <= right && mPosY <= y && y <= bottom;
}

std::optional<RectClass> RectClass::GetRectOverlap(const RectClass& other) const
{
    const long long left = std::max(mPosX, other.mPosX);
    const long long top = std::max(mPosY, other.mPosY);
    const long long right = std::min((long long)mPosX + mWidth, (long long)other.mPosX + other.mWidth);
    const long long bottom = std::min((long long)mPosY + mHeight, (long long)other.mPosY + other.mHeight);
    // Example: (0, 0, 10, 10) and (5, 5, 10, 10) give (5, 5, 5, 5); (0, 0, 10, 10) and (10, 0, 5,
    // 5) give right 10 equal to left 10, so nothing.
    if (right <= left || bottom <= top)
        return std::nullopt;
    return RectClass(int(left), int(top), int(right - left), int(bottom - top));
}

void RectClass::Include(int x, int y, int width, int height)
{
    // The old edges are taken before the position moves, because the new width is measured from
    // the new left. Example: (10, 10, 5, 5) including (0, 20, 2, 2) becomes (0, 10, 15, 12).
    const int left = mPosX;
    const int top = mPosY;
    const int right = left + mWidth;
    const int bottom = top + mHeight;
    if (x < left)
        mPosX = x;
    if (y < top)
        mPosY = y;
    if (x + width > right)
        mWidth = x + width - mPosX;
    else
        mWidth = right - mPosX;
    if (y + height > bottom)
        mHeight = y + height - mPosY;
    else
        mHeight = bottom - mPosY;
}

#pragma once

#include <optional>

// The integer rectangle of the table: the dirty area of the drawing surface,
// the source area of a partial picture copy, the rectangle of a card or a
// stack in hit tests and the overlap of the dragged card with a stack.
// The right edge is mPosX + mWidth and the bottom edge mPosY + mHeight.
class RectClass
{
public:
    RectClass() = default;
    RectClass(int x, int y, int width, int height) { Constructor(x, y, width, height); }

    void Constructor(int x, int y, int width, int height);

    // True when mPosX <= x <= mPosX + mWidth and mPosY <= y <= mPosY + mHeight:
    // all four edges count as inside. A rectangle without area (a width or a
    // height of 0 or less) contains no point.
    bool IsPointInside(int x, int y) const;

    // The intersection, or nothing when the two only touch along an edge or
    // a corner or do not meet at all. Symmetric in its operands.
    std::optional<RectClass> GetRectOverlap(const RectClass& other) const;

    // Grows this rectangle to the bounding box of itself and the area
    // (x, y, width, height); an area of width or height 0 still extends the
    // box to its position. This is how the drawing surface gathers its dirty
    // area.
    void Include(int x, int y, int width, int height);

    bool operator==(const RectClass&) const = default;

    int mPosX = 0;
    int mPosY = 0;
    int mWidth = 0;
    int mHeight = 0;
};

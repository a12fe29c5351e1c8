/*
 * Checks RectClass point tests, overlaps and bounding boxes against worked rectangles. Each
 * rectangle is built from x, y, width and height. A point on any edge counts as inside, and a
 * rectangle with zero or negative width holds no point. Overlap comes back empty when the
 * rectangles only touch, and it is the same whichever operand comes first. Include grows the
 * rectangle to the bounding box of both areas.
 */
#include "cards/RectClass.h"

#include <gtest/gtest.h>

#include <climits>

TEST(Rect, PointTestCountsAllFourEdges)
{
    // The far edges are at 10 + 20 = 30 on both axes. So 30,30 and 10,10 are inside, while 31 and
    // 9 on either axis are outside.
    const RectClass r(10, 10, 20, 20);
    struct Case
    {
        int x, y;
        bool inside;
    };
    for (Case c : {Case{30, 30, true}, Case{10, 10, true}, Case{30, 10, true}, Case{10, 30, true}, Case{20, 20, true},
                   Case{31, 30, false}, Case{9, 10, false}, Case{10, 31, false}, Case{10, 9, false}})
        EXPECT_EQ(r.IsPointInside(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(Rect, ARectangleWithoutAreaContainsNoPoint)
{
    EXPECT_FALSE(RectClass(5, 5, 0, 0).IsPointInside(5, 5));
    EXPECT_FALSE(RectClass(5, 5, 0, 10).IsPointInside(5, 7));
    EXPECT_FALSE(RectClass(5, 5, -3, 10).IsPointInside(4, 7));
    // The 1 by 1 rectangle spans 5 to 6 on both axes, so 6,6 lies on its far corner and counts as
    // inside.
    EXPECT_TRUE(RectClass(5, 5, 1, 1).IsPointInside(6, 6));
}

TEST(Rect, PointTestNearTheIntegerLimitDoesNotWrap)
{
    // The far edge, INT_MAX - 5 + 10, is beyond the int range. The point 0 must stay outside, so a
    // wrapped edge sum must not let it in.
    const RectClass r(INT_MAX - 5, 0, 10, 10);
    EXPECT_TRUE(r.IsPointInside(INT_MAX, 5));
    EXPECT_FALSE(r.IsPointInside(0, 5));
}

TEST(Rect, OverlapIsNilForRectanglesThatOnlyTouch)
{
    const RectClass a(0, 0, 10, 10);
    EXPECT_FALSE(a.GetRectOverlap(RectClass(10, 0, 10, 10))); // shared edge
    EXPECT_FALSE(a.GetRectOverlap(RectClass(0, 10, 10, 10)));
    EXPECT_FALSE(a.GetRectOverlap(RectClass(10, 10, 5, 5))); // corner
    EXPECT_FALSE(a.GetRectOverlap(RectClass(50, 50, 5, 5)));
    EXPECT_FALSE(a.GetRectOverlap(RectClass(3, 3, 0, 0))); // no area
}

TEST(Rect, OverlapIsTheIntersectionWhicheverOperandComesFirst)
{
    struct Case
    {
        RectClass a, b, expected;
    };
    for (const Case& c : {Case{RectClass(0, 0, 10, 10), RectClass(5, 5, 10, 10), RectClass(5, 5, 5, 5)},
                          Case{RectClass(0, 0, 100, 100), RectClass(20, 30, 10, 5), RectClass(20, 30, 10, 5)},
                          Case{RectClass(-10, -10, 15, 15), RectClass(0, 0, 10, 10), RectClass(0, 0, 5, 5)}}) {
        auto ab = c.a.GetRectOverlap(c.b);
        auto ba = c.b.GetRectOverlap(c.a);
        ASSERT_TRUE(ab && ba);
        EXPECT_EQ(*ab, c.expected);
        EXPECT_EQ(*ba, c.expected);
    }
}

TEST(Rect, IncludeGrowsToTheBoundingBox)
{
    RectClass r(0, 0, 10, 10);
    r.Include(100, 200, 5, 5); // far apart: everything between is covered
    // The box runs from 0 to 100 + 5 = 105 on x and from 0 to 200 + 5 = 205 on y.
    EXPECT_EQ(r, RectClass(0, 0, 105, 205));

    RectClass n(0, 0, 10, 10);
    n.Include(-5, -5, 10, 10); // negative coordinates stay negative
    EXPECT_EQ(n, RectClass(-5, -5, 15, 15));

    RectClass z(10, 10, 5, 5);
    z.Include(40, 3, 0, 0); // an area without size still extends the box
    // On x the box runs from 10 to 40, a width of 30. On y it runs from 3 to 10 + 5 = 15, a height
    // of 12.
    EXPECT_EQ(z, RectClass(10, 3, 30, 12));

    RectClass inside(0, 0, 50, 50);
    inside.Include(10, 10, 5, 5);
    EXPECT_EQ(inside, RectClass(0, 0, 50, 50));
}

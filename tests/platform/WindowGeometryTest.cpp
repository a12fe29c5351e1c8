// The arithmetic of placing windows: a window (with the window manager's
// frame around it and its menu bar above its content) comes to lie wholly
// inside the available area, made smaller only where it does not fit.
#include "platform/WindowGeometry.h"
#include "support/QRectPrinter.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Openbox's frame in the test display: a 20-pixel title bar, 1-pixel sides
// and a 5-pixel bottom edge.
const QMargins kTitleBar(1, 20, 1, 5);

TEST(WindowGeometry, KeepInsideMovesThenShrinksNeverBelowTheMinimum)
{
    const QRect area(0, 32, 1366, 736); // under a 32-pixel panel
    const struct
    {
        const char* name;
        QRect frame;
        QSize minimum;
        QRect expected;
    } cases[] = {
        {"inside already", {100, 100, 400, 300}, {}, {100, 100, 400, 300}},
        {"above the area: moved down", {100, 0, 400, 300}, {}, {100, 32, 400, 300}},
        {"left of the screen: moved right", {-500, 100, 400, 300}, {}, {0, 100, 400, 300}},
        {"past the bottom right: moved up and left", {1200, 700, 400, 300}, {}, {966, 468, 400, 300}},
        {"higher than the area: as high as it", {100, 50, 400, 2000}, {}, {100, 32, 400, 736}},
        {"wider and higher: the whole area", {-10, -10, 5000, 5000}, {}, {0, 32, 1366, 736}},
        {"minimum larger than the area: top left kept on it", {300, 300, 400, 300}, {450, 800}, {300, 32, 450, 800}},
        {"on another screen to the right", {2000, 100, 400, 300}, {}, {966, 100, 400, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowGeometry::KeepInside(c.frame, area, c.minimum), c.expected);
    }
    // No area: nothing to keep inside.
    EXPECT_EQ(WindowGeometry::KeepInside(QRect(-5, -5, 10, 10), QRect()), QRect(-5, -5, 10, 10));
}

TEST(WindowGeometry, TheWholeFrameCountsTitleBarMenuBarAndBorders)
{
    // clang-format off
    const struct {
        const char* name;
        QRect area;
        QRect content;
        int topExtra;
        QSize minimum;
        QRect expected;  // the content
    } cases[] = {
        // The game finder at the top of the area: its title bar and menu
        // bar (25) go on the screen, the content below them.
        {"top of a bare screen", {0, 0, 1024, 600}, {0, 0, 450, 400}, 25, {}, {1, 45, 450, 400}},
        {"top under a panel", {0, 32, 1366, 736}, {10, 50, 450, 400}, 25, {}, {10, 77, 450, 400}},
        {"room for it where it is", {0, 32, 1366, 736}, {300, 200, 450, 400}, 25, {}, {300, 200, 450, 400}},
        // The play window on a low screen: the status line stays on it.
        {"too high: shorter", {0, 0, 1024, 600}, {122, 40, 780, 560}, 70, {}, {122, 90, 780, 505}},
        {"too high, minimum: top edges kept",
         {0, 0, 1024, 600}, {122, 40, 780, 560}, 70, {780, 640}, {122, 90, 780, 570}},
        {"past the right edge", {0, 0, 1024, 600}, {800, 200, 500, 320}, 25, {}, {523, 200, 500, 320}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect content = WindowGeometry::KeepContentInside(c.content, c.topExtra, kTitleBar, c.area, c.minimum);
        EXPECT_EQ(content, c.expected);
        const QRect whole = content.adjusted(0, -c.topExtra, 0, 0).marginsAdded(kTitleBar);
        if (c.minimum.isEmpty()) {
            EXPECT_TRUE(c.area.contains(whole)) << whole.y() << " " << whole.bottom();
        }
    }
    // Without a window manager the window itself is what must fit.
    EXPECT_EQ(WindowGeometry::KeepFramedInside(QRect(-3, -3, 100, 100), QMargins(), QRect(0, 0, 800, 600)),
              QRect(0, 0, 100, 100));
    EXPECT_EQ(WindowGeometry::KeepFramedInside(QRect(-3, -3, 100, 100), kTitleBar, QRect(0, 0, 800, 600)),
              QRect(1, 20, 100, 100));
}

TEST(WindowGeometry, CentredCountsTheWholeFrame)
{
    const struct
    {
        const char* name;
        QSize window;
        QMargins margins;
        QRect area;
        QRect expected;
    } cases[] = {
        {"no frame", {640, 335}, {}, {0, 0, 1024, 600}, {192, 132, 640, 335}},
        {"title bar", {640, 335}, kTitleBar, {0, 0, 1024, 600}, {192, 140, 640, 335}},
        {"under a panel", {354, 531}, kTitleBar, {0, 32, 1366, 736}, {506, 142, 354, 531}},
        {"larger than the area: its top left corner", {354, 600}, kTitleBar, {0, 0, 1024, 600}, {335, 20, 354, 600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed = WindowGeometry::Centred(c.window, c.margins, c.area);
        EXPECT_EQ(placed, c.expected);
        const QRect whole = placed.marginsAdded(c.margins);
        // As much room on either side (within a pixel of rounding).
        if (c.area.contains(whole)) {
            EXPECT_LE(std::abs((whole.left() - c.area.left()) - (c.area.right() - whole.right())), 1);
            EXPECT_LE(std::abs((whole.top() - c.area.top()) - (c.area.bottom() - whole.bottom())), 1);
        }
    }
}

} // namespace

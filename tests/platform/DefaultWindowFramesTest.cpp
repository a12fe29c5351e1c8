// The frames Window › "Reset All to Default Positions" gives the play
// window, the game finder and the help window, from the screen's metrics.
#include "platform/DefaultWindowFrames.h"

#include <gtest/gtest.h>

namespace {

TEST(DefaultFrames, DesignedFrames)
{
    // Available areas whose left and top are 0 and 22.
    const struct
    {
        QRect available;
        QSize screen;
        QRect play;
        QRect help;
    } cases[] = {
        {{0, 22, 1280, 778}, {1280, 800}, {250, 129, 780, 520}, {390, 160, 500, 320}},
        {{0, 22, 1279, 778}, {1279, 800}, {249, 129, 780, 520}, {389, 160, 500, 320}},
        {{0, 22, 700, 778}, {700, 800}, {0, 129, 780, 520}, {100, 160, 500, 320}},
        {{0, 22, 1280, 500}, {1280, 522}, {250, 102, 780, 520}, {390, 67, 500, 320}},
        {{0, 22, 1024, 746}, {1024, 768}, {122, 113, 780, 520}, {262, 149, 500, 320}},
        {{0, 22, 480, 746}, {480, 768}, {0, 113, 780, 520}, {-10, 149, 500, 320}},
    };
    for (const auto& c : cases) {
        const DefaultWindowFrames frames = DefaultWindowFrames::Designed(c.available, c.screen);
        EXPECT_EQ(frames.play, c.play) << c.available.width() << "x" << c.available.height();
        EXPECT_EQ(frames.finder, QRect(10, 50, 450, 400));
        EXPECT_EQ(frames.help, c.help) << c.screen.width() << "x" << c.screen.height();
    }
}

TEST(DefaultFrames, FramesStayInsideTheAvailableArea)
{
    const struct
    {
        QRect available;
        QSize screen;
        QRect play;
        QRect finder;
        QRect help;
    } cases[] = {
        // Room for everything: the designed frames.
        {{0, 22, 1280, 778}, {1280, 800}, {250, 129, 780, 520}, {10, 50, 450, 400}, {390, 160, 500, 320}},
        // Narrower than the play window: it takes the area's width.
        {{0, 22, 700, 778}, {700, 800}, {0, 129, 700, 520}, {10, 50, 450, 400}, {100, 160, 500, 320}},
        // Lower than the play window: it takes the area's height, at its top.
        {{0, 22, 1280, 500}, {1280, 522}, {250, 22, 780, 500}, {10, 50, 450, 400}, {390, 67, 500, 320}},
        // The help window would start left of the screen.
        {{0, 22, 480, 746}, {480, 768}, {0, 113, 480, 520}, {10, 50, 450, 400}, {0, 149, 480, 320}},
        // A panel on the left and one on top: nothing under them.
        {{64, 40, 1216, 760}, {1280, 800}, {218, 120, 780, 520}, {64, 50, 450, 400}, {390, 160, 500, 320}},
        // A second screen's area right of the first.
        {{1280, 0, 1920, 1080}, {1920, 1080}, {1280, 280, 780, 520}, {1280, 50, 450, 400}, {1280, 253, 500, 320}},
    };
    for (const auto& c : cases) {
        const DefaultWindowFrames frames = DefaultWindowFrames::Compute(c.available, c.screen);
        SCOPED_TRACE(testing::Message() << c.available.x() << "," << c.available.y() << " " << c.available.width()
                                        << "x" << c.available.height());
        EXPECT_EQ(frames.play, c.play);
        EXPECT_EQ(frames.finder, c.finder);
        EXPECT_EQ(frames.help, c.help);
        for (const QRect& frame : {frames.play, frames.finder, frames.help})
            EXPECT_TRUE(c.available.contains(frame));
    }
}

} // namespace

#pragma once

#include <QRect>

// The frames Window › "Reset All to Default Positions" gives the play window,
// the game finder and the help window, from the main screen's metrics. A
// frame is a window's content area, below its menu bar (and toolbar).
struct DefaultWindowFrames
{
    QRect play;
    QRect finder;
    QRect help;

    // The height each window stacks above its content.
    struct TopExtras
    {
        int play = 0;
        int finder = 0;
        int help = 0;
    };

    // The designed frames:
    //   play    780 x 520, centred on the available width and height counted
    //           from the screen's origin; a left edge left of the available
    //           area moves to its left edge, a top edge above it goes 80
    //           pixels below its top;
    //   finder  10, 50, 450 x 400;
    //   help    500 x 320, centred on the whole screen's width, a third of
    //           the free height down.
    // Divisions in double precision, rounded towards minus infinity.
    static DefaultWindowFrames Designed(const QRect& available, const QSize& screen);

    // The designed frames kept inside the available area with what stands
    // above each: a window wider or higher than the area takes its width or
    // height, and then moves in until no edge lies outside.
    static DefaultWindowFrames Compute(const QRect& available, const QSize& screen, const TopExtras& extras);
    static DefaultWindowFrames Compute(const QRect& available, const QSize& screen)
    {
        return Compute(available, screen, TopExtras());
    }
};

#pragma once

#include <QTimer>

// Slides the rules sidebar open or shut: every 10 ms the table narrows (or
// widens) by a quarter of the sidebar's width, uncovering (or covering) the
// sidebar behind it; the last step lands exactly on the open or closed
// width. It works on the play window of Globals::gPlayWindow and does
// nothing while there is none.
class RulesSidebarTimerClass : public QTimer
{
public:
    RulesSidebarTimerClass();

    // One step of the slide.
    virtual void Event_Action();
    // Repeating, every 10 ms, not running.
    virtual void Constructor();
    // Starts a slide: it opens when the table covers the whole window (the
    // sidebar is then shown behind it), else it closes.
    virtual void Start();

    int mMoveAmount = 0;
    bool mIsOpening = false;
};

#pragma once

class QWidget;

// The four preference keys that keep one window's frame: its left, top,
// width and height in pixels (the content area in screen coordinates).
struct WindowFrameKeys
{
    const char* left;
    const char* top;
    const char* width;
    const char* height;
};

// How the play window, the game finder and the help window remember where
// they were: they restore their frame when they open and store it when they
// close, through Globals::gPrefsDatabase.
class WindowFramePrefs
{
public:
    static const WindowFrameKeys kPlayWindow;
    static const WindowFrameKeys kGameFinderWindow;
    static const WindowFrameKeys kHelpWindow;

    // Sets each of left, top, width and height that has a stored value; the
    // others stay as the window's design and placement made them.
    static void Restore(QWidget* window, const WindowFrameKeys& keys);
    // Stores the window's left, top, width and height, in this order.
    static void Store(QWidget* window, const WindowFrameKeys& keys);
};

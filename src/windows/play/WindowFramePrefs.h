#pragma once

#include <QRect>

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

    // The stored integer of that key; false (and value untouched) when the
    // key has no row or holds no number.
    static bool ReadInteger(const char* key, int& value);
    // Stores the rectangle's left, top, width and height under the keys.
    static void StoreRect(const QRect& frame, const WindowFrameKeys& keys);

    // The frame moved (and, when it is larger, shrunk) so that it lies
    // wholly inside the available area; an empty area changes nothing.
    static QRect KeepInside(const QRect& frame, const QRect& available);
    // The available area of the screen that holds the centre of the frame,
    // else of the screen nearest to it, else of the primary screen; empty
    // when there is no screen.
    static QRect AvailableAreaFor(const QRect& frame);
};

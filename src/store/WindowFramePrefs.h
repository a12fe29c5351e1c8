#pragma once

#include "store/StoreRead.h"

#include <QRect>

#include <optional>

class QMainWindow;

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
// close, through Globals::gPrefsDatabase. A frame is the program's memory
// of where a window was, not a change of the player's: it is written when
// the file takes it, never waited for nor told of
// (PrefsDatabaseClass::RememberPrefs). Placing the frame on the screen is
// WindowPlacement's (platform/WindowPlacement.h).
class WindowFramePrefs
{
public:
    static const WindowFrameKeys kPlayWindow;
    static const WindowFrameKeys kGameFinderWindow;
    static const WindowFrameKeys kHelpWindow;

    // Sets each of left, top, width and height that has a stored value (the
    // others stay as the window's design and placement made them), then
    // keeps the window inside its screen.
    static void Restore(QMainWindow* window, const WindowFrameKeys& keys);
    // Stores the window's frame; one that is where Restore put it when the
    // file could not be read then is not written at all: the file may hold
    // another.
    static void Store(const QMainWindow* window, const WindowFrameKeys& keys);

    // The stored integer of that key; std::nullopt when the key has no row
    // or holds no number.
    static StoreRead<std::optional<int>> ReadInteger(const char* key);
    // Stores the rectangle's left, top, width and height under the keys, in
    // one transaction: all four or none.
    static void StoreRect(const QRect& frame, const WindowFrameKeys& keys);
};

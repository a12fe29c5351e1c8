#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

#include <functional>
#include <optional>

class QMainWindow;
class QWidget;

// Where the program's windows go on the screen. Every top-level window is
// placed through here: the play window, the game finder and the help window
// by their frames (stored or designed), the quick-start, about and
// preferences windows in the middle of the main screen.
//
// A window's frame is its content area: what lies below its menu bar (and
// toolbar), in screen coordinates. Wherever a window is placed, the whole
// window - menu bar, toolbar, and the title bar and borders of the window
// manager - is kept inside the available area of its screen, and made
// smaller where it does not fit, never below its minimum size.
//
// The window manager tells its frame only after a window is mapped (see
// WindowFrameWatch): until then the frame last told for another of our
// windows stands in, and a tracked window is placed again as soon as the
// window manager tells its own.
class WindowPlacement
{
public:
    // The height of what the window stacks above its content: the menu bar
    // and the toolbars at the top (as they will be laid out when the window
    // has not been shown yet).
    static int TopExtra(const QMainWindow* window);
    // The smallest the window may be: its own minimum, or what its layout
    // needs (menu bar and toolbar over the content's minimum).
    static QSize MinimumSize(const QMainWindow* window);
    // The title bar and borders the window manager puts around the window
    // (WindowFrameWatch::Margins); none without a window manager.
    static QMargins WindowSystemMargins(const QWidget* window);

    // The window's frame, and setting it: the frame as given, then the
    // whole window moved inside the available area of the screen it is on,
    // and made smaller where it does not fit, never below its minimum size.
    // A maximised, full-screen or minimised window is left as it is.
    static QRect ContentFrame(const QMainWindow* window);
    static void SetContentFrame(QMainWindow* window, const QRect& frame);
    // Puts a window in the middle of the main screen's available area, its
    // whole frame counted.
    static void CentreOnMainScreen(QWidget* window);

    // How a tracked window is placed when it is shown and when the window
    // manager tells a new frame for it.
    enum class Rule {
        KeepInside, // where it is, kept wholly inside the screen
        Centre,     // centred on the main screen when first shown, then kept inside
    };
    // Sets a window's size from the room it has: the largest window
    // (without the window manager's frame) whose whole frame fits in the
    // area the window is placed in. For a fixed-size window whose content
    // scrolls where its designed size does not fit.
    using Fit = std::function<void(const QSize& room)>;
    // Places the window by the rule now and keeps it placed so; `fit`, when
    // given, sizes the window before every placement. Call once, when the
    // window is made.
    static void Track(QMainWindow* window, Rule rule, Fit fit = {});

    // The main screen: its whole area and the part of it windows may use
    // (without the desktop's panels).
    struct ScreenMetrics
    {
        QRect geometry;
        QRect available;
    };
    static ScreenMetrics MainScreen();
    // The available area of the screen that holds the centre of the frame,
    // else of the screen nearest to it, else of the primary screen; empty
    // when there is no screen.
    static QRect AvailableAreaFor(const QRect& frame);
    // Test hook: one screen of these metrics in place of the system's
    // screens; nullopt gives the system's again.
    static void SetScreenForTest(std::optional<ScreenMetrics> screen);
};

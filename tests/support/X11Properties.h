#pragma once

// What the X server and the window manager say about a window, read straight
// from the server rather than from Qt, for the tests that run under a real
// window manager (tests/support/with-window-manager). Every function gives an
// empty result when the program does not run on X11.

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>

namespace X11Properties {

// True when the application runs on an X server (QT_QPA_PLATFORM=xcb).
bool Available();
// True when a window manager runs on the display (_NET_SUPPORTING_WM_CHECK).
bool WindowManagerRuns();

// The CARDINAL values of a property of a window (0: the root window).
QList<std::uint32_t> Cardinals(std::uint32_t window, const char* property);
// The names of the atoms an ATOM property holds.
QStringList AtomNames(std::uint32_t window, const char* property);
// A text property as UTF-8 (_NET_WM_NAME) or Latin-1 (WM_NAME).
QString Text(std::uint32_t window, const char* property);

// The work area of the first desktop (_NET_WORKAREA); empty when none is set.
QRect WorkArea();
// The window's frame as the window manager draws it: its client area in root
// coordinates (as the server has it) grown by _NET_FRAME_EXTENTS.
QMargins FrameExtents(std::uint32_t window);
QRect ClientArea(std::uint32_t window);
QRect Frame(std::uint32_t window);
// The same for a widget's top-level window (its native window must exist).
QRect Frame(const QWidget* widget);
QString WindowName(const QWidget* widget);

// The minimum and maximum sizes a window gives in WM_NORMAL_HINTS; a size not
// given is empty.
struct SizeHints
{
    QSize minimum;
    QSize maximum;
};
SizeHints NormalHints(std::uint32_t window);
// The window WM_TRANSIENT_FOR names (0: none).
std::uint32_t TransientFor(std::uint32_t window);

// What a window asks the window manager to offer in _MOTIF_WM_HINTS, which
// most desktops follow for their title-bar buttons (Openbox keeps its own
// minimise and maximise buttons whatever a window asks). True when the hints
// offer it: no functions given, or functions that leave it in.
enum class MotifFunction : std::uint32_t { Resize = 2, Move = 4, Minimize = 8, Maximize = 16, Close = 32 };
bool MotifOffers(std::uint32_t window, MotifFunction function);

// Lets the event loop run for about `ms` after the X server has handled every
// request sent so far, so that the window manager can act on them.
void Settle(int ms = 300);

} // namespace X11Properties

#pragma once

#include <QPoint>

#include <optional>

class QWidget;

// The mouse-button state that handlers test before acting, the time two
// clicks may be apart to make a double-click, in ticks (1/60 s), where the
// pointer rests, and the pointer that shows the program busy.
namespace Platform {

bool MouseButtonDown();
int DoubleClickTicks();
// The pointer's place in the widget's coordinates while it rests on the
// widget itself; nothing while it is elsewhere, or while another window (or
// a child of the widget) lies over the widget at that place.
std::optional<QPoint> PointerOn(const QWidget* widget);

// The pointer over every window of the program shows that the program is
// busy (while it waits for something that may take a while), or, once the
// wait is over, as it was before. Calls pair up.
void ShowBusyPointer(bool busy);

// Test hook: a fixed answer for MouseButtonDown; nullopt asks the system.
void SetMouseButtonOverride(std::optional<bool> down);

} // namespace Platform

#pragma once

#include <QPoint>

#include <optional>

class QWidget;

// The mouse-button state that handlers test before acting, the time two
// clicks may be apart to make a double-click, in ticks (1/60 s), and where
// the pointer rests.
namespace Platform {

bool MouseButtonDown();
int DoubleClickTicks();
// The pointer's place in the widget's coordinates while it rests on the
// widget itself; nothing while it is elsewhere, or while another window (or
// a child of the widget) lies over the widget at that place.
std::optional<QPoint> PointerOn(const QWidget* widget);

// Test hook: a fixed answer for MouseButtonDown; nullopt asks the system.
void SetMouseButtonOverride(std::optional<bool> down);

} // namespace Platform

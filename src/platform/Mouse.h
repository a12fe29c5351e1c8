#pragma once

#include <optional>

// The mouse-button state that handlers test before acting, and the time two
// clicks may be apart to make a double-click, in ticks (1/60 s).
namespace Platform {

bool MouseButtonDown();
int DoubleClickTicks();

// Test hook: a fixed answer for MouseButtonDown; nullopt asks the system.
void SetMouseButtonOverride(std::optional<bool> down);

} // namespace Platform

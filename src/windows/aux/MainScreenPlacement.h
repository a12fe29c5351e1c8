#pragma once

class QWidget;

namespace Placement {

// Puts a new window in the middle of the main screen's available area (its
// outer frame, where the window system has told us its size, else its own
// size). Call before the window is first shown.
void CentreOnMainScreen(QWidget* window);

} // namespace Placement

#pragma once

#include <QList>

class QWidget;

// What the program does with its top-level windows as a whole.
namespace Platform {

// Makes the window visible (restoring it when minimised), brings it to the
// front and gives it the focus.
void ShowWindow(QWidget* window);

// The program's top-level windows that a user can see: visible, not
// minimised, not a popup, tooltip or splash.
QList<QWidget*> VisibleWindows();

// Raises every visible window above other applications' windows, keeping
// their order among themselves, and leaves the active one in front.
void BringAllToFront();

// While a modal window (a sheet, a question) waits for its answer, a window
// it blocks that the window manager makes active (the player clicks it, say)
// hands the keyboard straight back to it, so that Return and Escape still
// answer the question. Installed once, for the whole run.
void KeepTheKeyboardWithModalWindows();

// A widget shows hover (a toolbar button its raised frame) only while the
// pointer is over it. After a popup menu and a modal window have held the
// pointer, Qt may enter a window again without telling the widget the
// pointer was last over that it has left; and a window that moves or
// changes its size under a pointer at rest (a card size that makes it
// larger, Reset All to Default Positions) tells its widgets nothing. So
// whenever the pointer enters a window, and once a window the pointer is in
// has moved or changed its size, each widget of it that still counts itself
// under the pointer but no longer has it is given its leave. Installed once,
// for the whole run.
void KeepHoverWithThePointer();

} // namespace Platform

#pragma once

#include <QColor>

class QPalette;

// How the control that has the keyboard shows it. The desktop's style marks
// the focus faintly, or not at all: a pale tint behind a check box's text
// or a web address, the outline a default button already has, nothing on a
// list or a text. The program draws one mark of its own instead, the same
// everywhere: a frame two pixels wide, in the desktop's highlight colour
// made dark enough to stand out from the window (at least 4.5:1), drawn
// wherever the style would mark the focus (around a check box's or a tab's
// text, a chosen card back, a colour swatch) and around the whole of a
// button, a popup, an edit field, a list or a text (whose rows show none of
// their own: one frame, around the list). As the desktop does, the
// mark shows once the keyboard has moved the focus in that window (Tab, or
// a window that gives the keyboard to a control as it opens), not after a
// click.
namespace Platform {

// Gives the program's style this focus mark. Installed once, for the whole
// run, before the windows are made.
void ShowTheFocusPlainly();

// The colour of the mark on a window of that palette: its highlight,
// darkened (or, on a dark window, lightened) to a contrast of at least
// 4.5:1 with the window's background.
QColor FocusMarkColor(const QPalette& palette);

} // namespace Platform

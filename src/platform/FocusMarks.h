#pragma once

#include <QColor>

class QPainter;
class QPalette;
class QRect;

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

// The mark of the item chosen among pictures (the chosen card back), which
// the focus mark may stand beside or around: not a frame but a round badge
// with a tick, so that the two are not taken one for the other. Its colour
// stands well apart from the focus mark's: of the hue across the colour
// wheel from the highlight's, and 3.5:1 at least from the focus mark in
// lightness (light beside a dark focus mark, dark beside a light one). The
// badge's rim and tick are black or white, whichever stands out from it, so
// that it shows on any picture or window.
QColor ChosenMarkColor(const QPalette& palette);
// Draws that badge in `badge` (a square).
void DrawChosenMark(QPainter* painter, const QRect& badge, const QPalette& palette);

} // namespace Platform

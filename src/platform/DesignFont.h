#pragma once

#include <QFont>

class QTextDocument;

// The fonts a window design names: "System" is the application font,
// "SmallSystem" one point smaller. A design size in points is taken as
// pixels, as the designs were drawn (one point to the pixel), so that texts
// fit the rectangles the designs give them.
namespace DesignFont {

// The system font; at that design size when size > 0.
QFont System(int size = 0, bool bold = false);
QFont SmallSystem(bool bold = false);

// Shows every text size the document gives in points at that many pixels,
// as the design's other texts: a styled text set at 12 points reads as the
// 12-pixel text of the design. Bold and every other format stay.
void PointsAsPixels(QTextDocument* document);

} // namespace DesignFont

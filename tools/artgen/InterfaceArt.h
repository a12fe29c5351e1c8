#pragma once

#include <QImage>
#include <QString>

// The pictures around the table: toolbar icons, the game finder's picture,
// the about picture, the status bar and the program's own icon.
namespace InterfaceArt {

// A toolbar icon, 32×32, as a transparent drawing (split later into its
// colour picture and its mask). `item` is the icon's item name: "gameicon",
// "newicon", "cardsmallicon", "cardmediumicon", "cardlargeicon", "undoicon",
// "autoplayicon", "rulesicon"; a null image for any other name.
QImage ToolbarIcon(const QString& item);

// The game finder's picture beside the game name, 60×60, with its shadow,
// as a transparent drawing.
QImage FinderIcon();

// The about box's picture, 300×450, opaque; its top 300×310 also shows in
// the quick-start window.
QImage About();

// The status bar's backdrop, 31 pixels high and wide enough for any window.
QImage StatusBar();

// The program's icon for the desktop, `size`×`size`, with transparency.
QImage AppIcon(int size);

} // namespace InterfaceArt

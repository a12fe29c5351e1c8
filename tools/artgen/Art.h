#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>

// Shared drawing helpers of the artwork generator: the DejaVu fonts, text and
// suit shapes fitted into boxes, colours, and the split of a drawing into a
// colour picture and a grey mask.
namespace Art {

// Loads the DejaVu fonts from the system font folder; false (with a message
// on stderr) when one is missing.
bool LoadFonts();

enum class Face { Sans, SansBold, Serif, SerifBold, MonoBold };
QFont Font(Face face);

// The outline of `text` in that face, with its baseline at y 0 and its
// cap height scaled to `capHeight` pixels; `squeeze` narrows it.
QPainterPath TextPath(Face face, const QString& text, qreal capHeight, qreal squeeze = 1.0);

// `path` moved so that its bounding box is centred on `centre`.
QPainterPath Centred(const QPainterPath& path, QPointF centre);
// `path` moved so that its bounding box has its top-centre at `topCentre`.
QPainterPath TopCentred(const QPainterPath& path, QPointF topCentre);

// The outline of one symbol of that face (a suit, a chess figure), scaled,
// aspect kept, so that its bounding box is `height` pixels high, centred on
// `centre`.
QPainterPath SymbolPath(Face face, QChar symbol, qreal height, QPointF centre);

// The suit symbol (1 clubs, 2 diamonds, 3 hearts, 4 spades) scaled, aspect
// kept, so that its height is `height`, centred on `centre`.
QPainterPath SuitPath(int suit, qreal height, QPointF centre);
// The suit's width for a given height.
qreal SuitWidth(int suit, qreal height);

bool IsRed(int suit);
QColor SuitColour(int suit);

// A new canvas of `width` × `height` logical pixels drawn at `scale` (1, or 2
// for the "@2x" pictures): the image holds scale × the pixels and carries the
// scale as its device pixel ratio, so that a painter on it draws in logical
// coordinates and every size and point is multiplied. ARGB32 (premultiplied)
// canvases start transparent; others are left for the caller to fill.
QImage Canvas(int width, int height, int scale = 1, QImage::Format format = QImage::Format_ARGB32_Premultiplied);

// The colour file of a drawing: its straight colours without the opacity
// (fully transparent pixels become `fill`), as an opaque RGB picture.
QImage ColourOf(const QImage& drawing, QColor fill = Qt::white);
// The mask file of a drawing: 8-bit grey, 255 − opacity (black shows).
QImage MaskOf(const QImage& drawing);

// The same picture with at most 256 colours (8-bit indexed), which the
// program reads much faster: exact when the picture has no more colours;
// otherwise its 256 most frequent colours, every other colour taken to the
// nearest of them.
QImage Indexed(const QImage& picture);

// A canvas with antialiasing and smooth transforms switched on.
void Prepare(class QPainter& painter);

} // namespace Art

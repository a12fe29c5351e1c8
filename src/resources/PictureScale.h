#pragma once

#include <QImage>

// How the catalogue makes a picture for a screen of a ratio other than 1 and
// 2 from the item's "@2x" picture.
namespace Resources {

// The picture at `ratio` (carried as its device pixel ratio), each side its
// logical size times the ratio, rounded. Its pixel grid is exactly the
// screen's: device pixel i covers the logical span [i / ratio,
// (i + 1) / ratio), and holds the average of the "@2x" pixels under that
// span, weighted by how much of each it covers (the part beyond the picture's
// last pixel counts as that pixel). So an edge of the design (a card's
// border, the field of a back) lands on the device pixel its logical place
// falls in and nowhere else, at any ratio, smaller or larger than 2. Grey
// pictures stay 8-bit grey; anything else comes as ARGB32 premultiplied.
// A null picture, or a picture that carries no ratio of 2, gives a null
// picture.
QImage ScaleToRatio(const QImage& doublePicture, qreal ratio);

} // namespace Resources

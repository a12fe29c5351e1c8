#pragma once

#include <QImage>

// How a mask picture shapes another picture. A mask is a grey picture: black
// shows, white hides, grey in between; a masked pixel's opacity becomes
// 255 − grey (times its own opacity). The mask is laid whole and unscaled on
// the top-left corner of the picture; pixels outside the mask keep their
// opacity.
namespace Resources {

// A new picture (ARGB32 premultiplied): `picture` shaped by `mask`. A null
// mask leaves the picture unshaped; a null picture gives a null picture.
QImage ApplyMask(const QImage& picture, const QImage& mask);

} // namespace Resources

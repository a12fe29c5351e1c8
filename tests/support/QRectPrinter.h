#pragma once

// Test failures print a QRect as "left,top widthxheight" rather than as
// bytes. GoogleTest finds this overload by argument-dependent lookup.

#include <QRect>

#include <ostream>

inline void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}

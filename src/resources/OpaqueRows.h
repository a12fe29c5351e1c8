#pragma once

#include <QImage>
#include <QRect>

#include <utility>
#include <vector>

namespace Resources {

// Where a picture is fully opaque, row by row: for each row the span of
// opaque pixels, and the rows that are opaque all across (a card but for its
// rounded corners). The catalogue finds it once for each masked picture it
// gives for a high-density screen and keeps it beside the picture
// (Resources::PictureOpaqueRows); the drawing surface copies such rows over
// an erased background instead of filling the background and drawing over
// it.
class OpaqueRows
{
public:
    // The rows of the picture as it is (any format; a picture without alpha
    // is opaque everywhere).
    static OpaqueRows Of(const QImage& picture);

    // The rows of `source` (in the picture's pixels, within the picture) in
    // bands, top down: each band's end row (past its last) and whether the
    // picture is opaque all across `source` in it.
    std::vector<std::pair<int, bool>> Bands(const QRect& source) const;

private:
    std::vector<std::pair<int, int>> mSpans; // opaque [first, last) of each row
    int mWholeTop = 0;                       // rows [mWholeTop, mWholeBottom)
    int mWholeBottom = 0;                    // are opaque all across
};

} // namespace Resources

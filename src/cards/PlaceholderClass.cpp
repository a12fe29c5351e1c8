/*
 * Builds and tints the picture an empty stack shows. SetPicture loads the outline for a kind and
 * size code, turns it into a coverage mask in mShape and leaves mPicture a transparent image of
 * the same size. SetContrast then fills mPicture with one tint, each pixel's alpha taken from the
 * mask, so the placeholder shows nothing until a background colour has been given. The colour
 * stays in mContrastBackground, so ChangeSize can rebuild for a new size and tint again without
 * being told it.
 */
#include "cards/PlaceholderClass.h"

#include "cards/BufferedCanvasClass.h"
#include "cards/CardPictures.h"
#include "cards/CardsGlobals.h"
#include "resources/Resources.h"

#include <algorithm>

namespace {

// Indexed by kind: entry k is the letter part of kind k's outline item name, so KindHasOutline's
// range 0..17 must match these 18 entries.
const char* const kKindLetters[18] = {
    "Blank", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "X", "O", "R", "Redeal",
};

double Clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

} // namespace

QString PlaceholderClass::OutlineItemName(int kind, int size)
{
    const QString suffix = CardPictures::SetSuffix(size);
    // The kind is checked before kKindLetters is indexed, so a kind outside 0..17 never reads past
    // the table.
    if (!KindHasOutline(kind) || suffix.isEmpty())
        return QString();
    return QStringLiteral("placeholder") + QLatin1String(kKindLetters[kind]) + suffix;
}

void PlaceholderClass::Constructor(int kind, int size)
{
    SetPicture(kind, size);
}

void PlaceholderClass::SetPicture(int kind, int size)
{
    QImage outline;
    const QString name = OutlineItemName(kind, size);
    if (!name.isEmpty())
        outline = CardPictures::Picture(name);
    // Kept even when no outline loads, so ChangeSize can try the same kind again at another size.
    mPlaceholder = kind;

    if (outline.isNull()) {
        mPicture = QImage();
        mShape = QImage();
        mWidth = 0;
        mHeight = 0;
        return;
    }

    // The outline is a mask: black shows, white hides, grey in between; a
    // transparent part of it hides as well.
    const QImage source = outline.convertToFormat(QImage::Format_ARGB32);
    mShape = QImage(source.size(), QImage::Format_Alpha8);
    // Example: an opaque mid-grey pixel (gray 128, alpha 255) gives coverage 127, an opaque black
    // one 255, and any pixel with alpha 0 gives 0.
    for (int y = 0; y < source.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        uchar* out = mShape.scanLine(y);
        for (int x = 0; x < source.width(); ++x)
            out[x] = uchar((255 - qGray(in[x])) * qAlpha(in[x]) / 255);
    }
    mPicture = QImage(source.size(), QImage::Format_ARGB32_Premultiplied);
    mPicture.setDevicePixelRatio(outline.devicePixelRatio());
    // Left transparent: until SetContrast has a background colour the placeholder draws nothing
    // visible.
    mPicture.fill(Qt::transparent);
    const QSize logical = Resources::LogicalSize(mPicture);
    mWidth = logical.width();
    mHeight = logical.height();
}

QColor PlaceholderClass::TintFor(const QColor& background)
{
    // Hue, saturation and value from the colour's 16-bit components, in
    // double precision: a table colour of value 0.8 (&hCCCCCC) must read as
    // exactly 0.8.
    const QRgba64 c = background.toRgb().rgba64();
    const double r = c.red() / 65535.0;
    const double g = c.green() / 65535.0;
    const double b = c.blue() / 65535.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double v = max;
    const double s = max > 0.0 ? (max - min) / max : 0.0;
    double h = 0.0; // a grey colour has no hue: 0
    // Example: pure red (1, 0, 0) has max == r, so h = 0, s = 1, v = 1; v is above 0.8, so
    // saturation 1.1 clamps to 1 and value drops to 0.9. A red maximum with blue above green gives
    // a negative sector, wrapped into 0..1 below.
    if (max > min) {
        const double d = max - min;
        if (max == r)
            h = (g - b) / d;
        else if (max == g)
            h = 2.0 + (b - r) / d;
        else
            h = 4.0 + (r - g) / d;
        h /= 6.0;
        if (h < 0.0)
            h += 1.0;
    }

    double s2, v2;
    if (v > 0.8) {
        s2 = s + 0.1;
        v2 = v - 0.1;
    } else {
        s2 = s - 0.15;
        v2 = v + 0.15;
    }
    // Example: a grey table of value 0.8 is not above 0.8, so value rises to 0.95, and saturation,
    // which would be -0.15, is forced to 0.
    if (s == 0.0)
        s2 = 0.0;
    return QColor::fromHsvF(float(h), float(Clamp01(s2)), float(Clamp01(v2)));
}

void PlaceholderClass::SetContrast(const QColor& background)
{
    mContrastBackground = background;
    SetContrast();
}

void PlaceholderClass::SetContrast()
{
    if (mPicture.isNull() || !mContrastBackground.isValid())
        return;
    const QRgb tint = TintFor(mContrastBackground).rgb();
    // The picture is premultiplied, so each straight tint pixel, with the mask's coverage as its
    // alpha, is premultiplied before it is stored.
    for (int y = 0; y < mPicture.height(); ++y) {
        const uchar* coverage = mShape.constScanLine(y);
        QRgb* out = reinterpret_cast<QRgb*>(mPicture.scanLine(y));
        for (int x = 0; x < mPicture.width(); ++x)
            out[x] = qPremultiply(qRgba(qRed(tint), qGreen(tint), qBlue(tint), coverage[x]));
    }
}

void PlaceholderClass::ChangeSize(int size)
{
    SetPicture(mPlaceholder, size);
    SetContrast();
}

void PlaceholderClass::Draw(int x, int y) const
{
    if (mPicture.isNull() || !Globals::gDrawingSurface)
        return;
    Globals::gDrawingSurface->DrawPicture(mPicture, x, y);
}

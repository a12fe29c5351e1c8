/*
 * Builds the framed swatch that the button draws and runs a click through either the replaceable
 * picker function or the desktop's colour dialog. Picker() holds one function for the whole
 * program, so a picker set by SetColorPicker applies to every well. A chosen colour goes through
 * SetColor, which rebuilds mIcon at its current size, before Change is emitted.
 */
#include "windows/aux/ColorWell.h"

#include "platform/Diagnostics.h"
#include "platform/Termination.h"

#include <QColorDialog>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QTimer>

#include <algorithm>

namespace {

// A function-local static, built on first use and shared by all wells.
ColorWell::ColorPicker& Picker()
{
    static ColorWell::ColorPicker picker;
    return picker;
}

// The colour with the hue and saturation of c and `factor` times its value.
QColor Shade(const QColor& c, double factor)
{
    const QColor hsv = c.toHsv();
    // Clamping the -1 that hsvHueF gives a grey to 0 keeps the hue passed to fromHsvF
    // non-negative. Example: grey 128 at factor 0.8 gives value 0.40, about 102.
    const double hue = std::max(0.0, double(hsv.hsvHueF())); // a grey has no hue
    return QColor::fromHsvF(float(hue), hsv.hsvSaturationF(), float(hsv.valueF() * factor)).toRgb();
}

// A one-pixel outline along the inside edge of (left, top, width, height).
void Frame(QImage& image, int left, int top, int width, int height, const QColor& color)
{
    // A 1 x 1 swatch gives the inner frame width -1, so it is skipped, and the outer frame covers
    // the single pixel.
    if (width <= 0 || height <= 0)
        return;
    QPainter painter(&image);
    painter.fillRect(left, top, width, 1, color);
    painter.fillRect(left, top + height - 1, width, 1, color);
    painter.fillRect(left, top, 1, height, color);
    painter.fillRect(left + width - 1, top, 1, height, color);
}

} // namespace

ColorWell::ColorWell(QWidget* parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, [this] { Event_Action(); });
}

void ColorWell::Event_Open()
{
    // Example: a 40 x 24 well gets a 30 x 14 swatch.
    mIcon = QImage(std::max(1, width() - 10), std::max(1, height() - 10), QImage::Format_RGB32);
    SetColor(QColor(0, 0, 0));
    emit Open();
}

QImage ColorWell::MakeSwatch(const QColor& color, int width, int height)
{
    QImage swatch(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    const int w = swatch.width();
    const int h = swatch.height();
    swatch.fill(color.rgb());
    // Order matters: the outer frame is drawn next and covers this frame's bottom row (1 + (h - 1)
    // - 1 = h - 1).
    Frame(swatch, 1, 1, w - 2, h - 1, Shade(color, 0.9));
    Frame(swatch, 0, 0, w, h, Shade(color, 0.8));
    return swatch;
}

void ColorWell::SetColor(const QColor& color)
{
    mColor = QColor(color.rgb() & 0xFFFFFF);
    // A well whose Event_Open never ran still gets a swatch of its current size.
    if (mIcon.isNull())
        mIcon = QImage(std::max(1, width() - 10), std::max(1, height() - 10), QImage::Format_RGB32);
    mIcon = MakeSwatch(mColor, mIcon.width(), mIcon.height());
    // repaint rather than update, so the new swatch shows before SetColor returns.
    repaint();
}

void ColorWell::SetColorPicker(ColorPicker picker)
{
    Picker() = std::move(picker);
}

void ColorWell::Event_Action()
{
    emit Action();
    std::optional<QColor> chosen;
    if (Picker()) {
        chosen = Picker()(mColor, this);
    } else {
        QColor picked;
        {
            const Platform::AnswerWait wait;
            // Told from inside the picker's own loop: it shows and waits.
            QTimer::singleShot(0, this, [] { qCInfo(lcSheets, "sheet up: Select Color"); });
            picked = QColorDialog::getColor(mColor, window(), QString());
        }
        if (picked.isValid())
            chosen = picked;
    }
    // A cancelled picker, or a replacement picker that returns an invalid colour, leaves the
    // colour unchanged, and no Change is emitted.
    if (!chosen || !chosen->isValid())
        return;
    SetColor(*chosen);
    emit Change(mColor);
}

void ColorWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    // Integer division rounds down: a 41-pixel-wide well with a 31-pixel swatch puts the swatch at
    // x 5.
    const QRect swatch((width() - mIcon.width()) / 2, (height() - mIcon.height()) / 2, mIcon.width(), mIcon.height());
    // With the keyboard: the style's focus frame just around the swatch,
    // under it (a style that fills its frame tints no colour).
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = swatch.adjusted(-2, -2, 2, 2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
    // Before Event_Open or SetColor has run there is no swatch, so only the bevel and the focus
    // frame are drawn.
    if (!mIcon.isNull())
        painter.drawImage(swatch.topLeft(), mIcon);
}

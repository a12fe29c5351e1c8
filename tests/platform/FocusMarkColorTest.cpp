// The colour of the keyboard's focus mark: the desktop's highlight, made to
// stand out from the window behind it.
#include "platform/FocusMarks.h"

#include <QPalette>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The mark's colour stands 4.5:1 from the window behind it, on a light
// window and on a dark one, whatever the desktop's highlight.
TEST(FocusMarkColor, StandsOutFromTheWindow)
{
    const struct
    {
        QColor window, highlight;
    } palettes[] = {
        {QColor(0xEF, 0xEF, 0xEF), QColor(0x30, 0x8C, 0xC6)}, // the usual light window
        {QColor(0xFF, 0xFF, 0xFF), QColor(0xFF, 0xFF, 0x00)}, // a pale highlight
        {QColor(0x20, 0x20, 0x20), QColor(0x10, 0x30, 0x60)}, // a dark window, a dark highlight
        {QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x80)}, // the highlight the window's grey
        {QColor(0x0D, 0x2B, 0x38), QColor(0xB1, 0x99, 0x72)}, // gold on the about box's picture
    };
    for (const auto& colours : palettes) {
        SCOPED_TRACE(colours.window.name().toStdString() + " " + colours.highlight.name().toStdString());
        QPalette palette;
        palette.setColor(QPalette::Window, colours.window);
        palette.setColor(QPalette::Highlight, colours.highlight);
        const QColor mark = Platform::FocusMarkColor(palette);
        const auto luminance = [](const QColor& c) {
            auto channel = [](double s) { return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const double a = luminance(mark), b = luminance(colours.window);
        EXPECT_GE((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05), 4.5) << mark.name().toStdString();
    }
}

} // namespace

// The colour of the keyboard's focus mark: the desktop's highlight, made to
// stand out from the window behind it; and a list's rows, which mark no
// focus of their own.
#include "platform/FocusMarks.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionViewItem>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

double Luminance(const QColor& c)
{
    auto channel = [](double s) { return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Windows and highlights of the desktops the marks must stand out on.
struct Colours
{
    QColor window, highlight;
};
const Colours kPalettes[] = {
    {QColor(0xEF, 0xEF, 0xEF), QColor(0x30, 0x8C, 0xC6)}, // the usual light window
    {QColor(0xFF, 0xFF, 0xFF), QColor(0xFF, 0xFF, 0x00)}, // a pale highlight
    {QColor(0x20, 0x20, 0x20), QColor(0x10, 0x30, 0x60)}, // a dark window, a dark highlight
    {QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x80)}, // the highlight the window's grey
    {QColor(0x0D, 0x2B, 0x38), QColor(0xB1, 0x99, 0x72)}, // gold on the about box's picture
    {QColor(0x2A, 0x2A, 0x2A), QColor(0x2A, 0x82, 0xDA)}, // a dark window, the usual highlight
    {QColor(0xF6, 0xF5, 0xF4), QColor(0xE9, 0x54, 0x20)}, // an orange highlight
    {QColor(0x20, 0x20, 0x20), QColor(0xA0, 0xD0, 0xFF)}, // a dark window, a pale highlight
};

QPalette PaletteOf(const Colours& colours)
{
    QPalette palette;
    palette.setColor(QPalette::Window, colours.window);
    palette.setColor(QPalette::Highlight, colours.highlight);
    return palette;
}

// The mark's colour stands 4.5:1 from the window behind it, on a light
// window and on a dark one, whatever the desktop's highlight.
TEST(FocusMarkColor, StandsOutFromTheWindow)
{
    for (const Colours& colours : kPalettes) {
        SCOPED_TRACE(colours.window.name().toStdString() + " " + colours.highlight.name().toStdString());
        const QColor mark = Platform::FocusMarkColor(PaletteOf(colours));
        EXPECT_GE(Contrast(mark, colours.window), 4.5) << mark.name().toStdString();
    }
}

// The mark of a chosen picture (the chosen card back) stands 3:1 at least
// from the focus mark in lightness, whatever the window and the highlight,
// and of another hue where the highlight has one; its rim and tick stand
// 4.5:1 from it.
TEST(FocusMarkColor, TheChosenMarkStandsApartFromTheFocusMark)
{
    for (const Colours& colours : kPalettes) {
        SCOPED_TRACE(colours.window.name().toStdString() + " " + colours.highlight.name().toStdString());
        const QPalette palette = PaletteOf(colours);
        const QColor focus = Platform::FocusMarkColor(palette);
        const QColor chosen = Platform::ChosenMarkColor(palette);
        EXPECT_GE(Contrast(chosen, focus), 3.0) << chosen.name().toStdString() << " " << focus.name().toStdString();
        if (colours.highlight.hsvHue() >= 0 && colours.highlight.hsvSaturation() > 64) {
            const int apart = std::abs(chosen.hsvHue() - colours.highlight.hsvHue()) % 360;
            EXPECT_GE(std::min(apart, 360 - apart), 120) << chosen.name().toStdString();
        }

        // The badge as drawn: its fill, and its rim and tick around and on it.
        QImage badge(40, 40, QImage::Format_ARGB32);
        badge.fill(colours.window);
        QPainter painter(&badge);
        Platform::DrawChosenMark(&painter, QRect(10, 10, 20, 20), palette);
        painter.end();
        EXPECT_EQ(badge.pixel(20, 14), chosen.rgb()) << "no fill under the rim";
        double ink = 0;
        for (int y = 10; y < 30; ++y)
            for (int x = 10; x < 30; ++x)
                ink = std::max(ink, Contrast(QColor(badge.pixel(x, y)), chosen));
        EXPECT_GE(ink, 4.5) << "the rim and the tick do not stand out from the fill";
    }
}

// A list is framed as a whole where it has the keyboard: its current row,
// chosen or not, is drawn the same with the keyboard's focus as without, so
// that no row looks chosen and no second frame runs inside the list's.
TEST(FocusMarkColor, AListsRowMarksNoFocusOfItsOwn)
{
    const QString desktopStyle = QApplication::style()->name();
    Platform::ShowTheFocusPlainly();
    QListWidget list;
    list.resize(200, 120);
    const struct
    {
        const char* what;
        QStyle::State state;
    } rows[] = {
        {"a row not chosen", QStyle::State_None},
        {"the chosen row", QStyle::State_Selected},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QStyleOptionViewItem option;
        option.initFrom(&list);
        option.rect = QRect(0, 0, 180, 18);
        option.text = QStringLiteral("Auto Play");
        option.features |= QStyleOptionViewItem::HasDisplay;
        option.state = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_KeyboardFocusChange | row.state;
        const auto drawn = [&](QStyle::State focus) {
            QImage image(option.rect.size(), QImage::Format_ARGB32);
            image.fill(Qt::white);
            QStyleOptionViewItem drawnOption = option;
            drawnOption.state |= focus;
            QPainter painter(&image);
            QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &drawnOption, &painter, &list);
            return image;
        };
        EXPECT_EQ(drawn(QStyle::State_HasFocus), drawn(QStyle::State_None)) << "the row marks the focus";
    }
    QApplication::setStyle(QStyleFactory::create(desktopStyle));
}

} // namespace

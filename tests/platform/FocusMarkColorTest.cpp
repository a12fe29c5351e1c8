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

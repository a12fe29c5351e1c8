// The padded text view: its inner layout from the padding, the scroll range
// by whole lines, scrolling by the bar and the wheel, new texts from the
// top, resizing without a jump, and the left border shown only when set.

#include "windows/play/PaddedEditField.h"

#include <QApplication>
#include <QScrollBar>
#include <QTextEdit>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The rules sidebar's set-up: 260 x 490, padding 15, 7, 12, 0.
std::unique_ptr<PaddedEditField> Sidebar(int height = 490)
{
    auto view = std::make_unique<PaddedEditField>();
    view->resize(260, height);
    view->show(); // a shown control follows its resizes at once
    view->SetBackgroundColor(QColor(0xD2, 0xD2, 0xD2));
    view->SetPadding(15, 7, 12, 0);
    return view;
}

// A text of n lines, each short enough not to wrap.
QString Lines(int n)
{
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines << QStringLiteral("Line <b>%1</b>").arg(i);
    return lines.join(QLatin1Char('\n'));
}

int VisibleLines(const PaddedEditField& view)
{
    return view.EditField()->height() / view.LineHeight();
}

TEST(PaddedEditField, PaddingPlacesTheText)
{
    auto view = Sidebar();
    EXPECT_EQ(view->EditField()->geometry(), QRect(15, 12, 222, 478));
    EXPECT_EQ(view->ScrollBar()->geometry(), QRect(244, 0, 16, 490));
    EXPECT_EQ(view->mPaddingLeft, 15);
    EXPECT_EQ(view->mPaddingRight, 7);
    EXPECT_EQ(view->mPaddingTop, 12);
    EXPECT_EQ(view->mPaddingBottom, 0);
    // Resizing keeps the distances.
    view->resize(260, 300);
    EXPECT_EQ(view->EditField()->geometry(), QRect(15, 12, 222, 288));
}

TEST(PaddedEditField, ScrollRangeByWholeLines)
{
    auto view = Sidebar();
    const int visible = VisibleLines(*view);
    ASSERT_GT(visible, 10);
    EXPECT_EQ(view->LineHeight(), QFontMetrics(view->EditField()->font()).height());

    const struct
    {
        int lines;
        int maximum;
    } cases[] = {{1, 0}, {visible - 1, 0}, {visible, 0}, {visible + 1, 1}, {visible + 10, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        view->SetStyledText(Lines(c.lines));
        EXPECT_EQ(view->LineCount(), c.lines);
        EXPECT_EQ(view->ScrollBar()->minimum(), 0);
        EXPECT_EQ(view->ScrollBar()->maximum(), c.maximum);
        EXPECT_EQ(view->ScrollBar()->pageStep(), visible);
        EXPECT_EQ(view->ScrollBar()->singleStep(), 1);
    }
}

TEST(PaddedEditField, TheBarScrollsByLinesAndANewTextStartsAtTheTop)
{
    auto view = Sidebar();
    view->SetStyledText(Lines(100));
    const int maximum = view->ScrollBar()->maximum();
    ASSERT_GT(maximum, 50);
    view->ScrollBar()->setValue(5);
    EXPECT_EQ(view->TopLine(), 5);
    EXPECT_EQ(view->EditField()->verticalScrollBar()->value(), 5 * view->LineHeight());
    // At the end, whole lines are shown from the top line.
    view->ScrollBar()->setValue(maximum);
    EXPECT_EQ(view->EditField()->verticalScrollBar()->value(), maximum * view->LineHeight());

    view->SetStyledText(Lines(80));
    EXPECT_EQ(view->TopLine(), 0);
    EXPECT_EQ(view->EditField()->verticalScrollBar()->value(), 0);
}

TEST(PaddedEditField, TheWheelScrollsWithinTheRange)
{
    auto view = Sidebar();
    view->SetStyledText(Lines(60));
    const int maximum = view->ScrollBar()->maximum();
    view->Event_MouseWheel(0, 0, 0, 4);
    EXPECT_EQ(view->TopLine(), 4);
    view->Event_MouseWheel(0, 0, 0, 1000);
    EXPECT_EQ(view->TopLine(), maximum);
    view->Event_MouseWheel(0, 0, 0, -1000);
    EXPECT_EQ(view->TopLine(), 0);

    // A notch towards the player scrolls down by the desktop's lines.
    QWheelEvent notch(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.get(), &notch);
    EXPECT_EQ(view->TopLine(), QApplication::wheelScrollLines());
}

TEST(PaddedEditField, ATallerControlKeepsThePosition)
{
    auto view = Sidebar(300);
    view->SetStyledText(Lines(100));
    view->ScrollBar()->setValue(30);
    const int maximum = view->ScrollBar()->maximum();
    view->resize(260, 490);
    EXPECT_EQ(view->TopLine(), 30);
    EXPECT_LT(view->ScrollBar()->maximum(), maximum);
    EXPECT_EQ(view->ScrollBar()->pageStep(), VisibleLines(*view));
}

TEST(PaddedEditField, LongLinesWrapAndCount)
{
    auto view = Sidebar();
    view->SetStyledText(QString(400, QLatin1Char('w')).replace(QStringLiteral("wwww"), QStringLiteral("www ")));
    EXPECT_GT(view->LineCount(), 3);
    EXPECT_EQ(view->ScrollBar()->maximum(), 0);
}

TEST(PaddedEditField, TheTextIsPlainWithItsBoldRuns)
{
    auto view = Sidebar();
    view->SetStyledText(QStringLiteral("Move <b>kings</b> & <i>queens</i> <b>first"));
    EXPECT_EQ(view->PlainText(), QStringLiteral("Move kings & <i>queens</i> first"));
    QTextCursor cursor(view->EditField()->document());
    cursor.setPosition(7);
    EXPECT_TRUE(cursor.charFormat().font().bold());
    EXPECT_EQ(cursor.charFormat().font().pixelSize(), 12);
    cursor.setPosition(2);
    EXPECT_FALSE(cursor.charFormat().font().bold());
    // Empty: a range of nothing.
    view->SetStyledText(QString());
    EXPECT_EQ(view->ScrollBar()->maximum(), 0);
    EXPECT_GT(view->LineHeight(), 0);
}

TEST(PaddedEditField, TheBorderShowsOnlyWhenSet)
{
    auto view = Sidebar();
    QWidget* border = view->findChild<QWidget*>(QStringLiteral("PEBorderLeft"));
    ASSERT_NE(border, nullptr);
    EXPECT_FALSE(border->isVisibleTo(view.get()));
    view->SetBorderLeftColor(QColor(0x66, 0x66, 0x66));
    EXPECT_TRUE(border->isVisibleTo(view.get()));
    EXPECT_EQ(border->geometry(), QRect(0, 0, 1, 490));
    EXPECT_EQ(view->mBorderLeftColor, QColor(0x66, 0x66, 0x66));
    // What shows: the border's colour at the left edge, the background beside.
    view->SetStyledText(QString());
    const QImage shot = view->grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, 200), QColor(0x66, 0x66, 0x66));
    EXPECT_EQ(shot.pixelColor(5, 200), QColor(0xD2, 0xD2, 0xD2));
}

} // namespace

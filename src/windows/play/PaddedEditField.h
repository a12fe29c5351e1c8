#pragma once

#include <QColor>
#include <QWidget>

class QScrollBar;
class QTextEdit;
class QWheelEvent;

// A read-only styled text (the "<b>" markup of help and rules texts) on a
// coloured background, with padding on each side, an optional 1-pixel
// border along its left edge and a scroll bar of its own at its right edge
// that scrolls by whole lines. The play window's rules sidebar is one; any
// window may use it:
//
//     auto* view = new PaddedEditField(parent);
//     view->setGeometry(520, 0, 260, 490);
//     view->SetBackgroundColor(QColor(0xD2, 0xD2, 0xD2));
//     view->SetPadding(15, 7, 12, 0);          // left, right, top, bottom
//     view->SetBorderLeftColor(QColor(0x66, 0x66, 0x66));
//     view->SetStyledText(rulesText);          // shown from its first line
//
// Inner controls (named, for tests): "PEBackgroundRectangle" (the whole
// area), "PEBorderLeft" (hidden until SetBorderLeftColor), "PEEditField" (the
// text, inset by the padding; it takes no mouse input, focus or selection)
// and "PEScrollBar" (16 pixels wide along the right edge). The scroll bar's
// value is the number of the wrapped line shown at the top of the text.
// The text is 12 pixels high, bold where marked.
class PaddedEditField : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kScrollBarWidth = 16;

    explicit PaddedEditField(QWidget* parent = nullptr);
    ~PaddedEditField() override;

    // Lays the text out inside the padding (pixels); the border, the
    // background and the scroll bar stay where they are.
    void SetPadding(int left, int right, int top, int bottom);
    void SetBackgroundColor(const QColor& color);
    // Replaces the text (with its "<b>" markup) and scrolls to its top.
    void SetStyledText(const QString& text);
    // Works out the scroll range from the wrapped lines and the height of the
    // text area: 0 to (lines - whole lines visible), never below 0; a page is
    // the lines visible. toTop goes back to the first line.
    void ResetScrollbar(bool toTop);
    // Colours the left border and shows it.
    void SetBorderLeftColor(const QColor& color);

    // The scroll bar's value changed: the text follows.
    void PEScrollBar_ValueChanged();
    // The control's size is changing: the range follows, the position stays
    // (within the new range).
    void Event_Resizing();
    // Scrolls by the wheel: deltaY lines (positive towards the end).
    bool Event_MouseWheel(int x, int y, int deltaX, int deltaY);

    // --- Read access -----------------------------------------------------------

    QString PlainText() const;
    // The number of wrapped lines, and the line at the top of the text area.
    int LineCount() const;
    int TopLine() const;
    // Pixel height of one line of the text's font.
    int LineHeight() const;
    QScrollBar* ScrollBar() const { return mScrollBar; }
    QTextEdit* EditField() const { return mEditField; }

    int mPaddingLeft = 0;
    int mPaddingTop = 0;
    int mPaddingBottom = 0;
    QColor mColor = Qt::white;
    int mPaddingRight = 0;
    QColor mBorderLeftColor = Qt::black;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void LayoutInnerControls();
    // The pixel top of every wrapped line, in document coordinates.
    QList<int> LineTops() const;
    // The wrapped line that holds the character position.
    int LineOfPosition(int position) const;

    QWidget* mBackground = nullptr;
    QWidget* mBorderLeft = nullptr;
    QTextEdit* mEditField = nullptr;
    QScrollBar* mScrollBar = nullptr;
    int mWheelRemainder = 0; // wheel movement short of a whole step
};

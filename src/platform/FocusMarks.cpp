#include "platform/FocusMarks.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMarkWidth = 2;
constexpr double kLeastContrast = 4.5;

// The relative luminance of a colour, 0 (black) to 1 (white).
double Luminance(const QColor& color)
{
    auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A frame `width` pixels wide along the inside of `rect`.
void FillFrame(QPainter* painter, const QRect& rect, int width, const QColor& color)
{
    painter->fillRect(rect.left(), rect.top(), rect.width(), width, color);
    painter->fillRect(rect.left(), rect.bottom() - width + 1, rect.width(), width, color);
    painter->fillRect(rect.left(), rect.top(), width, rect.height(), color);
    painter->fillRect(rect.right() - width + 1, rect.top(), width, rect.height(), color);
}

// The mark: a frame kMarkWidth pixels wide along the inside of `rect`, and
// within it a line of the opposite lightness, which parts it from whatever
// it runs over (the dark letters of a text cut at the bottom of a list).
void DrawMark(QPainter* painter, const QRect& rect, const QPalette& palette)
{
    if (rect.width() < 2 * kMarkWidth || rect.height() < 2 * kMarkWidth)
        return;
    const QColor color = Platform::FocusMarkColor(palette);
    FillFrame(painter, rect, kMarkWidth, color);
    const QRect inside = rect.adjusted(kMarkWidth, kMarkWidth, -kMarkWidth, -kMarkWidth);
    if (inside.width() > 2 && inside.height() > 2)
        FillFrame(painter, inside, 1, Luminance(color) < 0.18 ? QColor(Qt::white) : QColor(Qt::black));
}

// Whether a control drawn with this option is to show the keyboard's focus.
bool ShowsFocus(const QStyleOption* option)
{
    return option && (option->state & QStyle::State_HasFocus) && (option->state & QStyle::State_KeyboardFocusChange);
}

// The desktop's style with the program's focus mark. Where the style marks
// the focus (its focus rectangle), the mark is drawn there instead of the
// style's. A control whose drawing marks no focus of its own (a push
// button, a popup, an edit field) gets the mark around its whole frame.
class FocusMarkStyle : public QProxyStyle
{
public:
    explicit FocusMarkStyle(const QString& base) : QProxyStyle(base) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_FrameFocusRect) {
            // Callers ask for it only for the control that has the focus;
            // like the desktop's, it shows once the keyboard moved it.
            if (option && (option->state & State_KeyboardFocusChange)) {
                DrawMark(painter, option->rect, option->palette);
                ++mMarksDrawn;
            }
            return;
        }
        if (element == PE_PanelLineEdit) {
            MarkAfter(option, painter, [&] { QProxyStyle::drawPrimitive(element, option, painter, widget); });
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if ((element == CE_CheckBox || element == CE_RadioButton) && ShowsFocus(option)) {
            // The mark around the text, a little apart from it, instead of
            // the style's marks.
            if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
                QStyleOptionButton unmarked = *button;
                unmarked.state &= ~State_HasFocus;
                QProxyStyle::drawControl(element, &unmarked, painter, widget);
                const SubElement focus = element == CE_CheckBox ? SE_CheckBoxFocusRect : SE_RadioButtonFocusRect;
                const QRect text = QProxyStyle::subElementRect(focus, option, widget);
                DrawMark(painter, text.adjusted(-2, -1, 2, 1).intersected(option->rect), option->palette);
                ++mMarksDrawn;
                return;
            }
        }
        // A list's or a table's row: the list is framed as a whole, and its
        // rows mark no focus of their own (a framed row would look chosen,
        // and the two frames would run together at the list's edges).
        if (element == CE_ItemViewItem && option && (option->state & State_HasFocus)) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option)) {
                QStyleOptionViewItem unmarked = *item;
                unmarked.state &= ~State_HasFocus;
                QProxyStyle::drawControl(element, &unmarked, painter, widget);
                return;
            }
        }
        // A tab's label: the style marks the focus there without going
        // through the program's style.
        if (element == CE_PushButton || element == CE_TabBarTabLabel) {
            MarkAfter(option, painter, [&] { QProxyStyle::drawControl(element, option, painter, widget); });
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        if (control == CC_ComboBox || control == CC_ToolButton) {
            MarkAfter(option, painter, [&] { QProxyStyle::drawComplexControl(control, option, painter, widget); });
            return;
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

private:
    // Draws the control; when it has the focus and its drawing marked it
    // nowhere, marks its frame.
    template <typename Draw>
    void MarkAfter(const QStyleOption* option, QPainter* painter, Draw draw) const
    {
        const int before = mMarksDrawn;
        draw();
        if (ShowsFocus(option) && mMarksDrawn == before) {
            // Inside the style's outline, which a default button already
            // draws in the highlight colour.
            DrawMark(painter, option->rect.adjusted(1, 1, -1, -1), option->palette);
            ++mMarksDrawn;
        }
    }

    mutable int mMarksDrawn = 0;
};

// A list, a table or a text shows its content in a viewport that covers
// all but the thin frame the style draws: the mark lies over it, in a
// widget of its own that follows the focus from one such control to the
// next and lets every click through.
class FocusMarkOverlay : public QWidget
{
public:
    FocusMarkOverlay()
    {
        setObjectName(QStringLiteral("FocusMarkOverlay"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QWidget* control = parentWidget();
        if (!control || !control->hasFocus() || !control->window()->testAttribute(Qt::WA_KeyboardFocusChange))
            return;
        QPainter painter(this);
        DrawMark(&painter, rect(), control->palette());
    }
};

// Puts the overlay on each such control that takes the keyboard.
class FocusMarkFollower : public QObject
{
public:
    explicit FocusMarkFollower(QObject* parent) : QObject(parent)
    {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Follow(now); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched == mControl && mOverlay
            && (type == QEvent::Resize || type == QEvent::Show || type == QEvent::LayoutRequest)) {
            // The control lays its scroll bars out above its other children
            // as it goes: the mark goes back on top once it has.
            mOverlay->setGeometry(mControl->rect());
            QTimer::singleShot(0, mOverlay, [overlay = mOverlay] {
                if (overlay)
                    overlay->raise();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static bool TakesOverlay(const QWidget* widget)
    {
        // A popup's list (an open popup menu) shows its current row.
        if (!widget || (widget->window()->windowFlags() & Qt::Popup) == Qt::Popup)
            return false;
        return qobject_cast<const QAbstractScrollArea*>(widget) != nullptr;
    }

    void Follow(QWidget* now)
    {
        if (mControl)
            mControl->removeEventFilter(this);
        mControl = TakesOverlay(now) ? now : nullptr;
        if (!mControl) {
            if (mOverlay)
                mOverlay->hide();
            return;
        }
        if (!mOverlay)
            mOverlay = new FocusMarkOverlay;
        // Deleted with the control it lies on; made again for the next.
        mOverlay->setParent(mControl);
        mOverlay->setGeometry(mControl->rect());
        mOverlay->raise();
        mOverlay->show();
        mControl->installEventFilter(this);
        QTimer::singleShot(0, mOverlay, [overlay = mOverlay] {
            if (overlay)
                overlay->raise();
        });
    }

    QPointer<QWidget> mControl;
    QPointer<FocusMarkOverlay> mOverlay;
};

} // namespace

namespace Platform {

QColor FocusMarkColor(const QPalette& palette)
{
    const QColor background = palette.color(QPalette::Active, QPalette::Window);
    const bool darkWindow = Luminance(background) < 0.18;
    QColor mark = palette.color(QPalette::Active, QPalette::Highlight);
    for (int step = 0; step < 24 && Contrast(mark, background) < kLeastContrast; ++step)
        mark = darkWindow ? mark.lighter(115) : mark.darker(115);
    if (Contrast(mark, background) < kLeastContrast)
        mark = darkWindow ? QColor(Qt::white) : QColor(Qt::black);
    return mark;
}

QColor ChosenMarkColor(const QPalette& palette)
{
    constexpr double kApartFromTheFocus = 3.5;
    const QColor focus = FocusMarkColor(palette);
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight).toHsv();
    // Across the colour wheel from the highlight; a grey highlight has no
    // hue, and the mark is amber then.
    const int hue = highlight.hsvHue() < 0 ? 40 : (highlight.hsvHue() + 180) % 360;
    const bool lightMark = Luminance(focus) < 0.18;
    // From the purest colour of that hue towards white (beside a dark focus
    // mark) or black (beside a light one), until it stands far enough apart.
    QColor mark = QColor::fromHsv(hue, 255, 255);
    for (int step = 1; step <= 32 && Contrast(mark, focus) < kApartFromTheFocus; ++step) {
        mark = lightMark ? QColor::fromHsv(hue, 255 - step * 255 / 32, 255)
                         : QColor::fromHsv(hue, 255, 255 - step * 255 / 32);
    }
    // As it is painted: eight bits a channel.
    return QColor(mark.rgb());
}

void DrawChosenMark(QPainter* painter, const QRect& badge, const QPalette& palette)
{
    const QColor fill = ChosenMarkColor(palette);
    const QColor ink = Luminance(fill) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    const QRectF square(badge);
    const double size = std::min(square.width(), square.height());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const double rim = std::max(1.5, size / 12);
    painter->setPen(QPen(ink, rim));
    painter->setBrush(fill);
    painter->drawEllipse(square.adjusted(rim / 2, rim / 2, -rim / 2, -rim / 2));
    // The tick: down to the left of the middle, then up to the right.
    QPainterPath tick;
    tick.moveTo(square.left() + size * 0.28, square.top() + size * 0.52);
    tick.lineTo(square.left() + size * 0.44, square.top() + size * 0.68);
    tick.lineTo(square.left() + size * 0.73, square.top() + size * 0.35);
    painter->setPen(QPen(ink, std::max(2.0, size / 9), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(tick);
    painter->restore();
}

void ShowTheFocusPlainly()
{
    if (!qApp || dynamic_cast<FocusMarkStyle*>(QApplication::style()))
        return;
    // The desktop's own style underneath: its look, with the program's mark.
    QApplication::setStyle(new FocusMarkStyle(QApplication::style()->name()));
    new FocusMarkFollower(qApp);
}

} // namespace Platform

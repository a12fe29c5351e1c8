/*
 * Paints in a fixed order: the backdrop, then the focus frame, then the owner's Paint handler. It
 * passes presses and unmodified keys to the owner's handler functions. The backdrop is fetched
 * from the resources on every paint, so it always matches the canvas's current pixel density.
 */
#include "windows/aux/CanvasControl.h"

#include "resources/Resources.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

CanvasControl::CanvasControl(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void CanvasControl::SetBackdrop(const QString& item)
{
    mBackdropItem = item;
    update();
}

QImage CanvasControl::Backdrop() const
{
    // An empty item name returns at once, so the resources are never asked for an unnamed picture.
    if (mBackdropItem.isEmpty())
        return QImage();
    return Resources::Picture(mBackdropItem, devicePixelRatioF());
}

void CanvasControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QImage backdrop = Backdrop();
    if (!backdrop.isNull())
        painter.drawImage(0, 0, backdrop);
    // The focus frame under what the handler draws: a style that fills its
    // frame tints nothing drawn there.
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        if (FocusArea)
            focus.rect = FocusArea();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
    if (Paint)
        Paint(painter);
}

void CanvasControl::mousePressEvent(QMouseEvent* event)
{
    if (MouseDown) {
        const QPoint p = event->position().toPoint();
        MouseDown(p.x(), p.y());
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CanvasControl::keyPressEvent(QKeyEvent* event)
{
    // Keypad keys still count as unmodified. A key that KeyDown refuses, or any key pressed with
    // Ctrl, Shift or Alt, goes on to QWidget, where the parent can take it.
    if (KeyDown && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && KeyDown(event->key())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

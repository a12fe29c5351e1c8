#include "windows/aux/CanvasControl.h"

#include <QMouseEvent>
#include <QPainter>

CanvasControl::CanvasControl(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void CanvasControl::SetBackdrop(const QImage& picture)
{
    mBackdrop = picture;
    update();
}

void CanvasControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!mBackdrop.isNull())
        painter.drawImage(0, 0, mBackdrop);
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

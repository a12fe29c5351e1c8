#include "windows/aux/CanvasControl.h"

#include "resources/Resources.h"

#include <QMouseEvent>
#include <QPainter>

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

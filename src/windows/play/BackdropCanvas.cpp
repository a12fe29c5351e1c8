#include "windows/play/BackdropCanvas.h"

#include <QPaintEvent>
#include <QPainter>

BackdropCanvas::BackdropCanvas(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void BackdropCanvas::SetBackdrop(const QImage& picture)
{
    mBackdrop = picture;
    update();
}

void BackdropCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    if (mBackdrop.isNull())
        return;
    for (int x = 0; x < width(); x += mBackdrop.width())
        painter.drawImage(QPoint(x, 0), mBackdrop);
}

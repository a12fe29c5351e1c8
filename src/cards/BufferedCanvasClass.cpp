#include "cards/BufferedCanvasClass.h"

#include <QPaintEvent>
#include <QPainter>

BufferedCanvasClass::BufferedCanvasClass(QWidget* parent)
    : QWidget(parent)
{
    // The surface covers itself completely from its buffer.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

BufferedCanvasClass::~BufferedCanvasClass()
{
    mBufferGraphics.reset();
}

void BufferedCanvasClass::AddDirtyRect(int x, int y, int width, int height)
{
    if (!mDirtyRect) {
        mDirtyRect = RectClass(x, y, width, height);
        return;
    }
    mDirtyRect->Include(x, y, width, height);
}

void BufferedCanvasClass::DrawPicture(const QImage& picture, int x, int y)
{
    if (picture.isNull())
        return;
    if (mBufferGraphics) {
        mBufferGraphics->setCompositionMode(QPainter::CompositionMode_SourceOver);
        mBufferGraphics->drawImage(QPoint(x, y), picture);
    }
    AddDirtyRect(x, y, picture.width(), picture.height());
}

void BufferedCanvasClass::DrawPictureRect(const QImage& picture, int x, int y, const RectClass& source)
{
    if (picture.isNull())
        return;
    if (mBufferGraphics && source.mWidth > 0 && source.mHeight > 0) {
        mBufferGraphics->setCompositionMode(QPainter::CompositionMode_SourceOver);
        mBufferGraphics->drawImage(QPoint(x, y), picture,
                                   QRect(source.mPosX, source.mPosY, source.mWidth, source.mHeight));
    }
    AddDirtyRect(x, y, source.mWidth, source.mHeight);
}

void BufferedCanvasClass::EraseRect(const RectClass& rect)
{
    EraseRect(rect.mPosX, rect.mPosY, rect.mWidth, rect.mHeight);
}

void BufferedCanvasClass::EraseRect(int x, int y, int width, int height)
{
    if (mBufferGraphics && width > 0 && height > 0) {
        mBufferGraphics->setCompositionMode(QPainter::CompositionMode_Source);
        mBufferGraphics->fillRect(QRect(x, y, width, height), mBackgroundColor);
    }
    AddDirtyRect(x, y, width, height);
}

void BufferedCanvasClass::FlipBuffer()
{
    if (mDirtyRect) {
        mLastFlipArea = *mDirtyRect;
        mDirtyRect.reset();
    } else {
        mLastFlipArea = RectClass(0, 0, mBuffer.width(), mBuffer.height());
    }
    ++mFlipCount;

    if (mInPaintEvent) {
        // The paint event copies its own area when Event_Paint returns;
        // whatever lies outside it is asked for afterwards.
        if (mFlippedInPaint)
            mFlippedInPaint->Include(mLastFlipArea.mPosX, mLastFlipArea.mPosY,
                                     mLastFlipArea.mWidth, mLastFlipArea.mHeight);
        else
            mFlippedInPaint = mLastFlipArea;
        return;
    }
    if (!isVisible() || mLastFlipArea.mWidth <= 0 || mLastFlipArea.mHeight <= 0)
        return;
    const QRect area = QRect(mLastFlipArea.mPosX, mLastFlipArea.mPosY,
                             mLastFlipArea.mWidth, mLastFlipArea.mHeight)
                           .intersected(rect());
    if (area.isEmpty())
        return;
    // A synchronous repaint, so that a frame shows even while an animation
    // holds the event loop.
    mFlipping = true;
    repaint(area);
    mFlipping = false;
}

void BufferedCanvasClass::InitializeBuffer()
{
    mBufferGraphics.reset();
    const int w = std::max(0, width());
    const int h = std::max(0, height());
    mBuffer = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    if (mBuffer.isNull()) {
        // A control without area: keep a null buffer and no drawing context;
        // drawing then only marks dirty areas.
        return;
    }
    mBuffer.fill(mBackgroundColor);
    mBufferGraphics = std::make_unique<QPainter>(&mBuffer);
}

void BufferedCanvasClass::SetBackgroundColor(const QColor& color)
{
    mBackgroundColor = color;
}

void BufferedCanvasClass::CopyBufferToPicture(QImage& picture, const RectClass& rect) const
{
    if (picture.isNull() || mBuffer.isNull())
        return;
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Whatever the copy does not reach is left clear, so that putting the
    // picture back never paints stale pixels: a part outside the buffer is
    // outside it again then, and a picture larger than rect adds nothing.
    painter.fillRect(picture.rect(), Qt::transparent);
    const QRect source = QRect(rect.mPosX, rect.mPosY, rect.mWidth, rect.mHeight).intersected(mBuffer.rect());
    if (source.isEmpty())
        return;
    painter.drawImage(QPoint(source.x() - rect.mPosX, source.y() - rect.mPosY), mBuffer, source);
}

void BufferedCanvasClass::paintEvent(QPaintEvent* event)
{
    // A paint that only shows what an earlier paint's redraw flipped
    // outside its own area copies the buffer; it must not redraw again.
    const bool blitOnly = !mBlitOnly.isEmpty() && (event->region() - mBlitOnly).isEmpty();
    mBlitOnly = QRegion();
    if (!mFlipping && !mInPaintEvent && !blitOnly) {
        mInPaintEvent = true;
        mFlippedInPaint.reset();
        Event_Paint();
        mInPaintEvent = false;
    }
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRect bufferRect = mBuffer.rect();  // empty for a null buffer
    for (const QRect& r : event->region()) {
        const QRect inside = r.intersected(bufferRect);
        if (!inside.isEmpty())
            painter.drawImage(inside.topLeft(), mBuffer, inside);
    }
    // A part of the control the buffer does not reach yet (a resize before
    // the next redraw) shows the background.
    for (const QRect& r : event->region() - QRegion(bufferRect))
        painter.fillRect(r, mBackgroundColor);
    if (mFlippedInPaint) {
        const QRect flipped(mFlippedInPaint->mPosX, mFlippedInPaint->mPosY,
                            mFlippedInPaint->mWidth, mFlippedInPaint->mHeight);
        mFlippedInPaint.reset();
        const QRegion rest = QRegion(flipped.intersected(rect())) - event->region();
        if (!rest.isEmpty()) {
            mBlitOnly = rest;
            update(rest);
        }
    }
}

#include "cards/BufferedCanvasClass.h"

#include "resources/OpaqueRows.h"
#include "resources/Resources.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>

#include <cmath>
#include <cstring>

BufferedCanvasClass::BufferedCanvasClass(QWidget* parent) : QWidget(parent)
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

int BufferedCanvasClass::ToDevice(int logical) const
{
    if (mWholeRatio)
        return logical * mWholeRatio;
    return int(std::floor(logical * mPixelRatio));
}

QRect BufferedCanvasClass::DeviceCover(int x, int y, int width, int height) const
{
    if (mWholeRatio)
        return QRect(x * mWholeRatio, y * mWholeRatio, width * mWholeRatio, height * mWholeRatio);
    // A picture drawn within the rectangle starts on floor(left × ratio) or
    // later and is its logical size × ratio, rounded, wide, so it ends no
    // later than (right × ratio) + ½: within ceil(right × ratio).
    const int left = ToDevice(x);
    const int top = ToDevice(y);
    const int right = int(std::ceil(qreal(qint64(x) + width) * mPixelRatio));
    const int bottom = int(std::ceil(qreal(qint64(y) + height) * mPixelRatio));
    return QRect(left, top, right - left, bottom - top);
}

void BufferedCanvasClass::FillPendingErase(const QRect& area)
{
    if (!mBufferGraphics || !mDeferredFill.HasPending())
        return;
    const QRegion fill = mDeferredFill.TakeFill(area);
    if (fill.isEmpty())
        return;
    mBufferGraphics->setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : fill)
        mBufferGraphics->fillRect(r, mBackgroundColor);
    mBufferGraphics->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void BufferedCanvasClass::CopyOpaqueRows(const QImage& picture, int originX, int originY, const QRect& part)
{
    const QRect inside = part.translated(originX, originY) & mBuffer.rect();
    if (inside.isEmpty())
        return;
    uchar* bits = mBuffer.bits();
    const qsizetype stride = mBuffer.bytesPerLine();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        std::memcpy(bits + y * stride + inside.left() * 4,
                    picture.constScanLine(y - originY) + (inside.left() - originX) * 4,
                    std::size_t(inside.width()) * 4);
}

void BufferedCanvasClass::DrawDevicePixels(const QImage& picture, int originX, int originY, QRect source)
{
    source &= picture.rect();
    if (source.isEmpty())
        return;
    const qreal scale = mPixelRatio / picture.devicePixelRatio();
    QRect target;
    if (scale == 1.0) {
        target = source.translated(originX, originY);
        // Where a catalogue picture's rows are opaque nothing of an erased
        // background shows through: it need not be filled there, and the
        // rows are copied as they are, which is quicker than drawing them.
        // Under the other rows (a card's rounded corners) it is filled and
        // the picture drawn over it.
        const Resources::OpaqueRows* rows =
            mDeferredFill.MayBePending(target) && picture.format() == QImage::Format_ARGB32_Premultiplied
                ? Resources::PictureOpaqueRows(picture)
                : nullptr;
        if (rows) {
            int top = source.top();
            for (const auto& [end, opaque] : rows->Bands(source)) {
                const QRect part(source.left(), top, source.width(), end - top);
                if (opaque) {
                    mDeferredFill.Cover(part.translated(originX, originY));
                    CopyOpaqueRows(picture, originX, originY, part);
                } else {
                    const QRect band = part.translated(originX, originY);
                    FillPendingErase(band);
                    mBufferGraphics->drawImage(band, picture, part);
                }
                top = end;
            }
        } else {
            if (mDeferredFill.MayBePending(target))
                FillPendingErase(target);
            mBufferGraphics->drawImage(target, picture, source);
        }
    } else {
        // Edges on the device pixels their logical places fall on, as
        // positions do.
        const int left = originX + int(std::floor(source.left() * scale));
        const int top = originY + int(std::floor(source.top() * scale));
        const int right = originX + int(std::floor((source.right() + 1) * scale));
        const int bottom = originY + int(std::floor((source.bottom() + 1) * scale));
        target = QRect(left, top, right - left, bottom - top);
        FillPendingErase(target);
        mBufferGraphics->drawImage(target, picture, source);
    }
    mDeferredFill.Drawn(target);
}

void BufferedCanvasClass::DrawPicture(const QImage& picture, int x, int y)
{
    if (picture.isNull())
        return;
    const qreal pictureRatio = picture.devicePixelRatio();
    if (mBufferGraphics) {
        mBufferGraphics->setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (mPixelRatio == 1.0 && pictureRatio == 1.0)
            mBufferGraphics->drawImage(QPoint(x, y), picture);
        else
            DrawDevicePixels(picture, ToDevice(x), ToDevice(y), picture.rect());
    }
    const QSize logical = Resources::LogicalSize(picture);
    AddDirtyRect(x, y, logical.width(), logical.height());
}

void BufferedCanvasClass::DrawPictureRect(const QImage& picture, int x, int y, const RectClass& source)
{
    if (picture.isNull())
        return;
    if (mBufferGraphics && source.mWidth > 0 && source.mHeight > 0) {
        mBufferGraphics->setCompositionMode(QPainter::CompositionMode_SourceOver);
        const qreal pictureRatio = picture.devicePixelRatio();
        if (mPixelRatio == 1.0 && pictureRatio == 1.0) {
            mBufferGraphics->drawImage(QPoint(x, y), picture,
                                       QRect(source.mPosX, source.mPosY, source.mWidth, source.mHeight));
        } else {
            // The source's edges in the picture's own pixels; where they fall
            // within a pixel (a fractional ratio), that pixel is drawn too,
            // so that nothing of what lies below shows through a seam.
            const auto outwards = [pictureRatio](qint64 edge, bool up) {
                const qreal device = qreal(edge) * pictureRatio;
                return int(up ? std::ceil(device - 1e-6) : std::floor(device + 1e-6));
            };
            const int left = outwards(source.mPosX, false);
            const int top = outwards(source.mPosY, false);
            const int right = outwards(qint64(source.mPosX) + source.mWidth, true);
            const int bottom = outwards(qint64(source.mPosY) + source.mHeight, true);
            DrawDevicePixels(picture, ToDevice(x - source.mPosX), ToDevice(y - source.mPosY),
                             QRect(left, top, right - left, bottom - top));
        }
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
        if (mPixelRatio == 1.0) {
            mBufferGraphics->setCompositionMode(QPainter::CompositionMode_Source);
            mBufferGraphics->fillRect(QRect(x, y, width, height), mBackgroundColor);
        } else {
            // Noted, filled when needed; what holds the background already
            // needs nothing (see the header).
            mDeferredFill.Erase(DeviceCover(x, y, width, height).intersected(mBuffer.rect()));
        }
    }
    AddDirtyRect(x, y, width, height);
}

void BufferedCanvasClass::FlipBuffer()
{
    FillPendingErase();
    const RectClass flipped = mDirtyRect ? *mDirtyRect : RectClass(0, 0, mBufferWidth, mBufferHeight);
    mDirtyRect.reset();

    if (mInPaintEvent) {
        // The paint event copies its own area when Event_Paint returns;
        // whatever lies outside it is asked for afterwards.
        if (mFlippedInPaint)
            mFlippedInPaint->Include(flipped.mPosX, flipped.mPosY, flipped.mWidth, flipped.mHeight);
        else
            mFlippedInPaint = flipped;
        return;
    }
    if (!isVisible() || flipped.mWidth <= 0 || flipped.mHeight <= 0)
        return;
    QRect area(flipped.mPosX, flipped.mPosY, flipped.mWidth, flipped.mHeight);
    if (!mWholeRatio) {
        // Device pixels that the dirty area only partly covers show too.
        area.adjust(-1, -1, 1, 1);
    }
    area &= rect();
    if (area.isEmpty())
        return;
    // A synchronous repaint, so that a frame shows even while an animation
    // holds the event loop.
    const QScopedValueRollback flipping(mFlipping, true);
    repaint(area);
}

void BufferedCanvasClass::InitializeBuffer()
{
    mBufferGraphics.reset();
    const qreal before = mPixelRatio;
    const bool hadBuffer = mHasHadBuffer;
    mHasHadBuffer = true;
    mPixelRatio = std::max<qreal>(1.0, devicePixelRatioF());
    const qreal whole = std::round(mPixelRatio);
    mWholeRatio = qFuzzyCompare(whole, mPixelRatio) ? int(whole) : 0;
    if (mWholeRatio)
        mPixelRatio = mWholeRatio;
    const int w = std::max(0, width());
    const int h = std::max(0, height());
    if (mWholeRatio)
        mBuffer = QImage(w * mWholeRatio, h * mWholeRatio, QImage::Format_ARGB32_Premultiplied);
    else
        mBuffer = QImage(int(std::ceil(w * mPixelRatio)), int(std::ceil(h * mPixelRatio)),
                         QImage::Format_ARGB32_Premultiplied);
    mBufferWidth = mBuffer.isNull() ? 0 : w;
    mBufferHeight = mBuffer.isNull() ? 0 : h;
    if (!mBuffer.isNull()) {
        mBuffer.fill(mBackgroundColor);
        mBufferGraphics = std::make_unique<QPainter>(&mBuffer);
    }
    mDeferredFill.Reset(mPixelRatio != 1.0 ? mBuffer.rect() : QRect());
    // A control without area keeps a null buffer and no drawing context;
    // drawing then only marks dirty areas.
    if (hadBuffer && mPixelRatio != before)
        Event_PixelRatioChanged();
}

void BufferedCanvasClass::SetBackgroundColor(const QColor& color)
{
    FillPendingErase(); // erased before: in the colour of then
    if (color != mBackgroundColor)
        mDeferredFill.ForgetBackground();
    mBackgroundColor = color;
}

void BufferedCanvasClass::CopyBufferToPicture(QImage& picture, const RectClass& rect)
{
    if (picture.isNull() || mBuffer.isNull())
        return;
    if (mPixelRatio != 1.0 || picture.devicePixelRatio() != 1.0) {
        const QRect cover = DeviceCover(rect.mPosX, rect.mPosY, rect.mWidth, rect.mHeight);
        FillPendingErase(cover);
        const QPoint origin(ToDevice(rect.mPosX), ToDevice(rect.mPosY));
        if (picture.devicePixelRatio() == mPixelRatio && picture.format() == QImage::Format_ARGB32_Premultiplied) {
            // Device pixels as they are, row by row.
            picture.fill(Qt::transparent);
            const QRect source = cover.intersected(mBuffer.rect()).intersected(picture.rect().translated(origin));
            if (source.isEmpty())
                return;
            const int into = source.x() - origin.x();
            for (int row = source.top(); row <= source.bottom(); ++row)
                std::memcpy(picture.scanLine(row - origin.y()) + into * 4, mBuffer.constScanLine(row) + source.x() * 4,
                            std::size_t(source.width()) * 4);
            return;
        }
        // Another ratio: the painter on the picture scales the rectangle's
        // exact share of the buffer.
        QPainter painter(&picture);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRectF(QPointF(0, 0), picture.deviceIndependentSize()), Qt::transparent);
        const QPointF corner(rect.mPosX * mPixelRatio, rect.mPosY * mPixelRatio);
        const QRectF source = QRectF(corner, QSizeF(rect.mWidth * mPixelRatio, rect.mHeight * mPixelRatio))
                                  .intersected(QRectF(mBuffer.rect()));
        if (source.isEmpty())
            return;
        painter.drawImage(QRectF((source.topLeft() - corner) / mPixelRatio, source.size() / mPixelRatio), mBuffer,
                          source);
        return;
    }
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

QImage BufferedCanvasClass::CreateSaveUnderPicture(int width, int height) const
{
    if (width <= 0 || height <= 0)
        return QImage();
    QImage picture;
    if (mWholeRatio) {
        picture = QImage(width * mWholeRatio, height * mWholeRatio, QImage::Format_ARGB32_Premultiplied);
    } else {
        // Room for the cover of the rectangle at any position: from
        // floor(x × ratio) to ceil((x + width) × ratio).
        picture = QImage(int(std::ceil(width * mPixelRatio)) + 1, int(std::ceil(height * mPixelRatio)) + 1,
                         QImage::Format_ARGB32_Premultiplied);
    }
    picture.setDevicePixelRatio(mPixelRatio);
    picture.fill(Qt::transparent);
    return picture;
}

bool BufferedCanvasClass::SaveUnderFits(const QImage& picture, int width, int height) const
{
    if (picture.isNull() || picture.devicePixelRatio() != mPixelRatio)
        return false;
    if (mWholeRatio)
        return picture.width() >= width * mWholeRatio && picture.height() >= height * mWholeRatio;
    return picture.width() >= int(std::ceil(width * mPixelRatio)) + 1
           && picture.height() >= int(std::ceil(height * mPixelRatio)) + 1;
}

const QImage& BufferedCanvasClass::Buffer()
{
    FillPendingErase();
    return mBuffer;
}

QRgb BufferedCanvasClass::BufferPixel(int x, int y)
{
    FillPendingErase();
    const QPoint device(ToDevice(x), ToDevice(y));
    if (!mBuffer.valid(device))
        return qRgba(0, 0, 0, 0);
    return mBuffer.pixel(device);
}

void BufferedCanvasClass::paintEvent(QPaintEvent* event)
{
    // A paint that only shows what an earlier paint's redraw flipped
    // outside its own area copies the buffer; it must not redraw again.
    const bool blitOnly = !mBlitOnly.isEmpty() && (event->region() - mBlitOnly).isEmpty();
    mBlitOnly = QRegion();
    if (!mFlipping && !mInPaintEvent && !blitOnly) {
        const QScopedValueRollback inPaintEvent(mInPaintEvent, true);
        mFlippedInPaint.reset();
        Event_Paint();
    }
    FillPendingErase();
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRect bufferRect(0, 0, mBufferWidth, mBufferHeight); // empty for a null buffer
    if (mPixelRatio == 1.0) {
        for (const QRect& r : event->region()) {
            const QRect inside = r.intersected(bufferRect);
            if (!inside.isEmpty())
                painter.drawImage(inside.topLeft(), mBuffer, inside);
        }
    } else {
        // The buffer's device pixels go to the screen's pixel for pixel. The
        // buffer is opaque, so drawing over is copying, and lets the painter
        // take its quick path for pictures of the screen's own density.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        for (const QRect& r : event->region()) {
            const QRect inside = r.intersected(bufferRect);
            if (inside.isEmpty())
                continue;
            const QRect source =
                DeviceCover(inside.x(), inside.y(), inside.width(), inside.height()).intersected(mBuffer.rect());
            const QRectF target(source.x() / mPixelRatio, source.y() / mPixelRatio, source.width() / mPixelRatio,
                                source.height() / mPixelRatio);
            painter.drawImage(target, mBuffer, source);
        }
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    }
    // A part of the control the buffer does not reach yet (a resize before
    // the next redraw) shows the background.
    for (const QRect& r : event->region() - QRegion(bufferRect))
        painter.fillRect(r, mBackgroundColor);
    if (mFlippedInPaint) {
        const QRect flipped(mFlippedInPaint->mPosX, mFlippedInPaint->mPosY, mFlippedInPaint->mWidth,
                            mFlippedInPaint->mHeight);
        mFlippedInPaint.reset();
        const QRegion rest = QRegion(flipped.intersected(rect())) - event->region();
        if (!rest.isEmpty()) {
            mBlitOnly = rest;
            update(rest);
        }
    }
}

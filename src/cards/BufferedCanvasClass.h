#pragma once

#include "cards/DeferredFillClass.h"
#include "cards/RectClass.h"

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QWidget>

#include <memory>
#include <optional>

class QPainter;
class QPaintEvent;

// The double-buffered drawing surface, base of the table. Every drawing
// operation goes into an off-screen picture the size of the control
// (mBuffer, ARGB32 premultiplied) and widens the bounding rectangle of what
// changed (mDirtyRect); FlipBuffer shows that rectangle on screen at once
// (a synchronous repaint of it) and forgets it.
//
// High-density screens: the buffer is made at the control's device pixel
// ratio (BufferPixelRatio(): 2 on a screen scaled to 200 %), so it holds
// that many device pixels per logical pixel each way. Every coordinate,
// size and rectangle of the operations below, and every value the surface
// keeps, is logical; a picture is drawn at its logical size (its pixels over
// its own device pixel ratio). A picture that carries the buffer's ratio is
// copied pixel for pixel, its top left corner on the device pixel of its
// logical position; any other picture is scaled to its logical size. At a
// whole ratio (1, 2) every logical rectangle is exactly ratio × as many
// device pixels; at a fractional one (1.5) a logical position x lies on
// device pixel floor(x × ratio), and the erase and save-under operations
// take every device pixel the rectangle touches, so that they cover every
// picture drawn within it.
//
// Above ratio 1 the buffer holds ratio² times the pixels (four times at 2),
// and filling it with the background before the cards cover much of it
// again would be most of a redraw's work: there an erase only notes its
// area, less what holds the background colour already (DeferredFillClass
// keeps that account); the opaque rows of the catalogue's pictures drawn
// over the noted area (Resources::PictureOpaqueRows) are copied in and take
// their pixels out of it; and the rest is filled when it is first needed (a
// translucent picture drawn over it, a copy out of the buffer, a flip, a
// look at the buffer). Every reader sees exactly what filling at once would
// have given: the readers that may have to fill first (Buffer, BufferPixel,
// CopyBufferToPicture) are not const. Ratio 1 fills at once.
//
// The surface works without being shown: a hidden or never-shown surface
// draws into its buffer as usual and FlipBuffer only forgets the dirty area,
// so tests and benchmarks draw headless and read the buffer's pixels.
//
// Painting: a paint event that the surface did not cause itself (an expose,
// a resize, a grab) first calls Event_Paint, which the table overrides to
// lay out and redraw its buffer; a FlipBuffer inside Event_Paint only forgets
// the dirty area. Then the event's area of the buffer is copied to the
// screen. The repaint that FlipBuffer causes copies the buffer only.
class BufferedCanvasClass : public QWidget
{
    Q_OBJECT

public:
    explicit BufferedCanvasClass(QWidget* parent = nullptr);
    ~BufferedCanvasClass() override;

    // The whole picture, unscaled, its mask (alpha) honoured, with its top
    // left corner at (x, y); marks (x, y, width, height) dirty (its logical
    // size, rounded up). A null picture draws nothing and marks nothing.
    virtual void DrawPicture(const QImage& picture, int x, int y);

    // The source part of the picture (in the picture's own logical
    // coordinates), unscaled, at (x, y); marks (x, y, source width, source
    // height) dirty. The picture keeps its place: its own origin lies at
    // (x − source x, y − source y), so that the parts of one picture drawn
    // side by side join without a seam at any ratio.
    virtual void DrawPictureRect(const QImage& picture, int x, int y, const RectClass& source);

    // Fills the rectangle with the background colour and marks it dirty.
    void EraseRect(const RectClass& rect);
    void EraseRect(int x, int y, int width, int height);

    // Copies the dirty area of the buffer to the screen and shows it at
    // once, or the whole buffer when nothing is dirty; the dirty area is
    // nil afterwards.
    void FlipBuffer();

    // A new buffer of the control's current size and device pixel ratio,
    // filled with the background colour. The dirty area is kept as it was.
    // When the ratio differs from the previous buffer's (the window went to
    // a screen of another density), Event_PixelRatioChanged follows.
    void InitializeBuffer();

    // Sets the colour the erase operations fill with; draws nothing.
    virtual void SetBackgroundColor(const QColor& color);

    // Copies the part of the buffer inside rect into picture at the
    // picture's top left corner (0, 0), unscaled; the picture keeps its
    // size, and what the copy does not reach (outside the buffer, or beyond
    // rect) becomes clear, so the picture can be drawn back as it is.
    // Nothing happens for a null picture. Marks nothing dirty. A picture of
    // the buffer's ratio (as CreateSaveUnderPicture makes) takes the device
    // pixels as they are; another one gets them scaled to its own ratio.
    // Fills what is still to be filled under rect first.
    void CopyBufferToPicture(QImage& picture, const RectClass& rect);

    // A clear picture, at the buffer's ratio, that holds what the buffer
    // shows under a rectangle of that logical size wherever the rectangle
    // lies: the save-under picture of a moving image. Null for an empty size.
    QImage CreateSaveUnderPicture(int width, int height) const;
    // True when the picture can serve as that save-under picture.
    bool SaveUnderFits(const QImage& picture, int width, int height) const;

    // Read access for the table and for tests. The buffer holds device
    // pixels; its width and height here are logical, those of the control
    // when it was made. Buffer and BufferPixel fill whatever is still to be
    // filled first, so they show what every erase gave.
    const QImage& Buffer();
    int BufferWidth() const { return mBufferWidth; }
    int BufferHeight() const { return mBufferHeight; }
    qreal BufferPixelRatio() const { return mPixelRatio; }
    // The buffer's pixel at the logical point (x, y): the device pixel at
    // its top left corner. Transparent outside the buffer.
    QRgb BufferPixel(int x, int y);
    const std::optional<RectClass>& DirtyRect() const { return mDirtyRect; }
    QColor BackgroundColor() const { return mBackgroundColor; }

protected:
    // Called by a paint event the surface did not cause itself, before the
    // buffer is copied to the screen. The table lays out and redraws here.
    virtual void Event_Paint() {}

    // Called by InitializeBuffer when the new buffer has another device
    // pixel ratio than the one before: the pictures drawn into it should be
    // taken again at BufferPixelRatio().
    virtual void Event_PixelRatioChanged() {}

    void paintEvent(QPaintEvent* event) override;

    QColor mBackgroundColor = QColor(0, 0x80, 0);

private:
    void AddDirtyRect(int x, int y, int width, int height);

    // The device coordinate of a logical one.
    int ToDevice(int logical) const;
    // The device pixels that cover the logical rectangle (see above).
    QRect DeviceCover(int x, int y, int width, int height) const;
    // Draws the `source` pixels of the picture with the picture's origin on
    // the device point (originX, originY); scaled unless the picture has
    // the buffer's ratio.
    void DrawDevicePixels(const QImage& picture, int originX, int originY, QRect source);

    // The deferred background fill (above ratio 1): fills what erases left
    // pending within `area` (all of it for a null area); nothing is pending
    // there afterwards.
    void FillPendingErase(const QRect& area = QRect());
    // Copies the `part` rows of the picture, with its origin on the device
    // point (originX, originY), into the buffer as they are.
    void CopyOpaqueRows(const QImage& picture, int originX, int originY, const QRect& part);

    QImage mBuffer;
    // The drawing context of mBuffer: open for the buffer's whole life; it
    // draws in device pixels.
    std::unique_ptr<QPainter> mBufferGraphics;
    int mBufferWidth = 0;
    int mBufferHeight = 0;
    qreal mPixelRatio = 1.0;
    int mWholeRatio = 1; // the ratio when it is a whole number, else 0
    bool mHasHadBuffer = false;
    // Above ratio 1: what erases left to fill, in device pixels.
    DeferredFillClass mDeferredFill;
    std::optional<RectClass> mDirtyRect;
    bool mFlipping = false;     // inside the repaint FlipBuffer asked for
    bool mInPaintEvent = false; // inside Event_Paint
    std::optional<RectClass> mFlippedInPaint;
    QRegion mBlitOnly; // asked for by a paint, to be copied only
};

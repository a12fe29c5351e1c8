#pragma once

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
    // left corner at (x, y); marks (x, y, width, height) dirty. A null
    // picture draws nothing and marks nothing.
    virtual void DrawPicture(const QImage& picture, int x, int y);

    // The source part of the picture (in the picture's own coordinates),
    // unscaled, at (x, y); marks (x, y, source width, source height) dirty.
    virtual void DrawPictureRect(const QImage& picture, int x, int y, const RectClass& source);

    // Fills the rectangle with the background colour and marks it dirty.
    void EraseRect(const RectClass& rect);
    void EraseRect(int x, int y, int width, int height);

    // Copies the dirty area of the buffer to the screen and shows it at
    // once, or the whole buffer when nothing is dirty; the dirty area is
    // nil afterwards.
    void FlipBuffer();

    // A new buffer of the control's current size, filled with the
    // background colour. The dirty area is kept as it was.
    void InitializeBuffer();

    // Sets the colour the erase operations fill with; draws nothing.
    virtual void SetBackgroundColor(const QColor& color);

    // Copies the part of the buffer inside rect into picture at the
    // picture's top left corner (0, 0), unscaled; the picture keeps its
    // size, and what the copy does not reach (outside the buffer, or beyond
    // rect) becomes clear, so the picture can be drawn back as it is.
    // Nothing happens for a null picture. Marks nothing dirty.
    void CopyBufferToPicture(QImage& picture, const RectClass& rect) const;

    // Read access for the table and for tests.
    const QImage& Buffer() const { return mBuffer; }
    int BufferWidth() const { return mBuffer.width(); }
    int BufferHeight() const { return mBuffer.height(); }
    const std::optional<RectClass>& DirtyRect() const { return mDirtyRect; }
    QColor BackgroundColor() const { return mBackgroundColor; }

    // The area the last FlipBuffer copied (the whole buffer when nothing
    // was dirty), and how many flips there were.
    const RectClass& LastFlipArea() const { return mLastFlipArea; }
    int FlipCount() const { return mFlipCount; }

    // The drawing context of mBuffer: open for the buffer's whole life.
    std::unique_ptr<QPainter> mBufferGraphics;

protected:
    // Called by a paint event the surface did not cause itself, before the
    // buffer is copied to the screen. The table lays out and redraws here.
    virtual void Event_Paint() {}

    void paintEvent(QPaintEvent* event) override;

    QColor mBackgroundColor = QColor(0, 0x80, 0);

private:
    void AddDirtyRect(int x, int y, int width, int height);

    QImage mBuffer;
    std::optional<RectClass> mDirtyRect;
    RectClass mLastFlipArea;
    int mFlipCount = 0;
    bool mFlipping = false;      // inside the repaint FlipBuffer asked for
    bool mInPaintEvent = false;  // inside Event_Paint
    std::optional<RectClass> mFlippedInPaint;
    QRegion mBlitOnly;           // asked for by a paint, to be copied only
};

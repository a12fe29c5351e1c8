#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

class QPainter;

// A plain drawing area for the auxiliary windows: an optional backdrop
// picture drawn at its own size from the top left corner, then whatever its
// Paint handler draws. A MouseDown handler sees each press (in the canvas's
// own coordinates). The canvas takes no focus; what it does not cover shows
// the parent's background.
class CanvasControl : public QWidget
{
public:
    explicit CanvasControl(QWidget* parent = nullptr);

    // The picture drawn first at (0, 0); a null picture draws nothing.
    void SetBackdrop(const QImage& picture);
    const QImage& Backdrop() const { return mBackdrop; }

    std::function<void(QPainter& painter)> Paint;
    // A press at (x, y); the result is not used (a press is never followed
    // by drag events here).
    std::function<bool(int x, int y)> MouseDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage mBackdrop;
};

#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

class QPainter;

// A plain drawing area for the auxiliary windows: an optional backdrop
// picture drawn at its own size from the top left corner, then whatever its
// Paint handler draws. The backdrop is a picture item of the catalogue,
// taken at the density of the screen the canvas is on whenever it paints. A MouseDown handler sees each press (in the
// canvas's own coordinates). The canvas takes no focus; what it does not cover shows the parent's background.
class CanvasControl : public QWidget
{
public:
    explicit CanvasControl(QWidget* parent = nullptr);

    // The picture item drawn first at (0, 0) ("about"); an empty name, or a
    // picture that cannot be had, draws nothing.
    void SetBackdrop(const QString& item);
    // The backdrop at the canvas's device pixel ratio; null without one.
    QImage Backdrop() const;

    std::function<void(QPainter& painter)> Paint;
    // A press at (x, y); the result is not used (a press is never followed
    // by drag events here).
    std::function<bool(int x, int y)> MouseDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString mBackdropItem;
};

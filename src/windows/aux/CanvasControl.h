#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

class QPainter;

// A plain drawing area for the auxiliary windows: an optional backdrop
// picture drawn at its own size from the top left corner, then whatever its
// Paint handler draws. The backdrop is a picture item of the catalogue,
// taken at the density of the screen the canvas is on whenever it paints. A
// MouseDown handler sees each press (in the canvas's own coordinates). What
// it does not cover shows the parent's background.
//
// The canvas takes no focus unless its owner gives it a focus policy; one
// that has the keyboard shows the style's focus frame around its
// FocusArea (the whole canvas without one) and hands each key to KeyDown.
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
    // A key pressed while the canvas has the keyboard (Qt::Key); true when
    // the handler took it.
    std::function<bool(int key)> KeyDown;
    // Where the focus frame goes, in the canvas's own coordinates.
    std::function<QRect()> FocusArea;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString mBackdropItem;
};

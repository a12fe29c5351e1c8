#pragma once

#include <QImage>
#include <QWidget>

// A canvas that shows a backdrop picture from its top-left corner, repeated
// to the right when the canvas is wider than the picture; without a picture
// it shows the window colour. The play window's status bar is one.
class BackdropCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit BackdropCanvas(QWidget* parent = nullptr);

    void SetBackdrop(const QImage& picture);
    const QImage& Backdrop() const { return mBackdrop; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage mBackdrop;
};

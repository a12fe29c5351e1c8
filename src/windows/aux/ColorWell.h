#pragma once

#include <QColor>
#include <QImage>
#include <QPushButton>

#include <functional>
#include <optional>

// A button showing a colour as a framed swatch; a click (or Space while it
// has the keyboard, its swatch then inside the style's focus frame) opens
// the desktop's colour picker on that colour, and a colour the user confirms
// there becomes the well's colour and is reported by Change.
//
// The owner places the well, then calls Event_Open once (the swatch is made
// for the well's size then) and sets its colour with SetColor, which reports
// nothing.
class ColorWell : public QPushButton
{
    Q_OBJECT

public:
    explicit ColorWell(QWidget* parent = nullptr);

    // Makes the swatch, (width - 10) x (height - 10) pixels and centred,
    // shows black and raises Open. A well smaller than 11 x 11 keeps a
    // one-pixel swatch.
    virtual void Event_Open();

    // Makes c the well's colour and repaints the swatch at once. Raises no
    // event.
    void SetColor(const QColor& color);
    QColor GetColor() const { return mColor; }

    // The swatch as it shows: the colour, a one-pixel border at 80 % of its
    // brightness and, inside it at the top, left and right, one at 90 %.
    const QImage& Swatch() const { return mIcon; }
    static QImage MakeSwatch(const QColor& color, int width, int height);

    // The colour picker: given the starting colour, the colour the user
    // confirmed, or nothing when the picker was cancelled. Tests replace the
    // desktop's picker with their own; an empty function restores it.
    using ColorPicker = std::function<std::optional<QColor>(const QColor& start, QWidget* parent)>;
    static void SetColorPicker(ColorPicker picker);

signals:
    void Open();
    // The user clicked the well; raised before the picker opens.
    void Action();
    // The colour the user has just confirmed in the picker; the swatch shows
    // it already.
    void Change(const QColor& color);

protected:
    // A click: Action, then the picker; a confirmed colour is set and
    // reported with Change.
    virtual void Event_Action();

    void paintEvent(QPaintEvent* event) override;

    QColor mColor = QColor(0, 0, 0);
    QImage mIcon;
};

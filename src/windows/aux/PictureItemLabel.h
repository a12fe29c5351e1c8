#pragma once

#include <QObject>
#include <QString>

class QLabel;

// Shows a picture item of the catalogue in a label at the density of the
// screen the label is on: whenever the label paints on a screen of another
// device pixel ratio than the one it took its picture for, it takes the
// picture again at that ratio, so that the picture stays sharp and keeps its
// logical size. (A picture that has no "@2x" file comes at ratio 1 on any
// screen: it is not asked for again at every paint.)
class PictureItemLabel : public QObject
{
public:
    // Shows the item in the label for the label's life; a picture that
    // cannot be had leaves the label as it is.
    static void Show(QLabel* label, const QString& item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PictureItemLabel(QLabel* label, const QString& item);
    void TakePicture();

    QLabel* mLabel;
    QString mItem;
    qreal mTakenAt = 0; // the label's ratio when it last took the picture
};

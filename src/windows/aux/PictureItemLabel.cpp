/*
 * Keeps a label's picture at its screen's pixel ratio: Show attaches a filter object to the label
 * and takes the picture once, then the filter takes it again on paint or screen change whenever
 * the ratio has moved.
 */
#include "windows/aux/PictureItemLabel.h"

#include "resources/Resources.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>

// Parented to the label, so it is destroyed with the label.
PictureItemLabel::PictureItemLabel(QLabel* label, const QString& item) : QObject(label), mLabel(label), mItem(item) {}

void PictureItemLabel::Show(QLabel* label, const QString& item)
{
    if (!label)
        return;
    auto* shower = new PictureItemLabel(label, item);
    shower->TakePicture();
    label->installEventFilter(shower);
}

void PictureItemLabel::TakePicture()
{
    // Recorded even when the picture is null, so a missing item is not asked for again until the
    // ratio changes.
    mTakenAt = mLabel->devicePixelRatioF();
    const QImage picture = Resources::Picture(mItem, mTakenAt);
    if (!picture.isNull())
        mLabel->setPixmap(QPixmap::fromImage(picture));
}

bool PictureItemLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mLabel && (event->type() == QEvent::Paint || event->type() == QEvent::ScreenChangeInternal)
        && mTakenAt != mLabel->devicePixelRatioF())
        TakePicture();
    // The event is never swallowed, so the label still paints.
    return QObject::eventFilter(watched, event);
}

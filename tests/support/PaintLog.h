#pragma once

// What a widget put on the screen: the area of every paint event it gets,
// in order. An event filter, so any widget can be watched as it is (a table
// made by a harness, a canvas of the program's own class). A hidden widget
// gets no paint events.

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRect>
#include <QWidget>

#include <vector>

class PaintLog : public QObject
{
public:
    explicit PaintLog(QWidget* widget) { widget->installEventFilter(this); }

    int Count() const { return int(mAreas.size()); }
    // The area of the last paint event; empty before the first.
    QRect Last() const { return mAreas.empty() ? QRect() : mAreas.back(); }
    const std::vector<QRect>& Areas() const { return mAreas; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            mAreas.push_back(static_cast<QPaintEvent*>(event)->rect());
        return QObject::eventFilter(watched, event);
    }

private:
    std::vector<QRect> mAreas;
};

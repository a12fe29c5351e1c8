#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <initializer_list>
#include <vector>

class QMainWindow;
class QTabWidget;
class QWidget;

// Keeps the controls of a fixed-layout window in place when the window is
// resized. Each control has a designed rectangle in its container (at the
// container's designed size) and locks: the container edges it keeps its
// distance to. Locked to left and right it stretches with the width, locked
// only to the right it moves with the right edge, locked to neither it keeps
// its designed place; the same for top and bottom.
//
//     ControlLocks* locks = new ControlLocks(central, QSize(450, 400));
//     locks->Add(tabPanel, QRect(20, 88, 410, 263), ControlLocks::kAll);
//     locks->Add(playButton, QRect(362, 363, 68, 20), ControlLocks::kRight | ControlLocks::kBottom);
//
// Geometry follows the container's size at every resize (designed rectangle
// plus the difference between the actual and the designed size), so a
// container smaller than designed shrinks the stretching controls and moves
// the ones locked to the right or bottom inwards. The object is a child of
// the container.
class ControlLocks : public QObject
{
    Q_OBJECT

public:
    enum Lock { kLeft = 1, kTop = 2, kRight = 4, kBottom = 8, kAll = 15 };

    ControlLocks(QWidget* container, QSize designSize);

    // Gives the window a content area (its central widget, named `name`, at
    // the designed size) and returns the locks of the controls placed in it.
    static ControlLocks* ForNewContent(QMainWindow* window, const char* name, QSize designSize);

    QWidget* Container() const { return mContainer; }

    // Places the control at its rectangle for the container's present size
    // and keeps it there from now on.
    void Add(QWidget* control, const QRect& design, int locks);

    // Adds a tab panel (SmallSystem font, the first tab in front) whose pages
    // stay empty: the window's controls for each tab are placed over the
    // panel as its siblings and shown with their tab.
    QTabWidget* AddTabPanel(const char* name, std::initializer_list<const char*> titles, const QRect& design,
                            int locks);

    // The rectangle a control designed at `design` with `locks` takes in a
    // container of `size`.
    static QRect Place(const QRect& design, int locks, QSize designSize, QSize size);

    // Places every control again (done by itself at each resize).
    void Apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry
    {
        QPointer<QWidget> control;
        QRect design;
        int locks = 0;
    };

    QWidget* mContainer = nullptr;
    QSize mDesignSize;
    std::vector<Entry> mEntries;
};

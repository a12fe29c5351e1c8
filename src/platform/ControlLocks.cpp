/*
 * Keeps child controls placed against a container's edges as the container resizes. Each control
 * is registered with its rectangle at the container's design size and a set of edge locks. Place
 * moves or stretches that rectangle by how far the current size differs from the design size. An
 * event filter on the container lays out every registered control again on each resize.
 */
#include "platform/ControlLocks.h"

#include "platform/DesignFont.h"

#include <QEvent>
#include <QMainWindow>
#include <QTabWidget>
#include <QWidget>

ControlLocks::ControlLocks(QWidget* container, QSize designSize)
    : QObject(container), mContainer(container), mDesignSize(designSize)
{
    // The filter is what makes Apply run on every resize of the container.
    container->installEventFilter(this);
}

ControlLocks* ControlLocks::ForNewContent(QMainWindow* window, const char* name, QSize designSize)
{
    auto* content = new QWidget(window);
    content->setObjectName(QLatin1String(name));
    window->setCentralWidget(content);
    content->resize(designSize);
    // The locks object is a child of the new content widget, so it goes away with that widget.
    return new ControlLocks(content, designSize);
}

void ControlLocks::Add(QWidget* control, const QRect& design, int locks)
{
    if (!control)
        return;
    mEntries.push_back({control, design, locks});
    // Placed at once against the container's current size, not only on the next resize.
    control->setGeometry(Place(design, locks, mDesignSize, mContainer->size()));
}

QTabWidget* ControlLocks::AddTabPanel(const char* name, std::initializer_list<const char*> titles, const QRect& design,
                                      int locks)
{
    auto* panel = new QTabWidget(mContainer);
    panel->setObjectName(QLatin1String(name));
    panel->setFont(DesignFont::SmallSystem());
    for (const char* title : titles) {
        auto* page = new QWidget(panel);
        page->setFocusPolicy(Qt::NoFocus);
        panel->addTab(page, QString::fromLatin1(title));
    }
    panel->setCurrentIndex(0);
    Add(panel, design, locks);
    return panel;
}

// A control locked to both left and right grows by the width change; one locked only to the right
// moves by it. Example: design width 400, now 500, a control at x=300 locked right moves to x=400.
// Heights follow the same rule with top and bottom.
QRect ControlLocks::Place(const QRect& design, int locks, QSize designSize, QSize size)
{
    const int dw = size.width() - designSize.width();
    const int dh = size.height() - designSize.height();
    int x = design.x(), y = design.y(), w = design.width(), h = design.height();
    if ((locks & kLeft) && (locks & kRight))
        w += dw;
    else if (locks & kRight)
        x += dw;
    if ((locks & kTop) && (locks & kBottom))
        h += dh;
    else if (locks & kBottom)
        y += dh;
    // A shrinking container never yields a negative width or height.
    return QRect(x, y, qMax(0, w), qMax(0, h));
}

void ControlLocks::Apply()
{
    const QSize size = mContainer->size();
    for (const Entry& entry : mEntries)
        if (entry.control)
            entry.control->setGeometry(Place(entry.design, entry.locks, mDesignSize, size));
}

bool ControlLocks::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mContainer && event->type() == QEvent::Resize)
        Apply();
    return QObject::eventFilter(watched, event);
}

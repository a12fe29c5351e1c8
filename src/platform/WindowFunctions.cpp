#include "platform/WindowFunctions.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QHoverEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace Platform {

namespace {

// Whether the modal window takes input from the window: a window-modal one
// from the windows it stands on, an application-modal one from every window
// but its own.
bool Blocks(const QWindow* modal, const QWindow* window)
{
    for (const QWindow* own = window; own; own = own->transientParent())
        if (own == modal)
            return false;
    if (modal->modality() == Qt::ApplicationModal)
        return true;
    for (const QWindow* under = modal->transientParent(); under; under = under->transientParent())
        if (under == window)
            return true;
    return false;
}

// Watches every window the pointer enters and every window that moves or
// changes its size (see KeepHoverWithThePointer).
class HoverKeeper : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Enter || type == QEvent::Move || type == QEvent::Resize) && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isWindow()) {
            auto* window = static_cast<QWidget*>(watched);
            if (type == QEvent::Enter)
                LeaveWidgetsAwayFrom(window, static_cast<QEnterEvent*>(event)->globalPosition().toPoint());
            else
                LeaveLater(window);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // A window that moved or changed its size under a pointer at rest: Qt
    // hears of no pointer movement, so the widget the pointer was over keeps
    // counting it over itself. Once the window has laid itself out anew (a
    // turn of the event loop later, once for any number of moves and sizes
    // meanwhile), each widget the pointer no longer lies on is left.
    void LeaveLater(QWidget* window)
    {
        if (!window->testAttribute(Qt::WA_UnderMouse) || mWaiting.contains(window))
            return;
        mWaiting.append(window);
        QTimer::singleShot(0, this, [this] {
            const QList<QPointer<QWidget>> waiting = std::exchange(mWaiting, {});
            for (const QPointer<QWidget>& moved : waiting)
                if (moved)
                    LeaveWidgetsAwayFrom(moved, QCursor::pos());
        });
    }

    QList<QPointer<QWidget>> mWaiting;

    // Each widget of the window that counts itself under the pointer though
    // the pointer is elsewhere gets what Qt gives a widget the pointer
    // leaves: the flag cleared, the leave and (for a widget that shows
    // hover) the hover's end. Children before their parents, as Qt leaves
    // them.
    static void LeaveWidgetsAwayFrom(QWidget* window, const QPoint& pointer)
    {
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        for (auto it = widgets.crbegin(); it != widgets.crend(); ++it) {
            QWidget* widget = *it;
            if (!widget->testAttribute(Qt::WA_UnderMouse) || widget->isWindow())
                continue;
            if (widget->isVisible() && widget->rect().contains(widget->mapFromGlobal(pointer)))
                continue;
            widget->setAttribute(Qt::WA_UnderMouse, false);
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(widget, &leave);
            if (widget->testAttribute(Qt::WA_Hover)) {
                const QPointF away(-1, -1);
                QHoverEvent hoverLeave(QEvent::HoverLeave, away, QPointF(pointer), widget->mapFromGlobal(pointer));
                QCoreApplication::sendEvent(widget, &hoverLeave);
            }
        }
    }
};

} // namespace

void ShowWindow(QWidget* window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

QList<QWidget*> VisibleWindows()
{
    QList<QWidget*> windows;
    const QWidgetList all = QApplication::topLevelWidgets();
    for (QWidget* widget : all) {
        if (!widget->isWindow() || !widget->isVisible() || widget->isMinimized())
            continue;
        const Qt::WindowType type = widget->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop)
            continue;
        windows.append(widget);
    }
    return windows;
}

void BringAllToFront()
{
    QWidget* active = QApplication::activeWindow();
    // Qt lists top-level windows in creation order, not stacking order:
    // raising them in that order and the active one last keeps the window the
    // user works in on top.
    for (QWidget* window : VisibleWindows()) {
        if (window != active)
            window->raise();
    }
    if (active) {
        active->raise();
        active->activateWindow();
    } else if (!VisibleWindows().isEmpty()) {
        VisibleWindows().constLast()->activateWindow();
    }
}

void KeepTheKeyboardWithModalWindows()
{
    static QPointer<QCoreApplication> installedOn;
    if (!qApp || installedOn == qApp)
        return;
    installedOn = qApp;
    // Qt hands the focus on from a blocked window to its modal window, but a
    // window manager may still be settling the click that activated the
    // blocked one and keep that active: the modal window asks again once
    // the click is through.
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* focus) {
        QWindow* modal = QGuiApplication::modalWindow();
        // A menu or tip that opens keeps the keyboard it needs.
        if (!focus || !modal || focus->type() == Qt::Popup || focus->type() == Qt::ToolTip || !Blocks(modal, focus))
            return;
        QTimer::singleShot(0, modal, [modal] {
            QWindow* now = QGuiApplication::focusWindow();
            if (modal->isVisible() && QGuiApplication::modalWindow() == modal && now && Blocks(modal, now))
                modal->requestActivate();
        });
    });
}

void KeepHoverWithThePointer()
{
    static QPointer<QCoreApplication> installedOn;
    if (!qApp || installedOn == qApp)
        return;
    installedOn = qApp;
    qApp->installEventFilter(new HoverKeeper(qApp));
}

} // namespace Platform

#include "platform/WindowFunctions.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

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

} // namespace Platform

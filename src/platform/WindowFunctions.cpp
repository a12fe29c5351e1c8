#include "platform/WindowFunctions.h"

#include <QApplication>
#include <QWidget>

namespace Platform {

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

} // namespace Platform

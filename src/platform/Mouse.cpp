/*
 * Answers mouse and pointer questions from Qt's application state, with a test override that
 * MouseButtonDown consults first.
 */
#include "platform/Mouse.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QStyleHints>
#include <QWidget>

namespace Platform {
namespace {
std::optional<bool> gOverride;
}

bool MouseButtonDown()
{
    if (gOverride)
        return *gOverride;
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

int DoubleClickTicks()
{
    // Milliseconds to ticks of 1/60 s, truncated: 400 ms gives 400*60/1000 = 24.
    return QGuiApplication::styleHints()->mouseDoubleClickInterval() * 60 / 1000;
}

std::optional<QPoint> PointerOn(const QWidget* widget)
{
    if (!widget || !widget->isVisible())
        return std::nullopt;
    const QPoint global = QCursor::pos();
    // The window system says which window is on top at that place.
    if (QApplication::widgetAt(global) != widget)
        return std::nullopt;
    return widget->mapFromGlobal(global);
}

void ShowBusyPointer(bool busy)
{
    // Without a GUI application there is no cursor to change, so it does nothing.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void SetMouseButtonOverride(std::optional<bool> down)
{
    gOverride = down;
}

} // namespace Platform

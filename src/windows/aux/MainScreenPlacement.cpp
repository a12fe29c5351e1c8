/*
 * Centres a window on the primary screen's available area, keeping its top-left corner inside that
 * area.
 */
#include "windows/aux/MainScreenPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace Placement {

void CentreOnMainScreen(QWidget* window)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!window || !screen)
        return;
    const QRect area = screen->availableGeometry();
    // Takes the larger of frame and own size in each dimension, so a frame the window system has
    // not yet sized is never smaller than the window.
    const QSize size = window->frameGeometry().size().expandedTo(window->size());
    // A window wider than the area gets a zero offset and sits at the area's left edge.
    const int left = area.left() + std::max(0, (area.width() - size.width()) / 2);
    const int top = area.top() + std::max(0, (area.height() - size.height()) / 2);
    window->move(left, top);
}

} // namespace Placement

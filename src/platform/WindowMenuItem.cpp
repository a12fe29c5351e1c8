/*
 * One window's Window-menu entry. Choosing it shows the window through Platform::ShowWindow. Its
 * text doubles each ampersand so the title shows literally. FollowWindow keeps a check mark in
 * step with activation and minimising.
 */
#include "platform/WindowMenuItem.h"

#include "platform/WindowFunctions.h"

#include <QEvent>

WindowMenuItem::WindowMenuItem(QWidget* window) : mWindow(window)
{
    // Only the front window's entry carries a mark.
    SetMarkOnlyWhenChecked(true);
}

bool WindowMenuItem::Event_Action()
{
    if (mWindow)
        Platform::ShowWindow(mWindow);
    return false;
}

QString WindowMenuItem::ShownText() const
{
    QString shown = Text();
    return shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void WindowMenuItem::RemoveFromMenu()
{
    // Clearing the pointer first means a choice arriving after removal finds no window and shows
    // nothing.
    mWindow = nullptr;
    if (MenuItem* menu = Parent())
        menu->Remove(this);
}

void WindowMenuItem::FollowWindow(const QWidget* window, const QEvent* event, MenuItem* entry, bool& minimized)
{
    if (event->type() == QEvent::ActivationChange) {
        if (entry)
            entry->SetChecked(window->isActiveWindow() && !window->isMinimized());
    } else if (event->type() == QEvent::WindowStateChange) {
        if (window->isMinimized()) {
            if (entry)
                entry->SetChecked(false);
            minimized = true;
        } else
            minimized = false;
    }
}

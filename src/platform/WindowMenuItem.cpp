#include "platform/WindowMenuItem.h"

#include "platform/WindowFunctions.h"

WindowMenuItem::WindowMenuItem(QWidget* window) : mWindow(window)
{
}

bool WindowMenuItem::Event_Action()
{
    if (mWindow)
        Platform::ShowWindow(mWindow);
    return false;
}

void WindowMenuItem::RemoveFromMenu()
{
    mWindow = nullptr;
    if (MenuItem* menu = Parent())
        menu->Remove(this);
}

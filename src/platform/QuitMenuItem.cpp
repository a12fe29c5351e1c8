/*
 * Quits through the menu bar when there is one, else through Qt directly.
 */
#include "platform/QuitMenuItem.h"

#include "platform/MenuBar.h"

#include <QCoreApplication>

bool QuitMenuItem::Event_Action()
{
    if (MenuBar* bar = Bar())
        bar->Quit();
    else
        QCoreApplication::quit();
    return true;
}

#pragma once

#include "platform/MenuItem.h"

#include <QPointer>
#include <QWidget>

class QEvent;

// One open window's entry in the Window menu. The owning window makes it in
// its constructor, keeps it (mWindowMenuItem), appends it to the Window menu,
// sets its text and check mark, and takes it out when it closes:
//
//     mWindowMenuItem = std::make_shared<WindowMenuItem>(this);
//     mWindowMenuItem->SetText(windowTitle());
//     MainMenuBar::Instance()->Child(MenuNames::kWindowMenu)->Append(mWindowMenuItem);
//     ...
//     mWindowMenuItem->RemoveFromMenu();  // in the window's Close event
//     mWindowMenuItem.reset();
//
// The entry has no name, so no handler is ever registered for it, and no
// access letter (its text is a title, which may hold an "&"); having an
// action of its own it is enabled at every refresh. Choosing it shows its
// window and brings it to the front. The window keeps the check mark in step
// with FollowWindow.
class WindowMenuItem : public MenuItem
{
public:
    explicit WindowMenuItem(QWidget* window);

    bool HasOwnAction() const override { return true; }
    bool Event_Action() override;
    // The window's title as it is: no access letter, and an "&" of the
    // title shows as itself.
    QString ShownText() const override;

    // Forgets the window, then takes the entry out of its menu.
    void RemoveFromMenu();

    // The Activate, Deactivate, Minimize and Restore events of a window whose
    // Window-menu entry is `entry` (may be null); its changeEvent passes every
    // event here after the base class. The entry is checked while the window
    // is the active one and not minimised, and unchecked when the window
    // stops being active or is minimised; restoring does not check it again
    // until the window is activated. `minimized` is the window's own flag:
    // true from Minimize to Restore.
    static void FollowWindow(const QWidget* window, const QEvent* event, MenuItem* entry, bool& minimized);

    QPointer<QWidget> mWindow;
};

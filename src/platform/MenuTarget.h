#pragma once

#include "platform/MenuNames.h"

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

// Something that handles menu commands by item name: the application object
// and each top-level window. When an item is chosen, the front window's
// handler for its name runs, or, when the front window has none, the
// application's. Handlers return false (the command is not passed on).
//
// A command chosen while the mouse button is still down (a shortcut typed in
// the middle of a drag, or while click lock holds a run) is refused here,
// once for every window: the handler does not run and the program beeps.
// A handler registered with WhileMouseDown::Run is exempt.
//
// A window derives from its Qt window class and from MenuTarget; the menu
// bar finds the front window's handlers through the active window.
class MenuTarget
{
public:
    virtual ~MenuTarget() = default;

    // Whether a handler waits for the mouse button to be up.
    enum class WhileMouseDown {
        Refuse, // refused with a beep while the button is down
        Run,    // runs whatever the button does
    };

    // Registers the handler of that item; a later registration for the same
    // item replaces the earlier one.
    void AddMenuHandler(const MenuItemName& item, std::function<bool()> handler,
                        WhileMouseDown whileMouseDown = WhileMouseDown::Refuse);
    bool HasMenuHandler(const QString& itemName) const;
    // Runs the handler of that name, or only beeps when it is refused while
    // the mouse button is down; false when there is none.
    bool RunMenuHandler(const QString& itemName);
    // The items this target has handlers for.
    std::vector<MenuItemName> MenuHandlerItems() const;

    // Called at every refresh of the menus, after the automatic enabling:
    // first the application's, then the front window's, so a window's own
    // enabling and disabling win. It must not run the event loop.
    virtual void Event_EnableMenuItems() {}

private:
    struct Handler
    {
        MenuItemName item;
        std::function<bool()> run;
        WhileMouseDown whileMouseDown = WhileMouseDown::Refuse;
    };
    QHash<QString, Handler> mMenuHandlers;
};

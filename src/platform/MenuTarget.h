#pragma once

#include <QHash>
#include <QString>

#include <functional>

// Something that handles menu commands by item name: the application object
// and each top-level window. When an item is chosen, the front window's
// handler for its name runs, or, when the front window has none, the
// application's. Handlers return false (the command is not passed on).
//
// A window derives from its Qt window class and from MenuTarget; the menu
// bar finds the front window's handlers through the active window.
class MenuTarget
{
public:
    virtual ~MenuTarget() = default;

    // Registers the handler of that item name; a later registration under
    // the same name replaces the earlier one.
    void AddMenuHandler(const QString& itemName, std::function<bool()> handler);
    bool HasMenuHandler(const QString& itemName) const;
    // Runs the handler of that name; false when there is none.
    bool RunMenuHandler(const QString& itemName);

    // Called at every refresh of the menus, after the automatic enabling:
    // first the application's, then the front window's, so a window's own
    // enabling and disabling win. It must not run the event loop.
    virtual void Event_EnableMenuItems() {}

private:
    QHash<QString, std::function<bool()>> mMenuHandlers;
};

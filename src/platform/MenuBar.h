#pragma once

#include "platform/MenuItem.h"
#include "platform/MenuNames.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QMainWindow;
class QMenuBar;
class QWidget;
class MenuTarget;

// The menu bar: its children are the menus. One set of menus serves every
// top-level window: each window shows them in a QMenuBar of its own
// (InstallOn), so a change of an item shows everywhere at once.
//
// Choosing an item runs its own action first, then the handler registered
// under its name by the front window or, when the front window has none, by
// the application (which refuses it while the mouse button is down, see
// MenuTarget). Before a menu opens and before a keyboard shortcut is
// matched the enabled states are worked out again (Refresh):
//   1. every item starts disabled;
//   2. an item with AutoEnable on is enabled when it has an action of its
//      own or a handler in reach (front window or application);
//   3. the application's Event_EnableMenuItems runs, then the front
//      window's, so the window's own enabling and disabling win.
// A refresh never runs the event loop.
class MenuBar : public MenuItem
{
public:
    MenuBar();
    ~MenuBar() override;

    // Shows the menus in a new QMenuBar of that window (the window's menu
    // bar from now on).
    void InstallOn(QMainWindow* window);
    // A new QMenuBar with the menus, for a window that places it itself.
    // The Escape that closes one of its menus leaves the bar as well, as
    // choosing an item does: the keyboard is back on the window's control
    // that had it, however many menus were opened in turn.
    QMenuBar* CreateQMenuBar(QWidget* parent);

    // The item `itemName` of the menu `menuName`, or null.
    MenuItem* FindItem(const QString& menuName, const QString& itemName) const;
    // The item a name of platform/MenuNames.h stands for. Those names are
    // the program's items: a name this bar does not have is a programming
    // error, asserted (null in a release build).
    MenuItem* FindItem(const MenuItemName& name) const;
    // Enables or disables, checks or unchecks that item (see FindItem).
    void SetItemEnabled(const MenuItemName& name, bool enabled);
    void SetItemChecked(const MenuItemName& name, bool checked);
    // The target's handlers whose item this bar does not have: empty, or a
    // programming error (such a handler would never run). Asserted for the
    // targets a refresh asks.
    std::vector<MenuItemName> HandlersWithoutItem(const MenuTarget& target) const;

    // The application's handlers, used when the front window has none.
    void SetApplication(MenuTarget* application) { mApplication = application; }

    // The window whose handlers come first: the active window, or the window
    // a dialog in front belongs to; null when no window of ours is active.
    QWidget* FrontWindow() const;
    MenuTarget* FrontTarget() const;

    // Works out every item's enabled state (see above).
    void Refresh();
    // Runs a chosen item: its own action, then the handler in reach (which
    // only beeps while the mouse button is down, see MenuTarget).
    void Dispatch(MenuItem* item);
    // As a user's choice: refresh, then dispatch when the item is enabled.
    // False when the item was disabled.
    bool Choose(MenuItem* item);

    // What the quit command does; by default QCoreApplication::quit().
    void SetQuitHandler(std::function<void()> handler) { mQuitHandler = std::move(handler); }
    void Quit();

private:
    friend class MenuItem;
    void MenuAppended(MenuItem* menu);
    void RefreshItems(MenuItem* menu, MenuTarget* front);

    class ShortcutWatcher;
    std::unique_ptr<ShortcutWatcher> mWatcher;
    std::vector<QPointer<QMenuBar>> mQMenuBars;
    MenuTarget* mApplication = nullptr;
    std::function<void()> mQuitHandler;
    bool mRefreshing = false;
};

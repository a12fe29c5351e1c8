/*
 * Stores menu handlers in a hash keyed by item name and runs them by name, holding one back while
 * the mouse button is down unless it was registered to run anyway.
 */
#include "platform/MenuTarget.h"

#include "platform/Mouse.h"
#include "platform/Sound.h"

void MenuTarget::AddMenuHandler(const MenuItemName& item, std::function<bool()> handler, WhileMouseDown whileMouseDown)
{
    // QHash::insert overwrites an existing key, so the latest registration wins.
    mMenuHandlers.insert(QString(item.item), Handler{item, std::move(handler), whileMouseDown});
}

bool MenuTarget::HasMenuHandler(const QString& itemName) const
{
    const auto found = mMenuHandlers.constFind(itemName);
    // An entry with an empty function counts as no handler.
    return found != mMenuHandlers.constEnd() && bool(found->run);
}

bool MenuTarget::RunMenuHandler(const QString& itemName)
{
    const auto found = mMenuHandlers.constFind(itemName);
    if (found == mMenuHandlers.constEnd() || !found->run)
        return false;
    if (found->whileMouseDown == WhileMouseDown::Refuse && Platform::MouseButtonDown()) {
        Platform::Beep();
        return true;
    }
    // A copy: the handler may register or replace handlers while it runs.
    const std::function<bool()> handler = found->run;
    // Its own return value is ignored; true only means one was found.
    handler();
    return true;
}

std::vector<MenuItemName> MenuTarget::MenuHandlerItems() const
{
    std::vector<MenuItemName> items;
    items.reserve(std::size_t(mMenuHandlers.size()));
    for (const Handler& handler : mMenuHandlers)
        items.push_back(handler.item);
    return items;
}

#include "platform/MenuTarget.h"

void MenuTarget::AddMenuHandler(const QString& itemName, std::function<bool()> handler)
{
    mMenuHandlers.insert(itemName, std::move(handler));
}

bool MenuTarget::HasMenuHandler(const QString& itemName) const
{
    const auto found = mMenuHandlers.constFind(itemName);
    return found != mMenuHandlers.constEnd() && bool(found.value());
}

bool MenuTarget::RunMenuHandler(const QString& itemName)
{
    const auto found = mMenuHandlers.constFind(itemName);
    if (found == mMenuHandlers.constEnd() || !found.value())
        return false;
    // A copy: the handler may register or replace handlers while it runs.
    const std::function<bool()> handler = found.value();
    handler();
    return true;
}

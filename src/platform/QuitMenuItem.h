#pragma once

#include "platform/MenuItem.h"

// The application's quit command: its own action asks the menu bar's quit
// handler to quit, the same road as any other quit. No handler is
// registered under its name.
class QuitMenuItem : public MenuItem
{
public:
    bool HasOwnAction() const override { return true; }
    bool Event_Action() override;
};

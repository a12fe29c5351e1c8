#pragma once

#include "platform/MenuItem.h"

// The application's preferences command. It counts as having an action of
// its own, so it is enabled at every refresh; choosing it reaches the
// application's handler registered under its name.
class PrefsMenuItem : public MenuItem
{
public:
    bool HasOwnAction() const override { return true; }
    bool Event_Action() override { return false; }
};

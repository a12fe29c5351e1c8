#pragma once

#include "platform/MenuItem.h"

// An item that belongs with the application as a whole (its about command
// and the separator after it). Desktops here have no application menu, so
// it stays in the menu it is appended to and works as a plain item.
class AppleMenuItem : public MenuItem
{};

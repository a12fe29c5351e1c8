#pragma once

#include "platform/Hook.h"

#include <QString>

#include <memory>

class GameClass;
class TableClass;
class PlayWindowInterface;
class GameFinderInterface;

// The single objects and window functions the engine and the windows reach.
// The shell (app/) owns the windows and fills the function hooks at start-up;
// tests fill them with their own. A hook that is not set does nothing (or
// creates nothing).
namespace Globals {

extern TableClass* gTable;                     // the play window's table, or null
extern PlayWindowInterface* gPlayWindow;       // the play window, or null
extern GameFinderInterface* gGameFinderWindow; // the game finder, or null

// The rules object of that game name, constructed on the table (two-phase);
// null for any other name.
extern Hook<std::unique_ptr<GameClass>(const QString& name)> CreateGameObjectFromName;

// Window singletons: show the window, creating it on first use.
extern Hook<void()> ShowPlayWindow;
extern Hook<void(int tab)> ShowGameFinderWindow; // tab -1 keeps the selected tab
extern Hook<void()> ShowHelpWindow;
extern Hook<void()> ShowPrefsWindow;

} // namespace Globals

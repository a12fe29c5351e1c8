#pragma once

// The program's single objects and window functions, gathered in one place
// for the shell. Each layer declares its own part:
//   platform/PlatformGlobals.h   gRandom, gBitDepth, gUseOldRenderer
//   store/StoreGlobals.h         gPrefs, gPrefsDatabase
//   engine/EngineGlobals.h       gTable, gPlayWindow, gGameFinderWindow and the
//                                hooks CreateGameObjectFromName, ShowPlayWindow,
//                                ShowGameFinderWindow, ShowHelpWindow,
//                                ShowPrefsWindow
//   engine/GameList.h            GetGameList_All
//   windows/aux/AuxGlobals.h     gHelpWindow, gPrefsWindow
#include "engine/EngineGlobals.h"
#include "engine/GameList.h"
#include "platform/PlatformGlobals.h"
#include "store/StoreGlobals.h"
#include "windows/aux/AuxGlobals.h"

class GameFinderWindow;
class PlayWindow;

namespace Globals {

// Fills the window hooks of engine/EngineGlobals.h with the shell's
// singletons, and CreateGameObjectFromName with the game factory. Each Show
// function brings its window up if it exists, and otherwise creates it and
// only then stores it in its global:
//   ShowPlayWindow()         the first call creates the play window hidden
//                            (with its table); later calls show it
//   ShowGameFinderWindow(t)  then selects tab t when t >= 0 (0 Rules,
//                            1 Statistics, 2 Winnable Deals)
//   ShowHelpWindow(), ShowPrefsWindow()
void InstallShellFunctions();

// The play window and the game finder as their own classes, or null.
PlayWindow* PlayWindowObject();
GameFinderWindow* GameFinderWindowObject();

} // namespace Globals

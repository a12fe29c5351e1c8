/*
 * Defines the storage of the engine's globals: the three pointers start null and each hook starts
 * default-constructed.
 */
#include "engine/EngineGlobals.h"

#include "engine/GameFinderInterface.h"
#include "engine/PlayWindowInterface.h"

namespace Globals {

TableClass* gTable = nullptr;
PlayWindowInterface* gPlayWindow = nullptr;
GameFinderInterface* gGameFinderWindow = nullptr;

Hook<std::unique_ptr<GameClass>(const QString& name)> CreateGameObjectFromName;
Hook<void()> ShowPlayWindow;
Hook<void(int tab)> ShowGameFinderWindow;
Hook<void()> ShowHelpWindow;
Hook<void()> ShowPrefsWindow;

} // namespace Globals

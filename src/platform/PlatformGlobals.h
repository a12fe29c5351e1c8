#pragma once

#include <memory>

class Random;

// The single objects every layer reaches. Further globals live with the layer
// that owns them (store/StoreGlobals.h, engine/EngineGlobals.h) and the shell
// gathers them in app/Globals.h.
namespace Globals {

extern std::unique_ptr<Random> gRandom; // made at start-up
extern int gBitDepth;                   // colour depth of the main screen
extern bool gUseOldRenderer;            // false unless start-up sets it

} // namespace Globals

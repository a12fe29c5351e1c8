/*
 * Defines the shared globals; gRandom stays empty until start-up makes it.
 */
#include "platform/PlatformGlobals.h"

#include "platform/Random.h"

namespace Globals {

std::unique_ptr<Random> gRandom;
int gBitDepth = 32;
bool gUseOldRenderer = false;

} // namespace Globals

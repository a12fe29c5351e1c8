#include "cards/CardsGlobals.h"

namespace Globals {

BufferedCanvasClass* gDrawingSurface = nullptr;
CardTableInterface* gCardTable = nullptr;
Hook<void(int exitCode)> QuitApplication;

} // namespace Globals

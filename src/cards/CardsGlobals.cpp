/*
 * Defines the card model's two globals, both null until the table registers itself.
 */
#include "cards/CardsGlobals.h"

namespace Globals {

BufferedCanvasClass* gDrawingSurface = nullptr;
CardTableInterface* gCardTable = nullptr;

} // namespace Globals

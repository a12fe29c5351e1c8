#pragma once

#include "cards/CardsTypes.h"

// The card model's module globals. The table sets gDrawingSurface and
// gCardTable to itself together with Globals::gTable and clears them with it
// (see cards/CardTableInterface.h). Tests set them to a table of their own.
namespace Globals {

// The table as a drawing surface: cards, stacks, placeholders, markers, the
// drag stack and moving pictures draw into its buffer and copy out of it.
extern BufferedCanvasClass* gDrawingSurface;

// The table as the card model's questions: size, drag stack, marker, card
// back, deck and deal number, drag-stack slide.
extern CardTableInterface* gCardTable;

} // namespace Globals

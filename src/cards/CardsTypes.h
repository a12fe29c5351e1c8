#pragma once

#include <memory>

// Forward declarations and the shared-reference names of the card model.
//
// Cards and stacks are held by shared references, as the rest of the program
// expects: the deck owns its cards, the table owns its stacks, a stack keeps
// its bottom and top card alive and every card keeps the card lying on it
// alive. A card refers back to its stack weakly, so a stack that goes away
// never leaves a card pointing at freed memory.
class CardClass;
class StackClass;
class DragStackClass;
class DeckClass;
class PlaceholderClass;
class StackFullMarkerClass;
class CardbackClass;
class BufferedCanvasClass;
class BufferedPictureClass;
class CardTableInterface;
class RectClass;
class UndoCardClass;
class UndoDeckClass;

using CardRef = std::shared_ptr<CardClass>;
using StackRef = std::shared_ptr<StackClass>;
using DragStackRef = std::shared_ptr<DragStackClass>;

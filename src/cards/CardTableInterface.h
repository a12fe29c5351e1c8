#pragma once

#include "cards/CardsTypes.h"

// What the card model needs of the table beyond drawing.
//
// The table (TableClass, in the engine) derives from BufferedCanvasClass and
// implements this interface. In its set-up it registers itself in both
// globals of cards/CardsGlobals.h, next to Globals::gTable:
//
//     Globals::gTable = this;
//     Globals::gDrawingSurface = this;   // cards draw and copy through it
//     Globals::gCardTable = this;        // cards ask it the questions below
//
// and clears all three when it goes away. The card model never includes the
// engine: everything it asks of the table goes through these two pointers,
// and every card-model operation copes with them being null (nothing is
// drawn, nothing is fitted to a table size).
class CardTableInterface
{
public:
    virtual ~CardTableInterface() = default;

    // The table control's current size in pixels. Stacks fit their fan into
    // it (AddCard: less 10 pixels each way; GetNextTopCardPosition: whole).
    virtual int TableWidth() const = 0;
    virtual int TableHeight() const = 0;

    // The card size of the current card size code in pixels (the size of its
    // card mask). An empty stack whose placeholder outline is missing takes
    // this size as its rectangle, so it can still be found and take a drop.
    virtual int GetCardWidth() const = 0;
    virtual int GetCardHeight() const = 0;

    // The table's mDragStack (null while nothing is dragged). Undo snapshots
    // record a card in it at its place in the stack it was lifted from.
    virtual DragStackClass* GetDragStack() const = 0;

    // The table's mStackFullMarker, drawn over the top card of a full stack.
    virtual StackFullMarkerClass* GetStackFullMarker() const = 0;

    // The table's mCardback, whose picture face-down cards draw.
    virtual CardbackClass* GetCardback() const = 0;

    // The table's mDeck, whose generator StackClass::Shuffle uses, and the
    // current game's deal number (mCurrentGame.mGameNumber), its seed.
    virtual DeckClass* GetDeck() const = 0;
    virtual int GetGameNumber() const = 0;

    // Slides the drag stack to (x, y), drawing and flipping every step
    // (the table's AnimateDragStack). DragStackClass::ReturnToStack calls it.
    virtual void AnimateDragStack(int x, int y) = 0;
};

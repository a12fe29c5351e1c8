#pragma once

#include "cards/CardsTypes.h"
#include "cards/UndoCardClass.h"

#include <vector>

// The snapshot of the whole table: one record per card of the deck, record
// i for the deck's card i (the table adds them in deck order).
class UndoDeckClass
{
public:
    // Appends the record of the card as it lies now. A card in the drag
    // stack (stack ID -1) is recorded at its place in the stack the run was
    // lifted from: that stack's ID, and that stack's card count plus the
    // card's order in the drag stack.
    void AddCard(const CardRef& card);

    std::vector<UndoCardClass> mUndoDeck;
};

#pragma once

#include "cards/UndoDeckClass.h"

#include <QtGlobal>

#include <vector>

// One undo level of a game: every card of the table's deck as it lay (in
// deck order), the running score, the rules object's own value and the move
// count, all as they were before the move. Saved games carry the same four
// values for every level.
struct UndoSnapshot
{
    UndoDeckClass deck;   // "deck"
    qint32 score = 0;     // "score"
    qint32 extraData = 0; // "extraData"
    qint32 moves = 0;     // "moves"
};

// A whole card layout stack by stack: element i holds the records of the
// cards on the stack with ID i, from the bottom card up. The rules objects
// judge undo levels and saved games in this form (GameClass::CheckPosition).
using StackPiles = std::vector<std::vector<UndoCardClass>>;

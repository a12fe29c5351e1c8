#pragma once

#include "cards/UndoDeckClass.h"

#include <QtGlobal>

// One undo level of a game: every card of the table's deck as it lay (in
// deck order), the running score, the rules object's own value and the move
// count, all as they were before the move. Saved games carry the same four
// values for every level.
struct UndoSnapshot
{
    UndoDeckClass deck;      // "deck"
    qint32 score = 0;        // "score"
    qint32 extraData = 0;    // "extraData"
    qint32 moves = 0;        // "moves"
};

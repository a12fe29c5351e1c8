/*
 * Builds the undo deck one record per call, copying the card's suit, rank, face and place.
 */
#include "cards/UndoDeckClass.h"

#include "cards/CardClass.h"
#include "cards/CardTableInterface.h"
#include "cards/CardsGlobals.h"
#include "cards/DragStackClass.h"

void UndoDeckClass::AddCard(const CardRef& card)
{
    if (!card)
        return;
    UndoCardClass record;
    record.mFace = card->mFace;
    record.mRank = card->mRank;
    record.mSuit = card->mSuit;
    record.mStackID = card->mStackID;
    record.mStackOrder = card->mStackOrder;
    // A card in the drag stack has stack ID -1; it is recorded as lying in the stack the run was
    // lifted from.
    if (card->mStackID == -1 && Globals::gCardTable) {
        const DragStackClass* drag = Globals::gCardTable->GetDragStack();
        if (drag && drag->mStackFrom) {
            record.mStackID = drag->mStackFrom->mStackID;
            // For example, a source stack whose GetNumCards(3) is 5 and a dragged card at order 2
            // give order 7.
            record.mStackOrder = drag->mStackFrom->GetNumCards(3) + card->mStackOrder;
        }
    }
    mUndoDeck.push_back(record);
}

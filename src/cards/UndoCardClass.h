#pragma once

// The snapshot of one card: what undo and saved games need to put it back
// where it lay.
class UndoCardClass
{
public:
    int mSuit = 0;
    int mRank = 0;
    int mFace = 0;
    int mStackOrder = 0; // height in its stack, 0 = bottom card
    int mStackID = 0;    // the stack it lies in

    bool operator==(const UndoCardClass&) const = default;
};

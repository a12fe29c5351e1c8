#pragma once

#include "cards/CardsTypes.h"

#include <QImage>

// One playing card: its suit, rank and face, its place on the table, its
// face picture in the current card size and its link in the chain of the
// stack that holds it.
//
// Codes used everywhere: suit 1 clubs, 2 diamonds, 3 hearts, 4 spades
// (2 and 3 red); rank 1 ace .. 13 king; face 1 up, 2 down; card size code
// 1 small ("_60"), 2 medium ("_80"), 3 large (no suffix).
//
// The deck owns the cards (shared references). mNextCard keeps the card
// lying on this one alive; mStack is a weak back-reference to the stack
// that holds the chain: read it with GetStack().
class CardClass
{
public:
    // A face-up card at (0, 0) with its face picture (Constructor).
    CardClass(int rank, int suit, int size);
    virtual ~CardClass() = default;

    CardClass(const CardClass&) = delete;
    CardClass& operator=(const CardClass&) = delete;

    // Draws the card into the table's buffer: its face picture when face
    // up, the table's card back otherwise; a covered card draws only its
    // uncovered strip plus mOffsetCornerCurve pixels under the next card.
    virtual void Draw();

    // Makes a face-up card at (0, 0) with its face picture. A card whose
    // picture cannot be had has none and draws nothing as long as it is face
    // up: the program makes sure of every card picture at start-up, before a
    // game can begin (the shell reports a missing one and ends the program),
    // so the cards neither tell the player nor stop anything.
    void Constructor(int rank, int suit, int size);

    // Loads the face picture of that rank, suit and size code and the size's
    // drawing constants; true when the picture was taken. A size code other
    // than 1..3 changes nothing; a rank or suit out of range, or a missing
    // picture, keeps the picture, width and height (the constants still
    // change) and answers false.
    bool SetPicture(int rank, int suit, int size);

    // True when the point lies on the card's rectangle, edges included.
    bool IsPointInside(int x, int y) const;

    // The stack link: mStack = stack, mStackID = the stack's mStackID.
    void SetStack(const StackRef& stack);
    StackClass* GetStack() const { return mStack.lock().get(); }
    StackRef GetStackRef() const { return mStack.lock(); }

    // Diamonds and hearts.
    static bool IsRedSuit(int suit) { return suit == 2 || suit == 3; }

    // Rank and suit relations; every one is False for a null other card.
    bool IsSameColorAs(const CardClass* other) const;
    bool IsKingHigherThan(const CardClass* other) const; // no wrap, ace low
    bool IsSameSuitAs(const CardClass* other) const;
    bool IsAceHigherThan(const CardClass* other) const;         // ace above king, 2 low
    bool IsConsecutiveHigherThan(const CardClass* other) const; // wraps
    bool IsByTwosHigherThan(const CardClass* other) const;      // wraps
    bool IsSameRankAs(const CardClass* other) const;
    bool IsByThreesHigherThan(const CardClass* other) const; // wraps
    bool IsByFoursHigherThan(const CardClass* other) const;  // wraps

    bool IsSameColorAs(const CardRef& other) const { return IsSameColorAs(other.get()); }
    bool IsKingHigherThan(const CardRef& other) const { return IsKingHigherThan(other.get()); }
    bool IsSameSuitAs(const CardRef& other) const { return IsSameSuitAs(other.get()); }
    bool IsAceHigherThan(const CardRef& other) const { return IsAceHigherThan(other.get()); }
    bool IsConsecutiveHigherThan(const CardRef& other) const { return IsConsecutiveHigherThan(other.get()); }
    bool IsByTwosHigherThan(const CardRef& other) const { return IsByTwosHigherThan(other.get()); }
    bool IsSameRankAs(const CardRef& other) const { return IsSameRankAs(other.get()); }
    bool IsByThreesHigherThan(const CardRef& other) const { return IsByThreesHigherThan(other.get()); }
    bool IsByFoursHigherThan(const CardRef& other) const { return IsByFoursHigherThan(other.get()); }

    int mSuit = 0;
    int mRank = 0;
    int mPosX = 0;
    int mPosY = 0;
    QImage mPicture; // shared with the resource catalogue, never copied
    int mFace = 1;
    CardRef mNextCard; // the card lying directly on this one
    int mWidth = 0;
    int mHeight = 0;
    std::weak_ptr<StackClass> mStack;
    int mStackID = 0;
    int mStackOrder = 0;
    int mOffsetShadow = 0;
    int mOffsetCornerCurve = 0;

private:
    bool IsWrappedHigherThan(const CardClass* other, int step) const;
};

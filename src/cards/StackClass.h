#pragma once

#include "cards/CardsTypes.h"
#include "cards/RectClass.h"

#include <QString>

#include <memory>

// One pile of cards on the table: a chain from mBottomCard up to mTopCard
// through each card's mNextCard. It fans its cards by fractions of the card
// size (separately for a card lying on a face-up and on a face-down card),
// closes the fan up so that the whole top card stays on the table (a column
// never runs under what borders the table), lays the whole pile
// out again on every AddCard and every Draw, draws itself (cards,
// placeholder when empty, stack-full marker when full) and answers hit
// tests.
//
// Stacks are always owned by shared references: make them with
// std::make_shared<StackClass>() (the table's CreateStack does). Cards refer
// back to their stack weakly, through the stack's shared ownership.
//
// What a stack asks of the table goes through Globals::gCardTable (size,
// stack-full marker, deck and deal number, card size) and
// Globals::gDrawingSurface (drawing and erasing); see CardTableInterface.h.
class StackClass : public std::enable_shared_from_this<StackClass>
{
public:
    // How far the fit keeps a pile's top card from the table's right and
    // bottom edges (the status bar's rule lies over the bottom row).
    static constexpr int kFitMargin = 10;

    StackClass() { Constructor(); }
    virtual ~StackClass() = default;

    StackClass(const StackClass&) = delete;
    StackClass& operator=(const StackClass&) = delete;

    // True when the stack has no bottom card.
    bool IsEmpty() const { return !mBottomCard; }

    // The number of cards whose mFace equals face (1 up, 2 down); face 3
    // counts every card.
    int GetNumCards(int face) const;

    // Takes the card and every card above it off the stack; the card below
    // it becomes the top card. The cards taken off stay linked to each
    // other and keep their position and stack fields until a stack adds
    // them. Nothing happens for a null card or a card not in this stack.
    void RemoveCard(const CardRef& card);

    // The card whose mNextCard is the given card; null for the bottom card,
    // a card not in this stack and a null card.
    CardRef GetPreviousCard(const CardRef& card) const;

    // Takes the card, with the cards lying on it, off the stack that holds
    // it (this one included), appends them here and lays the whole pile out
    // again, its top card fitted within the table less 10 pixels each way.
    // Null: nothing.
    virtual void AddCard(const CardRef& card);

    // Hit tests on GetRectangle, all four edges inside.
    bool IsPointInside(int x, int y) const;

    // From (mPosX, mPosY) to the far corner of the top card. An empty stack
    // has its placeholder's size; when the placeholder's outline picture is
    // missing, the table's card size (kinds 0..17), so that the stack can
    // still be found and take a drop. An empty stack of kind 18 (no
    // outline) or without a placeholder has no area.
    RectClass GetRectangle() const;

    // The highest card whose own rectangle holds the point, face up or
    // down; null when the point is outside the stack or on no card.
    CardRef GetCardFromPoint(int x, int y) const;

    // Lays the pile out again (not the drag stack) and draws it into the
    // table's buffer: the placeholder when empty, only the top card when
    // all four fan fractions are 0, else every card from the bottom up;
    // then the stack-full marker over the top card when the stack holds
    // exactly mFullNumCards cards.
    virtual void Draw();

    // Every field to its initial value.
    void Constructor();
    void SetPlaceholder(PlaceholderClass* placeholder) { mPlaceholder = placeholder; }

    // Fills GetRectangle with the table colour in the buffer.
    void Erase();

    // Moves the cards one by one from the top onto target (which receives
    // them in reverse order), giving each the face after target has laid
    // it out. Nothing is drawn.
    void RedealTo(const StackRef& target, int face);

    // When mAutoFlip is set and the stack holds a card: the top card face up.
    void AutoFlip();

    // Where a card added next would lie: the pile with one more card of the
    // bottom card's size, fitted as AddCard fits it, so that a card slid
    // there stays where AddCard then puts it; (mPosX, mPosY) for an empty
    // stack.
    void GetNextTopCardPosition(int& x, int& y) const;

    // Relink a card of this stack to the bottom, respectively the top.
    void MoveCardToBottom(const CardRef& card);
    void MoveCardToTop(const CardRef& card);

    // Rearranges the cards with the deck's generator seeded with the deal
    // number: the same count and deal number always move them the same way.
    void Shuffle();

    // Unlinks every card of the chain (mNextCard and mStack cleared) and
    // drops the bottom and top card and the placeholder.
    void Destroy();

    // mFullNumCards is not 0 and the stack holds exactly that many cards.
    bool IsFull() const;

    double mFaceDownDisplaceY = 0.0;
    double mFaceDownDisplaceX = 0.0;
    int mPosX = 0;
    int mPosY = 0;
    double mFaceUpDisplaceX = 0.0;
    double mFaceUpDisplaceY = 0.0;
    CardRef mTopCard;
    CardRef mBottomCard;
    PlaceholderClass* mPlaceholder = nullptr; // owned by the table
    bool mAutoFlip = false;
    int mStackID = -1;
    QString mHelpText;
    int mFullNumCards = 0;

    // The fan steps in whole pixels for one layout.
    struct FanSteps
    {
        int upX = 0, upY = 0, downX = 0, downY = 0;
    };
    // The four fractions times a card width and height, rounded to the
    // nearest pixel (halves away from zero).
    FanSteps GetFanSteps(int cardWidth, int cardHeight) const;
    // Shrinks the steps, one pixel per pass and never below 2, until the
    // far edge of the pile's top card lies within the limit on each axis, x
    // first: position + down count x down step + up count x up step + the
    // card's width (height), counting the cards that carry a card, that is
    // every card but the top one. With `withNextCard` the pile is measured
    // with one more card laid on it (every card then counts). A pile too
    // long for the limit even at steps of 2 overflows it.
    void FitFanSteps(FanSteps& steps, int limitX, int limitY, int cardWidth, int cardHeight,
                     bool withNextCard = false) const;

protected:
    // Whether Draw lays the pile out again first; the drag stack keeps the
    // positions it gave its cards.
    virtual bool LaysOutOnDraw() const { return true; }

    // Lays the chain out from the bottom card with the steps of that card
    // size, fitted to the table less 10 pixels; sets positions, stack links
    // and stack orders and finds mTopCard.
    void LayOut(int cardWidth, int cardHeight);

    // The limits of the fit: the table less its margin (none without a
    // table).
    static void FitLimits(int& limitX, int& limitY);

    // The last card of the chain (mTopCard normally).
    CardClass* LastCard() const;

    // True when the card is one of this stack's chain.
    bool Holds(const CardClass* card) const;
};

/*
 * Keeps a pile as a singly linked chain of shared card references from mBottomCard upward, and
 * keeps mTopCard, card positions, stack links and stack orders in step with it. AddCard detaches a
 * card, with whatever lies on it, from its old stack and appends it, then LayOut turns the fan
 * fractions into whole-pixel steps, shrinks them with FitFanSteps to the limits FitLimits takes
 * from the table, and places every card from the stack corner. GetNextTopCardPosition runs the
 * same fit with one card more, so a slid card lands where AddCard will put it.
 */
#include "cards/StackClass.h"

#include "cards/BufferedCanvasClass.h"
#include "cards/CardClass.h"
#include "cards/CardTableInterface.h"
#include "cards/CardsGlobals.h"
#include "cards/DeckClass.h"
#include "cards/PlaceholderClass.h"
#include "cards/StackFullMarkerClass.h"

#include <climits>
#include <cmath>
#include <vector>

namespace {

// Limits for the fit when no table is there: nothing shrinks.
constexpr int kNoLimit = INT_MAX / 4;

int RoundStep(double value)
{
    return int(std::lround(value));
}

} // namespace

void StackClass::Constructor()
{
    mFaceDownDisplaceY = 0.0;
    mFaceDownDisplaceX = 0.0;
    mPosX = 0;
    mPosY = 0;
    mFaceUpDisplaceX = 0.0;
    mFaceUpDisplaceY = 0.0;
    mTopCard.reset();
    mBottomCard.reset();
    mPlaceholder = nullptr;
    mAutoFlip = false;
    mStackID = -1;
    mHelpText.clear();
    mFullNumCards = 0;
}

int StackClass::GetNumCards(int face) const
{
    int count = 0;
    for (const CardClass* c = mBottomCard.get(); c; c = c->mNextCard.get())
        if (face == 3 || c->mFace == face)
            ++count;
    return count;
}

CardClass* StackClass::LastCard() const
{
    // Fast path: a top card with nothing on it is the last card; otherwise the chain is walked, so
    // a stale mTopCard cannot give a wrong answer.
    if (mTopCard && !mTopCard->mNextCard)
        return mTopCard.get();
    CardClass* c = mBottomCard.get();
    while (c && c->mNextCard)
        c = c->mNextCard.get();
    return c;
}

bool StackClass::Holds(const CardClass* card) const
{
    if (!card)
        return false;
    for (const CardClass* c = mBottomCard.get(); c; c = c->mNextCard.get())
        if (c == card)
            return true;
    return false;
}

CardRef StackClass::GetPreviousCard(const CardRef& card) const
{
    if (!card)
        return CardRef();
    // Compares each link with the card, so the bottom card, which is no card's mNextCard, never
    // has a previous card.
    for (const CardRef* c = &mBottomCard; *c; c = &(*c)->mNextCard)
        if ((*c)->mNextCard == card)
            return *c;
    return CardRef();
}

void StackClass::RemoveCard(const CardRef& cardIn)
{
    // A copy: the argument may be one of this stack's own links.
    const CardRef card = cardIn;
    if (IsEmpty() || !card)
        return;
    // Removing the bottom card takes the whole chain, so both ends are cleared; the detached cards
    // stay linked to each other through the caller's reference.
    if (card == mBottomCard) {
        mBottomCard.reset();
        mTopCard.reset();
        return;
    }
    CardRef previous = GetPreviousCard(card);
    if (!previous)
        return;
    previous->mNextCard.reset();
    mTopCard = previous;
}

StackClass::FanSteps StackClass::GetFanSteps(int cardWidth, int cardHeight) const
{
    FanSteps s;
    s.upX = RoundStep(cardWidth * mFaceUpDisplaceX);
    s.downX = RoundStep(cardWidth * mFaceDownDisplaceX);
    s.upY = RoundStep(cardHeight * mFaceUpDisplaceY);
    s.downY = RoundStep(cardHeight * mFaceDownDisplaceY);
    return s;
}

void StackClass::FitFanSteps(FanSteps& s, int limitX, int limitY, int cardWidth, int cardHeight,
                             bool withNextCard) const
{
    // Steps of 2 or less never shrink: nothing to count then.
    if (s.upX <= 2 && s.downX <= 2 && s.upY <= 2 && s.downY <= 2)
        return;
    // The cards that carry another: each puts one step between itself and
    // the card on it. The top card carries none unless a next card comes.
    long long down = 0;
    long long up = 0;
    for (const CardClass* c = mBottomCard.get(); c; c = c->mNextCard.get()) {
        if (!c->mNextCard && !withNextCard)
            break;
        if (c->mFace == 1)
            ++up;
        else
            ++down;
    }
    // Example: 20 face-up cards of height 96 at y 100 with an up step of 25 count 19 carriers;
    // with limit 590 the far edge is 100 + 19 x 25 + 96 = 671, so the step drops a pixel per pass
    // until 20 gives 576.
    auto fit = [&](int position, int& upStep, int& downStep, int cardSize, int limit) {
        for (;;) {
            const long long farEdge = position + down * downStep + up * upStep + cardSize;
            if (farEdge <= limit)
                return;
            if (upStep > 2)
                --upStep;
            if (downStep > 2)
                --downStep;
            // Both steps at 2 or less: the pile cannot shrink further and is left overflowing the
            // limit rather than looping forever.
            if (upStep <= 2 && downStep <= 2)
                return;
        }
    };
    fit(mPosX, s.upX, s.downX, cardWidth, limitX);
    fit(mPosY, s.upY, s.downY, cardHeight, limitY);
}

void StackClass::FitLimits(int& limitX, int& limitY)
{
    const CardTableInterface* table = Globals::gCardTable;
    limitX = table ? table->TableWidth() - kFitMargin : kNoLimit;
    limitY = table ? table->TableHeight() - kFitMargin : kNoLimit;
}

void StackClass::LayOut(int cardWidth, int cardHeight)
{
    if (!mBottomCard)
        return;
    FanSteps s = GetFanSteps(cardWidth, cardHeight);
    int limitX = 0;
    int limitY = 0;
    FitLimits(limitX, limitY);
    FitFanSteps(s, limitX, limitY, cardWidth, cardHeight);

    const std::weak_ptr<StackClass> self = weak_from_this();
    // Relinking a card that already names this stack would only cost two
    // atomic counter updates: skip it.
    auto link = [&self](CardClass* card) {
        // When neither weak reference orders before the other, the card already names this stack's
        // owner; the assignment is skipped only then and while that link is alive.
        if (card->mStack.owner_before(self) || self.owner_before(card->mStack) || card->mStack.expired())
            card->mStack = self;
    };
    const CardRef* current = &mBottomCard;
    CardClass* c = current->get();
    c->mPosX = mPosX;
    c->mPosY = mPosY;
    link(c);
    c->mStackID = mStackID;
    c->mStackOrder = 0;
    while (c->mNextCard) {
        CardClass* next = c->mNextCard.get();
        // The step comes from the card underneath: a card lying on a face-up card takes the up
        // steps, one lying on any other face the down steps.
        if (c->mFace == 1) {
            next->mPosX = c->mPosX + s.upX;
            next->mPosY = c->mPosY + s.upY;
        } else {
            next->mPosX = c->mPosX + s.downX;
            next->mPosY = c->mPosY + s.downY;
        }
        link(next);
        next->mStackID = mStackID;
        next->mStackOrder = c->mStackOrder + 1;
        current = &c->mNextCard;
        c = next;
    }
    // mTopCard is taken from the last link reached, so every layout repairs it after the chain has
    // changed.
    mTopCard = *current;
}

void StackClass::AddCard(const CardRef& cardIn)
{
    // A copy: the argument may be one of this stack's own links.
    const CardRef card = cardIn;
    if (!card)
        return;
    // Off the stack that holds it, with the cards lying on it. A card of
    // this very chain is taken off here whatever its stack link says, so
    // the chain can never loop.
    StackRef from = card->GetStackRef();
    if (from.get() == this || Holds(card.get()))
        RemoveCard(card);
    else if (from)
        from->RemoveCard(card);

    // When the card was this stack's own bottom card, RemoveCard emptied the stack and the card
    // simply becomes the bottom again.
    if (IsEmpty()) {
        mBottomCard = card;
    } else {
        CardClass* last = LastCard();
        last->mNextCard = card;
    }
    // Laid out with the added card's size, not the bottom card's; Draw lays out again with the
    // bottom card's size.
    LayOut(card->mWidth, card->mHeight);
}

RectClass StackClass::GetRectangle() const
{
    if (IsEmpty()) {
        int w = 0;
        int h = 0;
        if (mPlaceholder) {
            w = mPlaceholder->mWidth;
            h = mPlaceholder->mHeight;
            // The card-size fallback needs both placeholder dimensions at 0 or less, a kind with
            // an outline and a table; a kind-18 placeholder keeps its zero size.
            if (w <= 0 && h <= 0 && PlaceholderClass::KindHasOutline(mPlaceholder->mPlaceholder)
                && Globals::gCardTable) {
                w = Globals::gCardTable->GetCardWidth();
                h = Globals::gCardTable->GetCardHeight();
            }
        }
        return RectClass(mPosX, mPosY, w, h);
    }
    const CardClass* top = LastCard();
    // Example: a stack at (50, 40) whose top card, 71 x 96, lies at (50, 115) gives (50, 40, 71,
    // 171).
    return RectClass(mPosX, mPosY, top->mPosX + top->mWidth - mPosX, top->mPosY + top->mHeight - mPosY);
}

bool StackClass::IsPointInside(int x, int y) const
{
    return GetRectangle().IsPointInside(x, y);
}

CardRef StackClass::GetCardFromPoint(int x, int y) const
{
    if (!IsPointInside(x, y))
        return CardRef();
    const CardRef* found = nullptr;
    // The chain runs bottom to top, so the last match, the card drawn over the others, wins.
    for (const CardRef* c = &mBottomCard; *c; c = &(*c)->mNextCard)
        if ((*c)->IsPointInside(x, y))
            found = c;
    return found ? *found : CardRef();
}

void StackClass::Draw()
{
    if (LaysOutOnDraw() && mBottomCard)
        LayOut(mBottomCard->mWidth, mBottomCard->mHeight);

    if (IsEmpty()) {
        if (mPlaceholder)
            mPlaceholder->Draw(mPosX, mPosY);
        return;
    }
    // With no fan every card lies on the same spot, so only the last card, the visible one, is
    // drawn.
    if (mFaceUpDisplaceX == 0.0 && mFaceUpDisplaceY == 0.0 && mFaceDownDisplaceX == 0.0 && mFaceDownDisplaceY == 0.0) {
        if (CardClass* top = LastCard())
            top->Draw();
    } else {
        for (CardClass* c = mBottomCard.get(); c; c = c->mNextCard.get())
            c->Draw();
    }
    if (mFullNumCards != 0 && GetNumCards(3) == mFullNumCards && Globals::gCardTable) {
        if (StackFullMarkerClass* marker = Globals::gCardTable->GetStackFullMarker()) {
            const CardClass* top = LastCard();
            marker->Draw(top->mPosX, top->mPosY);
        }
    }
}

void StackClass::Erase()
{
    if (Globals::gDrawingSurface)
        Globals::gDrawingSurface->EraseRect(GetRectangle());
}

void StackClass::RedealTo(const StackRef& target, int face)
{
    if (!target || target.get() == this)
        return;
    // Taking from the top reverses the order: A, B, C with C on top arrive on target as C, B, A,
    // each added alone.
    while (CardRef card = mTopCard) {
        RemoveCard(card);
        if (mTopCard == card) {
            // A chain whose top link does not match: stop rather than loop.
            mTopCard.reset();
            mBottomCard.reset();
        }
        target->AddCard(card);
        card->mFace = face;
    }
}

void StackClass::AutoFlip()
{
    if (mAutoFlip && !IsEmpty() && mTopCard)
        mTopCard->mFace = 1;
}

void StackClass::GetNextTopCardPosition(int& x, int& y) const
{
    if (IsEmpty()) {
        x = mPosX;
        y = mPosY;
        return;
    }
    const int width = mBottomCard->mWidth;
    const int height = mBottomCard->mHeight;
    FanSteps s = GetFanSteps(width, height);
    int limitX = 0;
    int limitY = 0;
    FitLimits(limitX, limitY);
    FitFanSteps(s, limitX, limitY, width, height, true);
    // Laid out from the stack's corner as AddCard lays it: every card now in
    // the pile carries one step.
    long long nx = mPosX;
    long long ny = mPosY;
    // Example: three face-up cards at y 100 with an up step of 25 give y 175, where a fourth card
    // would be placed.
    for (const CardClass* c = mBottomCard.get(); c; c = c->mNextCard.get()) {
        nx += c->mFace == 1 ? s.upX : s.downX;
        ny += c->mFace == 1 ? s.upY : s.downY;
    }
    x = int(nx);
    y = int(ny);
}

void StackClass::MoveCardToBottom(const CardRef& cardIn)
{
    // A copy: the argument may be one of this stack's own links.
    const CardRef card = cardIn;
    if (!card || IsEmpty() || card == mBottomCard)
        return;
    CardRef previous = GetPreviousCard(card);
    if (!previous)
        return;
    if (card == mTopCard)
        mTopCard = previous;
    // Example: A, B, C with B moved gives B, A, C; positions and stack orders stay as they were
    // until the next LayOut.
    previous->mNextCard = card->mNextCard;
    card->mNextCard = mBottomCard;
    mBottomCard = card;
}

void StackClass::MoveCardToTop(const CardRef& cardIn)
{
    // A copy: the argument may be one of this stack's own links.
    const CardRef card = cardIn;
    if (!card || IsEmpty() || card == mTopCard)
        return;
    if (card == mBottomCard) {
        if (!card->mNextCard)
            return;
        mBottomCard = card->mNextCard;
    } else {
        CardRef previous = GetPreviousCard(card);
        if (!previous)
            return;
        previous->mNextCard = card->mNextCard;
    }
    // Cleared before appending, or the cards above it would follow it and the chain would loop: A,
    // B, C with B moved gives A, C, B.
    card->mNextCard.reset();
    if (CardClass* last = LastCard())
        last->mNextCard = card;
    mTopCard = card;
}

void StackClass::Shuffle()
{
    if (GetNumCards(3) < 2)
        return;
    CardTableInterface* table = Globals::gCardTable;
    DeckClass* deck = table ? table->GetDeck() : nullptr;
    if (!deck)
        return;

    std::vector<CardRef> cards;
    // Collected top first, so cards[0] is the old top card; the break stops on a chain whose top
    // link RemoveCard cannot take off.
    while (CardRef top = mTopCard) {
        RemoveCard(top);
        if (mTopCard == top)
            break;
        cards.push_back(top);
    }
    deck->mRandomGenerator.Seed(table->GetGameNumber());
    // Each position from the last down swaps with the one InRange(0, i) returns, so a fixed seed
    // and count give a fixed order.
    for (int i = int(cards.size()) - 1; i >= 1; --i) {
        const int j = deck->mRandomGenerator.InRange(0, i);
        if (j != i)
            std::swap(cards[i], cards[j]);
    }
    for (const CardRef& card : cards)
        AddCard(card);
}

void StackClass::Destroy()
{
    CardRef c = mBottomCard;
    while (c) {
        // The next link is saved before this card's own link is cleared, so the walk can go on
        // past it.
        CardRef next = c->mNextCard;
        c->mNextCard.reset();
        c->mStack.reset();
        c = next;
    }
    mBottomCard.reset();
    mTopCard.reset();
    mPlaceholder = nullptr;
}

bool StackClass::IsFull() const
{
    return mFullNumCards != 0 && GetNumCards(3) == mFullNumCards;
}

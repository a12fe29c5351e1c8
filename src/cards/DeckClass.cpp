/*
 * Builds and deals the deck. Initialize creates cards in pack, suit, rank order, and Shuffle
 * resets and permutes them with the seeded generator. DrawCard hands cards out by lowering
 * mTopCardIndex, and the put-back methods move a drawn card below that index and raise it. All
 * random numbers pass through RandomInRange, and IndexOf finds a card by pointer identity for
 * RefOf and the put-back methods.
 */
#include "cards/DeckClass.h"

#include "cards/CardClass.h"

#include <utility>

void DeckClass::Constructor(int packs, int size)
{
    Initialize(packs, size);
}

void DeckClass::Initialize(int packs, int size)
{
    mNumCardDecks = packs;
    mDeck.clear();
    if (packs > 0)
        mDeck.reserve(std::size_t(packs) * 52);
    for (int p = 1; p <= packs; ++p)
        for (int s = 1; s <= 4; ++s)
            for (int r = 1; r <= 13; ++r) {
                auto card = std::make_shared<CardClass>(r, s, size);
                // CardClass makes cards face up, so deck cards are turned down here.
                card->mFace = 2;
                mDeck.push_back(std::move(card));
            }
    mTopCardIndex = int(mDeck.size()) - 1;
}

int DeckClass::RandomInRange(int a, int b)
{
    return mRandomGenerator.InRange(a, b);
}

void DeckClass::Shuffle(int seed)
{
    mTopCardIndex = int(mDeck.size()) - 1;
    for (int i = mTopCardIndex; i >= 0; --i) {
        mDeck[i]->mFace = 2;
        // Breaking every mNextCard link releases the chains built in the previous deal.
        mDeck[i]->mNextCard.reset();
    }
    mRandomGenerator.Seed(seed);
    while (mTopCardIndex >= 1) {
        const int j = RandomInRange(0, mTopCardIndex);
        // With 52 cards, slot 51 gets a card from 0..51, then slot 50 from 0..50, down to slot 1
        // from 0..1. Slot 0 keeps what remains.
        if (j != mTopCardIndex)
            std::swap(mDeck[j], mDeck[mTopCardIndex]);
        --mTopCardIndex;
    }
    // The loop leaves the index at 0, so the whole deck is made undrawn again.
    mTopCardIndex = int(mDeck.size()) - 1;
}

CardRef DeckClass::DrawCard()
{
    if (mTopCardIndex < 0 || mTopCardIndex >= int(mDeck.size()))
        return CardRef();
    // The post-decrement returns the card at the old index.
    return mDeck[mTopCardIndex--];
}

CardRef DeckClass::DrawCard(int rank, int suit)
{
    if (mTopCardIndex < 0 || mTopCardIndex >= int(mDeck.size()))
        return CardRef();
    for (int i = mTopCardIndex; i >= 0; --i) {
        if (mDeck[i]->mRank == rank && mDeck[i]->mSuit == suit) {
            CardRef card = std::move(mDeck[i]);
            mDeck.erase(mDeck.begin() + i);
            // The erase shifts the undrawn cards above i down by one, so the insert puts the card
            // in the old top slot and the drawn cards keep their places. With top 5 and the card
            // at 2, cards 3..5 move to 2..4 and the card lands at 5.
            mDeck.insert(mDeck.begin() + mTopCardIndex, card);
            --mTopCardIndex;
            return card;
        }
    }
    return CardRef();
}

void DeckClass::ChangeCardSize(int size)
{
    for (const CardRef& card : mDeck)
        card->SetPicture(card->mRank, card->mSuit, size);
}

int DeckClass::IndexOf(const CardClass* card) const
{
    if (!card)
        return -1;
    for (int i = int(mDeck.size()) - 1; i >= 0; --i)
        if (mDeck[i].get() == card)
            return i;
    return -1;
}

CardRef DeckClass::RefOf(const CardClass* card) const
{
    const int i = IndexOf(card);
    return i < 0 ? CardRef() : mDeck[i];
}

void DeckClass::PutCardOnBottom(const CardRef& card)
{
    if (mTopCardIndex < 0)
        return;
    const int i = IndexOf(card.get());
    // IndexOf answers -1 for a foreign card, which also fails this test.
    if (i <= mTopCardIndex) // not in this deck, or not drawn
        return;
    CardRef entry = std::move(mDeck[i]);
    mDeck.erase(mDeck.begin() + i);
    // The insert at 0 shifts every undrawn card up one place, so raising the index keeps the same
    // next card. With top 10 and a drawn card at 20, the old index 10 becomes 11 and top becomes
    // 11.
    mDeck.insert(mDeck.begin(), std::move(entry));
    ++mTopCardIndex;
}

void DeckClass::PutCardRandomIntoDeck(const CardRef& card)
{
    if (mTopCardIndex < 0)
        return;
    const int i = IndexOf(card.get());
    if (i <= mTopCardIndex)
        return;
    // A place below the next card to draw; with a single undrawn card the
    // only such place is the bottom, and nothing is drawn from the generator.
    const int r = mTopCardIndex >= 1 ? RandomInRange(0, mTopCardIndex - 1) : 0;
    CardRef entry = std::move(mDeck[i]);
    mDeck.erase(mDeck.begin() + i);
    // r is at most top - 1, so the next card moves to top + 1, which the raised index still points
    // at.
    mDeck.insert(mDeck.begin() + r, std::move(entry));
    ++mTopCardIndex;
}

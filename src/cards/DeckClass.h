#pragma once

#include "cards/CardsTypes.h"
#include "platform/Random.h"

#include <vector>

// Every card object of a game: packs x 4 suits x 13 ranks, made in that
// order, shuffled reproducibly from a deal number and handed out from the
// top. The index order of mDeck is the order of the card records in undo
// snapshots and saved games.
//
// mDeck[mTopCardIndex] is the next card DrawCard hands out; the cards above
// it have been drawn; index 0 is drawn last. Drawing only moves the index:
// the deck keeps every card for its whole life.
class DeckClass
{
public:
    // Makes the cards (Constructor).
    DeckClass(int packs, int size) { Constructor(packs, size); }
    virtual ~DeckClass() = default;

    DeckClass(const DeckClass&) = delete;
    DeckClass& operator=(const DeckClass&) = delete;

    // Makes the cards anew: for each pack, suit 1..4, rank 1..13 a face-down
    // card; the card of pack p, suit s, rank r lies at index
    // (p-1)*52 + (s-1)*13 + (r-1). mTopCardIndex = packs*52 - 1.
    void Initialize(int packs, int size);
    void Constructor(int packs, int size);

    // Every card undrawn, face down and unlinked from the next card (its
    // position and stack are left alone); then the Fisher-Yates shuffle from
    // the top end with the generator seeded once with the deal number: for N
    // cards exactly N - 1 numbers, in the ranges 0..N-1, 0..N-2, ..., 0..1.
    void Shuffle(int seed);

    // The card at mTopCardIndex, after which the index falls by one; null
    // once every card is drawn (nothing changes then).
    CardRef DrawCard();
    // The undrawn card of that rank and suit nearest the top, drawn out of
    // turn: it moves to mTopCardIndex (the undrawn cards above it move down
    // one place, keeping their order) and the index falls by one. Null when
    // there is none.
    CardRef DrawCard(int rank, int suit);

    // Every card reloads its face picture for the size code.
    void ChangeCardSize(int size);

    // Puts a drawn card back among the undrawn cards, at the bottom
    // (drawn last), respectively at a random place below the next card to
    // draw. The card is found by identity; an undrawn card, a card of
    // another deck or a deck with every card drawn changes nothing. The
    // next card to draw stays the same.
    void PutCardOnBottom(const CardRef& card);
    void PutCardRandomIntoDeck(const CardRef& card);

    // The shared reference of a card of this deck (null for another card).
    CardRef RefOf(const CardClass* card) const;

    std::vector<CardRef> mDeck;
    int mTopCardIndex = -1;
    int mNumCardDecks = 0;
    // The deal's generator: seeded by Shuffle (and by StackClass::Shuffle).
    Random mRandomGenerator{5489};

protected:
    // Every number the deck draws from its generator goes through here:
    // an integer in [a, b], both included (b >= a).
    virtual int RandomInRange(int a, int b);

private:
    int IndexOf(const CardClass* card) const;
};

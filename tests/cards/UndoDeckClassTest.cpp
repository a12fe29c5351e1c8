/*
 * Checks that UndoDeckClass::AddCard appends one record per card. Each record holds the card's
 * stack ID, rank, suit, face and place in its stack, read at the moment of the call. A card lifted
 * into the drag stack is recorded on the stack it came from, at its old height there. A two-pack
 * deck yields one record per card in deck order.
 */
#include "TestTable.h"
#include "cards/CardClass.h"
#include "cards/DeckClass.h"
#include "cards/DragStackClass.h"
#include "cards/UndoDeckClass.h"
#include "support/FakeCardPictures.h"

#include <gtest/gtest.h>

namespace {

class UndoDeck : public ::testing::Test
{
protected:
    FakeCardPictures pictures;
    // Members are built in declaration order, so the pictures exist before the table and outlive
    // it.
    TestTable table{800, 600};
};

TEST_F(UndoDeck, RecordsACardAtItsPlaceInItsStack)
{
    for (int i = 0; i < 4; ++i)
        table.CreateStack(0);
    StackRef four = table.CreateStack(0);
    // CreateStack numbers stacks by how many already exist, so the fifth stack gets ID 4.
    ASSERT_EQ(four->mStackID, 4);
    auto a = std::make_shared<CardClass>(1, 2, 3), b = std::make_shared<CardClass>(5, 3, 3),
         c = std::make_shared<CardClass>(9, 4, 3);
    four->AddCard(a);
    four->AddCard(b);
    four->AddCard(c);
    c->mFace = 2;

    UndoDeckClass undo;
    undo.AddCard(c);
    ASSERT_EQ(undo.mUndoDeck.size(), 1u);
    // The record holds stack 4, rank 9, suit 4, stack order 2 and face 2, listed in
    // UndoCardClass's own field order.
    EXPECT_EQ(undo.mUndoDeck[0], (UndoCardClass{4, 9, 2, 2, 4}));

    // The record keeps the face the card had when it was made.
    c->mFace = 1;
    EXPECT_EQ(undo.mUndoDeck[0].mFace, 2);
}

// A run of three lifted from stack 6, which keeps 4 cards, is recorded on
// stack 6 at the heights it had there: 4, 5 and 6.
TEST_F(UndoDeck, RecordsACardInTheDragStackOnTheStackItCameFrom)
{
    for (int i = 0; i < 6; ++i)
        table.CreateStack(0);
    StackRef six = table.CreateStack(0);
    six->mFaceUpDisplaceY = 0.26;
    std::vector<CardRef> cards;
    for (int r = 1; r <= 7; ++r) {
        cards.push_back(std::make_shared<CardClass>(r, 1, 3));
        six->AddCard(cards.back());
    }
    // Lifting cards[4] moves it and the two cards above it into the drag stack. The drag stack has
    // ID -1 and numbers those cards 0 to 2.
    table.Lift(cards[4], 10, 10);
    ASSERT_EQ(six->GetNumCards(3), 4);
    for (int i = 4; i < 7; ++i) {
        EXPECT_EQ(cards[i]->mStackID, -1);
        EXPECT_EQ(cards[i]->mStackOrder, i - 4);
    }
    UndoDeckClass undo;
    for (int i = 0; i < 7; ++i)
        undo.AddCard(cards[i]);
    for (int i = 0; i < 7; ++i) {
        // The three lifted cards go back to stack 6 at their drag order plus the 4 cards left
        // there, giving 4, 5 and 6.
        EXPECT_EQ(undo.mUndoDeck[i].mStackID, 6) << i;
        EXPECT_EQ(undo.mUndoDeck[i].mStackOrder, i) << i;
    }
}

TEST_F(UndoDeck, TwoPacksGiveOneRecordPerCardInDeckOrder)
{
    DeckClass deck(2, 3);
    deck.Shuffle(12);
    StackRef a = table.CreateStack(0), b = table.CreateStack(0);
    for (int i = 0; i < 30; ++i)
        (i % 2 ? a : b)->AddCard(deck.DrawCard());
    UndoDeckClass undo;
    // Dealt cards stay in deck.mDeck, so every record can be compared by index with the deck's
    // card.
    for (const CardRef& c : deck.mDeck)
        undo.AddCard(c);
    ASSERT_EQ(undo.mUndoDeck.size(), 104u);
    for (int i = 0; i < 104; ++i) {
        EXPECT_EQ(undo.mUndoDeck[i].mRank, deck.mDeck[i]->mRank);
        EXPECT_EQ(undo.mUndoDeck[i].mSuit, deck.mDeck[i]->mSuit);
        EXPECT_EQ(undo.mUndoDeck[i].mStackID, deck.mDeck[i]->mStackID);
    }
}

} // namespace

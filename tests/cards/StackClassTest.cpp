#include "TestTable.h"
#include "cards/CardClass.h"
#include "cards/DeckClass.h"
#include "cards/PlaceholderClass.h"
#include "cards/StackClass.h"
#include "support/FakeCardPictures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Stack : public ::testing::Test
{
protected:
    FakeCardPictures pictures;

    static CardRef Card(int rank, int suit = 1, int face = 1, int size = 3)
    {
        auto c = std::make_shared<CardClass>(rank, suit, size);
        c->mFace = face;
        return c;
    }

    static std::vector<CardClass*> Chain(const StackClass& s)
    {
        std::vector<CardClass*> cards;
        for (CardClass* c = s.mBottomCard.get(); c; c = c->mNextCard.get())
            cards.push_back(c);
        return cards;
    }
};

TEST_F(Stack, NewStackIsEmptyWithItsInitialFields)
{
    StackClass s;
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.mStackID, -1);
    EXPECT_EQ(s.mFullNumCards, 0);
    EXPECT_FALSE(s.mAutoFlip);
    EXPECT_EQ(s.mPlaceholder, nullptr);
    for (int face : {1, 2, 3})
        EXPECT_EQ(s.GetNumCards(face), 0);
    int x = -1, y = -1;
    s.mPosX = 7;
    s.mPosY = 9;
    s.GetNextTopCardPosition(x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 9);
}

// Table 600 high (limit 590), pile at y 100, cards 100 high, fans 0.07 face
// down and 0.26 face up, 5 + 18 cards: 5 face-down and 17 face-up cards
// carry another. At the steps 7 and 26 the top card would end at 677; four
// passes close the fan up to 3 and 22, and the top card lies at y 489, its
// bottom edge at 589, wholly on the table.
TEST_F(Stack, FanClosesUpUntilTheTopCardIsWhollyOnTheTable)
{
    TestTable table(800, 600);
    StackRef s = table.CreateStack(0);
    s->mPosX = 20;
    s->mPosY = 100;
    s->mFaceDownDisplaceY = 0.07;
    s->mFaceUpDisplaceY = 0.26;
    std::vector<CardRef> cards;
    for (int i = 0; i < 23; ++i) {
        CardRef c = Card(i % 13 + 1, 1, i < 5 ? 2 : 1);
        c->mHeight = 100;
        cards.push_back(c);
        s->AddCard(c);
    }
    StackClass::FanSteps steps = s->GetFanSteps(110, 100);
    EXPECT_EQ(steps.downY, 7);
    EXPECT_EQ(steps.upY, 26);
    s->FitFanSteps(steps, 790, 590, 110, 100);
    EXPECT_EQ(steps.downY, 3);
    EXPECT_EQ(steps.upY, 22);
    EXPECT_EQ(cards[5]->mPosY, 115);
    EXPECT_EQ(s->mTopCard.get(), cards[22].get());
    EXPECT_EQ(cards[22]->mPosY, 489);
    EXPECT_EQ(cards[22]->mPosY + cards[22]->mHeight, 589);
    EXPECT_EQ(s->GetRectangle().mPosY + s->GetRectangle().mHeight, 589);
    EXPECT_EQ(cards[22]->mStackOrder, 22);
    EXPECT_EQ(cards[22]->mStackID, s->mStackID);
    EXPECT_EQ(cards[22]->GetStack(), s.get());

    // One pixel more of table than the full fan needs keeps the full steps;
    // one less closes it up.
    const int fullFanBottom = 100 + 5 * 7 + 17 * 26 + 100;
    table.resize(800, fullFanBottom + StackClass::kFitMargin);
    s->Draw();
    EXPECT_EQ(cards[22]->mPosY, 100 + 5 * 7 + 17 * 26);
    table.resize(800, fullFanBottom + StackClass::kFitMargin - 1);
    s->Draw();
    EXPECT_LT(cards[22]->mPosY, 100 + 5 * 7 + 17 * 26);
    EXPECT_LE(cards[22]->mPosY + 100, fullFanBottom - 1);
}

// The pile's far edge on x counts the same way: a fan sideways keeps its
// top card's right edge off the table's right margin.
TEST_F(Stack, SidewaysFanKeepsItsTopCardOnTheTable)
{
    TestTable table(400, 300);
    StackRef s = table.CreateStack(0);
    s->mPosX = 200;
    s->mFaceUpDisplaceX = 0.2; // 22 pixels of a 110-pixel card
    for (int i = 0; i < 6; ++i)
        s->AddCard(Card(i + 1));
    const CardClass* top = s->mTopCard.get();
    EXPECT_LE(top->mPosX + top->mWidth, 390);
    EXPECT_GT(top->mPosX + top->mWidth, 390 - 5); // closed up no more than it must
}

TEST_F(Stack, StepsOfTwoOrLessNeverShrink)
{
    TestTable table(400, 300);
    StackRef s = table.CreateStack(0);
    s->mPosY = 50;
    s->mFaceUpDisplaceY = 3.0 / 150.0;   // 3 pixels: shrinks to 2, no further
    s->mFaceDownDisplaceY = 1.0 / 150.0; // 1 pixel: never shrinks
    for (int i = 0; i < 200; ++i)
        s->AddCard(Card(1, 1, i % 2 ? 1 : 2));
    StackClass::FanSteps steps = s->GetFanSteps(110, 150);
    s->FitFanSteps(steps, 390, 290, 110, 150);
    EXPECT_EQ(steps.upY, 2);
    EXPECT_EQ(steps.downY, 1);
    EXPECT_EQ(s->mTopCard->mPosY, 50 + 100 * 1 + 99 * 2); // overflows the table
}

TEST_F(Stack, UnfannedStackPilesUpAndDrawsOnlyItsTopCard)
{
    TestTable table(400, 300);
    StackRef s = table.CreateStack(0);
    s->mPosX = 30;
    s->mPosY = 40;
    for (int r = 1; r <= 3; ++r)
        s->AddCard(Card(r));
    for (CardClass* c : Chain(*s)) {
        EXPECT_EQ(c->mPosX, 30);
        EXPECT_EQ(c->mPosY, 40);
    }
    table.mRecording = true;
    s->Draw();
    ASSERT_EQ(table.mPieces.size(), 1u);
    EXPECT_EQ(table.mPieces[0].picture, s->mTopCard->mPicture.cacheKey());
}

TEST_F(Stack, AddingAMiddleCardTakesTheCardsAboveItAlong)
{
    TestTable table(800, 600);
    StackRef from = table.CreateStack(0);
    StackRef to = table.CreateStack(0);
    from->mFaceUpDisplaceY = 0.26;
    to->mFaceUpDisplaceY = 0.26;
    to->mPosX = 200;
    std::vector<CardRef> cards;
    for (int r = 1; r <= 5; ++r) {
        cards.push_back(Card(r));
        from->AddCard(cards.back());
    }
    to->AddCard(cards[2]);
    EXPECT_EQ(from->mTopCard, cards[1]);
    EXPECT_FALSE(cards[1]->mNextCard);
    EXPECT_EQ(from->GetNumCards(3), 2);
    ASSERT_EQ(Chain(*to), (std::vector<CardClass*>{cards[2].get(), cards[3].get(), cards[4].get()}));
    EXPECT_EQ(cards[4]->mStackOrder, 2);
    EXPECT_EQ(cards[4]->GetStack(), to.get());
    EXPECT_EQ(cards[2]->mPosX, 200);

    // Adding this stack's own bottom card again keeps the order.
    to->mPosY = 30;
    to->AddCard(to->mBottomCard);
    ASSERT_EQ(Chain(*to), (std::vector<CardClass*>{cards[2].get(), cards[3].get(), cards[4].get()}));
    EXPECT_EQ(cards[2]->mPosY, 30);
    EXPECT_EQ(to->mTopCard, cards[4]);
}

TEST_F(Stack, RemoveAndPreviousIgnoreCardsOfOtherStacks)
{
    StackRef s = std::make_shared<StackClass>();
    CardRef a = Card(1), b = Card(2), stranger = Card(3);
    s->AddCard(a);
    s->AddCard(b);
    EXPECT_EQ(s->GetPreviousCard(b), a);
    EXPECT_FALSE(s->GetPreviousCard(a));
    EXPECT_FALSE(s->GetPreviousCard(stranger));
    s->RemoveCard(stranger);
    s->RemoveCard(CardRef());
    EXPECT_EQ(s->GetNumCards(3), 2);
    s->RemoveCard(a);
    EXPECT_TRUE(s->IsEmpty());
    EXPECT_EQ(a->mNextCard, b); // the cards taken off stay linked
}

TEST_F(Stack, HitTestsGiveTheUpperCardAtASharedEdge)
{
    TestTable table(800, 600);
    StackRef s = table.CreateStack(0);
    s->mPosX = 100;
    s->mPosY = 100;
    s->mFaceUpDisplaceY = 0.26; // 39 pixels at 150
    CardRef a = Card(1), b = Card(2), c = Card(3);
    s->AddCard(a);
    s->AddCard(b);
    s->AddCard(c);
    ASSERT_EQ(b->mPosY, 139);
    EXPECT_EQ(s->GetRectangle(), RectClass(100, 100, 110, 78 + 150));

    EXPECT_EQ(s->GetCardFromPoint(150, 120), a);
    EXPECT_EQ(s->GetCardFromPoint(150, 139), b); // top edge of b lies on a too
    EXPECT_EQ(s->GetCardFromPoint(150, 250), c); // covered by b and c
    EXPECT_EQ(s->GetCardFromPoint(210, 328), c); // far corner, edges inside
    EXPECT_FALSE(s->GetCardFromPoint(211, 328));
    EXPECT_FALSE(s->GetCardFromPoint(150, 99));

    // Two neighbours sharing an edge: the point on it lies in both.
    StackRef right = table.CreateStack(0);
    right->mPosX = 210;
    right->mPosY = 100;
    right->AddCard(Card(4));
    EXPECT_TRUE(s->IsPointInside(210, 120));
    EXPECT_TRUE(right->IsPointInside(210, 120));

    // A diagonal fan has corners inside its rectangle that no card covers.
    StackRef diagonal = table.CreateStack(0);
    diagonal->mPosX = 400;
    diagonal->mFaceUpDisplaceX = 0.5;
    diagonal->mFaceUpDisplaceY = 0.5;
    diagonal->AddCard(Card(5));
    diagonal->AddCard(Card(6));
    EXPECT_TRUE(diagonal->IsPointInside(400, 200));
    EXPECT_FALSE(diagonal->GetCardFromPoint(400, 200));
}

TEST_F(Stack, RedealToReversesTheCardsAndSetsTheirFace)
{
    TestTable table(800, 600);
    StackRef waste = table.CreateStack(0);
    StackRef stock = table.CreateStack(0);
    CardRef a = Card(1), b = Card(2), c = Card(3);
    waste->AddCard(a);
    waste->AddCard(b);
    waste->AddCard(c);
    waste->RedealTo(stock, 2);
    EXPECT_TRUE(waste->IsEmpty());
    ASSERT_EQ(Chain(*stock), (std::vector<CardClass*>{c.get(), b.get(), a.get()}));
    for (CardClass* card : Chain(*stock)) {
        EXPECT_EQ(card->mFace, 2);
        EXPECT_EQ(card->GetStack(), stock.get());
    }
    EXPECT_EQ(a->mStackOrder, 2);

    stock->RedealTo(stock, 1); // never onto itself
    EXPECT_EQ(stock->GetNumCards(2), 3);
}

TEST_F(Stack, AutoFlipTurnsTheTopCardOnlyWhenAsked)
{
    StackRef s = std::make_shared<StackClass>();
    s->AutoFlip(); // empty: nothing
    CardRef a = Card(1, 1, 2), b = Card(2, 1, 2);
    s->AddCard(a);
    s->AddCard(b);
    s->AutoFlip();
    EXPECT_EQ(b->mFace, 2);
    s->mAutoFlip = true;
    s->AutoFlip();
    EXPECT_EQ(b->mFace, 1);
    EXPECT_EQ(a->mFace, 2);
}

TEST_F(Stack, FullMarkerShowsAtExactlyTheFullCount)
{
    TestTable table(800, 900);
    StackRef s = table.CreateStack(0);
    s->mPosX = 10;
    s->mPosY = 10;
    s->mFaceUpDisplaceY = 0.26;
    s->mFullNumCards = 13;
    const qint64 marker = table.mStackFullMarker->mPicture.cacheKey();
    auto markerDrawn = [&] {
        table.mPieces.clear();
        table.mRecording = true;
        s->Draw();
        table.mRecording = false;
        for (const auto& p : table.mPieces)
            if (p.picture == marker)
                return p.x == s->mTopCard->mPosX && p.y == s->mTopCard->mPosY;
        return false;
    };
    for (int r = 1; r <= 12; ++r)
        s->AddCard(Card(14 - r));
    EXPECT_FALSE(s->IsFull());
    EXPECT_FALSE(markerDrawn());
    s->AddCard(Card(1));
    EXPECT_TRUE(s->IsFull());
    EXPECT_TRUE(markerDrawn());
    EXPECT_EQ(table.BufferPixel(s->mTopCard->mPosX + 2, s->mTopCard->mPosY + 2), FakeCardPictures::MarkerColor().rgb());
    s->AddCard(Card(1));
    EXPECT_FALSE(markerDrawn());

    s->mFullNumCards = 0;
    s->RemoveCard(s->mTopCard);
    EXPECT_FALSE(s->IsFull());
    EXPECT_FALSE(markerDrawn());
}

TEST_F(Stack, EmptyStackHasItsPlaceholdersArea)
{
    TestTable table(800, 600);
    StackRef s = table.CreateStack(0);
    s->mPosX = 50;
    s->mPosY = 60;
    EXPECT_EQ(s->GetRectangle(), RectClass(50, 60, 110, 150));
    table.mRecording = true;
    s->Draw();
    ASSERT_EQ(table.mPieces.size(), 1u); // the placeholder, no marker
    EXPECT_EQ(table.mPieces[0].picture, table.mPlaceholders[0]->mPicture.cacheKey());
    EXPECT_EQ(table.mPieces[0].x, 50);
    EXPECT_EQ(table.BufferPixel(100, 100), PlaceholderClass::TintFor(TestTable::Background()).rgb());

    // Kind 18 has no outline: no area, nothing drawn, no hit.
    StackRef none = table.CreateStack(18);
    none->mPosX = 300;
    EXPECT_EQ(none->GetRectangle(), RectClass(300, 0, 0, 0));
    EXPECT_FALSE(none->IsPointInside(300, 0));
    table.mPieces.clear();
    none->Draw();
    EXPECT_TRUE(table.mPieces.empty());
}

// A stack whose outline picture is missing must still be found and take
// drops: it has the card size.
TEST_F(Stack, EmptyStackWithoutItsOutlinePictureHasTheCardSize)
{
    pictures.missing.insert("placeholderK_110");
    TestTable table(800, 600);
    ASSERT_TRUE(table.mPlaceholders[13]->mPicture.isNull());
    StackRef s = table.CreateStack(13);
    s->mPosX = 40;
    s->mPosY = 20;
    EXPECT_EQ(s->GetRectangle(), RectClass(40, 20, 110, 150));
    EXPECT_TRUE(s->IsPointInside(100, 100));
    table.mRecording = true;
    s->Draw();
    EXPECT_TRUE(table.mPieces.empty());
    s->Erase();
    EXPECT_EQ(table.mPieces.size(), 0u);
    EXPECT_EQ(*table.DirtyRect(), RectClass(40, 20, 110, 150));
}

// A card slid to the next top-card position stays there when the stack adds
// it, also where the column has to close up for it (near the bottom of the
// table), and its bottom edge stays within the table less its margin.
TEST_F(Stack, NextTopCardPositionIsWhereTheAddedCardLies)
{
    TestTable table(800, 600);
    StackRef s = table.CreateStack(0);
    s->mPosY = 100;
    s->mFaceUpDisplaceY = 0.26; // 39 pixels of a 150-pixel card
    s->AddCard(Card(1));
    for (int n = 1; n < 40; ++n) {
        int x = -1, y = -1;
        s->GetNextTopCardPosition(x, y);
        CardRef next = Card(n % 13 + 1);
        s->AddCard(next);
        EXPECT_EQ(next->mPosX, x) << n;
        EXPECT_EQ(next->mPosY, y) << n;
        EXPECT_LE(next->mPosY + next->mHeight, 590) << n;
        // Nine cards carry one at 39 (100 + 9 x 39 + 150 = 601 would not
        // fit): until then the fan is full, from then on it closes up.
        const int step = next->mPosY - s->GetPreviousCard(next)->mPosY;
        if (n <= 8)
            EXPECT_EQ(step, 39) << n;
        else
            EXPECT_LT(step, 39) << n;
    }
    // 39 cards carry one: 100 + 39 x 8 + 150 = 562 fits, at 9 it would not.
    EXPECT_EQ(s->mBottomCard->mNextCard->mPosY - s->mBottomCard->mPosY, 8);
}

TEST_F(Stack, MoveCardToBottomAndTopRelinkTheChain)
{
    StackRef s = std::make_shared<StackClass>();
    CardRef a = Card(1), b = Card(2), c = Card(3);
    s->AddCard(a);
    s->AddCard(b);
    s->AddCard(c);
    s->MoveCardToBottom(c);
    EXPECT_EQ(Chain(*s), (std::vector<CardClass*>{c.get(), a.get(), b.get()}));
    EXPECT_EQ(s->mTopCard, b);
    s->MoveCardToTop(c);
    EXPECT_EQ(Chain(*s), (std::vector<CardClass*>{a.get(), b.get(), c.get()}));
    EXPECT_EQ(s->mTopCard, c);
    s->MoveCardToTop(b);
    EXPECT_EQ(Chain(*s), (std::vector<CardClass*>{a.get(), c.get(), b.get()}));
    CardRef stranger = Card(4);
    s->MoveCardToTop(stranger);
    s->MoveCardToBottom(stranger);
    EXPECT_EQ(Chain(*s), (std::vector<CardClass*>{a.get(), c.get(), b.get()}));
}

TEST_F(Stack, ShuffleDependsOnlyOnTheCountAndTheDealNumber)
{
    TestTable table(800, 600);
    table.mDeck = std::make_unique<DeckClass>(1, 3);
    table.mGameNumber = 4711;
    StackRef one = table.CreateStack(0);
    StackRef two = table.CreateStack(0);
    std::vector<CardRef> first, second;
    for (int r = 1; r <= 8; ++r) {
        first.push_back(Card(r));
        second.push_back(Card(r));
        one->AddCard(first.back());
        two->AddCard(second.back());
    }
    one->Shuffle();
    two->Shuffle();
    std::vector<int> ranksOne, ranksTwo;
    for (CardClass* c : Chain(*one))
        ranksOne.push_back(c->mRank);
    for (CardClass* c : Chain(*two))
        ranksTwo.push_back(c->mRank);
    EXPECT_EQ(ranksOne, ranksTwo);
    EXPECT_EQ(one->GetNumCards(3), 8);
    EXPECT_NE(ranksOne, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    StackRef single = table.CreateStack(0);
    CardRef only = Card(9);
    single->AddCard(only);
    single->Shuffle();
    EXPECT_EQ(single->mBottomCard, only);
}

TEST_F(Stack, DestroyUnlinksEveryCard)
{
    TestTable table(800, 600);
    StackRef s = table.CreateStack(3);
    CardRef a = Card(1), b = Card(2);
    s->AddCard(a);
    s->AddCard(b);
    s->Destroy();
    EXPECT_TRUE(s->IsEmpty());
    EXPECT_FALSE(s->mTopCard);
    EXPECT_EQ(s->mPlaceholder, nullptr);
    EXPECT_FALSE(a->mNextCard);
    EXPECT_FALSE(a->GetStack());
    EXPECT_FALSE(b->GetStack());
    EXPECT_EQ(b->mStackOrder, 1); // kept
}

// A card whose stack has gone away has no stack: adding it elsewhere is safe.
TEST_F(Stack, CardOutlivingItsStackHasNoStack)
{
    CardRef a = Card(1);
    {
        StackRef s = std::make_shared<StackClass>();
        s->AddCard(a);
        EXPECT_EQ(a->GetStack(), s.get());
    }
    EXPECT_FALSE(a->GetStack());
    StackRef t = std::make_shared<StackClass>();
    t->AddCard(a);
    EXPECT_EQ(t->mBottomCard, a);
}

} // namespace

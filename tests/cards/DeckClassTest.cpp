/*
 * Checks DeckClass against fixed expectations: the unshuffled pack order, deals that given seeds
 * must reproduce exactly, the ranges the shuffle asks for, and how the draw and put-back calls
 * move cards between the undrawn slots at or below mTopCardIndex and the drawn slots above it.
 * Tests read the deck's fields directly. RecordingDeck logs each RandomInRange request and still
 * returns the base result, so its deals match a plain deck's.
 */
#include "cards/CardClass.h"
#include "cards/CardPictures.h"
#include "cards/DeckClass.h"
#include "support/FakeCardPictures.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <set>
#include <utility>
#include <vector>

namespace {

// Builds the names the expected lists use; rank 1 of suit 1 gives "AC".
QString Name(const CardClass& c)
{
    return CardPictures::RankLetters(c.mRank) + CardPictures::SuitLetter(c.mSuit);
}

// The cards in the order DrawCard hands them out.
QStringList DealOrder(DeckClass& deck)
{
    QStringList names;
    // DrawCard returns an empty CardRef once all cards are drawn, which ends the loop and leaves
    // the deck fully drawn.
    while (CardRef c = deck.DrawCard())
        names << Name(*c);
    return names;
}

QStringList Split(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '));
}

// A deck that records every range its shuffle asks the generator for.
class RecordingDeck : public DeckClass
{
public:
    using DeckClass::DeckClass;
    std::vector<std::pair<int, int>> ranges;

protected:
    int RandomInRange(int a, int b) override
    {
        ranges.emplace_back(a, b);
        // Delegating keeps every result the base one, so recording never changes a deal.
        return DeckClass::RandomInRange(a, b);
    }
};

class Deck : public ::testing::Test
{
protected:
    FakeCardPictures pictures;
};

TEST_F(Deck, InitializeMakesEveryCardFaceDownInPackSuitRankOrder)
{
    // One pack at size 3: suit blocks of 13, ace to king, so index 13 starts the second suit and
    // 51 holds its last king.
    DeckClass deck(1, 3);
    ASSERT_EQ(deck.mDeck.size(), 52u);
    EXPECT_EQ(deck.mTopCardIndex, 51);
    EXPECT_EQ(deck.mNumCardDecks, 1);
    EXPECT_EQ(Name(*deck.mDeck[0]), "AC");
    EXPECT_EQ(Name(*deck.mDeck[12]), "KC");
    EXPECT_EQ(Name(*deck.mDeck[13]), "AD");
    EXPECT_EQ(Name(*deck.mDeck[51]), "KS");
    for (const CardRef& c : deck.mDeck)
        EXPECT_EQ(c->mFace, 2);

    DeckClass two(2, 1);
    ASSERT_EQ(two.mDeck.size(), 104u);
    EXPECT_EQ(Name(*two.mDeck[52]), "AC");
    EXPECT_EQ(two.mTopCardIndex, 103);
    EXPECT_NE(two.mDeck[0].get(), two.mDeck[52].get());
}

// Deal numbers must name the same deals on every run and every machine.
TEST_F(Deck, DealOneOfOnePackIsTheGoldenDeal)
{
    DeckClass deck(1, 3);
    // DealOrder lists the card at index 51 first, since drawing starts at the top.
    deck.Shuffle(1);
    EXPECT_EQ(DealOrder(deck),
              Split("7S AH QD 4C 6H KD 9D 3S QC QH 7H 4S JH 5S 10C 4D 5H 9S AC 7D 10H 2D QS 5C JD 2S "
                    "9C 3C 6C JC 7C 2H 8C KS 6S 5D AS 6D 3H 8H 4H 8S 8D KH 3D 2C KC AD 9H 10S 10D JS"));
}

TEST_F(Deck, FrozenDealsOfTwoPacksAndLargeDealNumbers)
{
    DeckClass two(2, 3);
    two.Shuffle(1);
    const QStringList twoPacks = DealOrder(two);
    EXPECT_EQ(twoPacks, Split("7S QD 2D 10S QC 2C 9S 3H 9S 6C AH 6D QD QH AD AS 10D 2S KC 9D JS 10H 8H AC 5S 3D "
                              "9H 8D 4S 5C 9H AS 3S 2H QH JH QC 8D JC AC KH QS JS AD 4C JD 10D 4S 3S 3C 5H 5D "
                              "10S JH 7H 8C 5S 6S JD 8C JC 5H 10C 8H 7S 2H 7D KD 8S 9C 2S AH 4H 6H 5C KD 6C 6S "
                              "QS 6H 7D 10C 9D KS 4D KC KS 4H 6D 4D 10H 8S 2C 9C 7H 4C 5D 2D 3C KH 3D 7C 7C 3H"));
    // Every card object exactly once.
    std::set<const CardClass*> distinct;
    for (const CardRef& c : two.mDeck)
        distinct.insert(c.get());
    // 104 distinct pointers shows the shuffle only reorders the objects; repeated names above are
    // the two packs' twins.
    EXPECT_EQ(distinct.size(), 104u);

    DeckClass large(1, 3);
    large.Shuffle(999999999);
    EXPECT_EQ(DealOrder(large),
              Split("JD AC 6D QH 8D 6S JC 3S 8S AH KH AD 3C 10H 6C 2S KD AS 7S 5D QD 4D 10D 9H 4H 8C "
                    "7H 10C KC 4C 9D 8H 6H JS KS 7C QC 5C 3D 9C 3H 7D 10S 5H 2H 4S 9S JH 2D QS 2C 5S"));

    DeckClass eight(8, 1);
    eight.Shuffle(123456789);
    EXPECT_EQ(DealOrder(eight).mid(0, 20), Split("KC 4C 2D 8S JC 10H 10D 8C AH 3S 2C 2H AD 6C 8S KH 4C AC 2S KD"));
}

TEST_F(Deck, ShuffleAsksForTheRecordedRanges)
{
    for (int packs : {1, 2}) {
        RecordingDeck deck(packs, 3);
        deck.Shuffle(42);
        const int n = packs * 52;
        // For n cards the shuffle asks n - 1 times, the k-th time for (0, n-1-k): one pack goes
        // from (0, 51) to (0, 1).
        ASSERT_EQ(int(deck.ranges.size()), n - 1) << packs << " packs";
        for (int k = 0; k < n - 1; ++k) {
            EXPECT_EQ(deck.ranges[k].first, 0);
            EXPECT_EQ(deck.ranges[k].second, n - 1 - k);
        }
        EXPECT_EQ(deck.mTopCardIndex, n - 1);
    }
}

TEST_F(Deck, SameSeedSameOrderAndShuffleResetsCardsButNotTheirPlaces)
{
    DeckClass a(2, 3), b(2, 3);
    a.Shuffle(77);
    b.Shuffle(77);
    for (int i = 0; i < 104; ++i) {
        EXPECT_EQ(a.mDeck[i]->mRank, b.mDeck[i]->mRank);
        EXPECT_EQ(a.mDeck[i]->mSuit, b.mDeck[i]->mSuit);
    }

    // Cards that were dealt, turned and linked come back face down and
    // unlinked; their positions stay.
    a.mDeck[5]->mFace = 1;
    a.mDeck[5]->mNextCard = a.mDeck[6];
    a.mDeck[5]->mPosX = 321;
    CardClass* moved = a.mDeck[5].get();
    a.DrawCard();
    // A shuffle after a draw restores the top index to 103, sets face 2, clears the link and keeps
    // the position.
    a.Shuffle(3);
    EXPECT_EQ(a.mTopCardIndex, 103);
    EXPECT_EQ(moved->mFace, 2);
    EXPECT_FALSE(moved->mNextCard);
    EXPECT_EQ(moved->mPosX, 321);
}

TEST_F(Deck, DrawCardHandsOutFromTheTopUntilEmpty)
{
    DeckClass deck(1, 3);
    for (int i = 51; i >= 0; --i) {
        CardRef c = deck.DrawCard();
        ASSERT_TRUE(c);
        EXPECT_EQ(c.get(), deck.mDeck[i].get());
    }
    EXPECT_EQ(deck.mTopCardIndex, -1);
    EXPECT_FALSE(deck.DrawCard());
    EXPECT_FALSE(deck.DrawCard());
    EXPECT_EQ(deck.mTopCardIndex, -1);
    EXPECT_EQ(deck.mDeck.size(), 52u);
}

TEST_F(Deck, DrawCardByRankAndSuitTakesTheCardOutOfTurn)
{
    DeckClass deck(1, 3);
    deck.Shuffle(1);
    deck.DrawCard(); // 51 undrawn: indexes 0..50
    std::vector<CardClass*> before;
    for (const CardRef& c : deck.mDeck)
        before.push_back(c.get());
    CardClass* wanted = before[10];

    // The card found at slot 10 is moved to slot 50, the old top, and drawn from there; cards 11
    // to 50 shift down one, slot 9 is untouched, so the next plain draw gets before[50] from slot
    // 49.
    CardRef got = deck.DrawCard(wanted->mRank, wanted->mSuit);
    EXPECT_EQ(got.get(), wanted);
    EXPECT_EQ(deck.mTopCardIndex, 49);
    EXPECT_EQ(deck.mDeck[50].get(), wanted);
    EXPECT_EQ(deck.mDeck[10].get(), before[11]);
    EXPECT_EQ(deck.mDeck[9].get(), before[9]);
    EXPECT_EQ(deck.DrawCard().get(), before[50]);

    // A drawn card is never found again.
    EXPECT_FALSE(deck.DrawCard(wanted->mRank, wanted->mSuit));
    EXPECT_FALSE(deck.DrawCard(14, 1));
    EXPECT_EQ(deck.mTopCardIndex, 48);
}

TEST_F(Deck, DrawCardByRankAndSuitWithTwoPacksTakesTheOneNearestTheTop)
{
    DeckClass deck(2, 3); // unshuffled: the second pack's ace of clubs lies at 52
    // Of two matching undrawn cards the higher slot wins: the ace at 52 moves to 103, and the two
    // of clubs from 53 drops to 52.
    CardRef first = deck.DrawCard(1, 1);
    EXPECT_EQ(first.get(), deck.mDeck[103].get());
    EXPECT_EQ(deck.mDeck[52]->mRank, 2);
    CardRef second = deck.DrawCard(1, 1);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(second->mRank, 1);
    EXPECT_FALSE(deck.DrawCard(1, 1));
}

TEST_F(Deck, PutCardOnBottomTakesOnlyThisDrawnCard)
{
    DeckClass deck(2, 3);
    deck.Shuffle(5);
    CardRef drawn = deck.DrawCard();
    CardRef next = deck.mDeck[deck.mTopCardIndex];
    // Its twin of the other pack is still undrawn: it must stay in the deck.
    CardClass* twin = nullptr;
    for (const CardRef& c : deck.mDeck)
        if (c != drawn && c->mRank == drawn->mRank && c->mSuit == drawn->mSuit)
            twin = c.get();
    ASSERT_TRUE(twin);

    // The drawn card goes to slot 0 and every undrawn card moves up one, so the next card to draw
    // is unchanged.
    deck.PutCardOnBottom(drawn);
    EXPECT_EQ(deck.mTopCardIndex, 103);
    EXPECT_EQ(deck.mDeck[0], drawn);
    EXPECT_EQ(deck.mDeck[103], next);
    std::set<const CardClass*> distinct;
    for (const CardRef& c : deck.mDeck)
        distinct.insert(c.get());
    EXPECT_EQ(distinct.size(), 104u);
    // The card is matched by object, not rank and suit, so its undrawn twin stays once.
    EXPECT_TRUE(distinct.count(twin));

    // An undrawn card, or a card of another deck, changes nothing.
    std::vector<CardRef> order = deck.mDeck;
    deck.PutCardOnBottom(deck.mDeck[50]);
    DeckClass other(1, 3);
    deck.PutCardOnBottom(other.mDeck[0]);
    deck.PutCardOnBottom(CardRef());
    // An undrawn card, another deck's card and an empty reference all leave order and index alone.
    EXPECT_EQ(deck.mDeck, order);
    EXPECT_EQ(deck.mTopCardIndex, 103);
}

TEST_F(Deck, PutCardRandomIntoDeckKeepsTheNextCardAndNeverDrawsFromAnEmptyRange)
{
    RecordingDeck deck(1, 3);
    deck.Shuffle(9);
    deck.ranges.clear();
    CardRef drawn = deck.DrawCard();
    CardRef next = deck.mDeck[deck.mTopCardIndex];
    deck.PutCardRandomIntoDeck(drawn);
    ASSERT_EQ(deck.ranges.size(), 1u);
    // With the top at 50 the new slot is chosen in (0, 49), below the next card, which stays on
    // top when the index rises to 51.
    EXPECT_EQ(deck.ranges[0], std::make_pair(0, 49));
    EXPECT_EQ(deck.mTopCardIndex, 51);
    EXPECT_EQ(deck.mDeck[51], next);

    // Down to one undrawn card: the card goes under it without a draw.
    while (deck.mTopCardIndex > 0)
        deck.DrawCard();
    CardRef last = deck.mDeck[0];
    CardRef back = deck.mDeck[51];
    deck.ranges.clear();
    deck.PutCardRandomIntoDeck(back);
    // At top index 0 the range would be (0, -1), so no number is asked for and the card goes under
    // the last undrawn one.
    EXPECT_TRUE(deck.ranges.empty());
    EXPECT_EQ(deck.mTopCardIndex, 1);
    EXPECT_EQ(deck.mDeck[0], back);
    EXPECT_EQ(deck.mDeck[1], last);

    // An undrawn card changes nothing.
    std::vector<CardRef> order = deck.mDeck;
    deck.PutCardRandomIntoDeck(deck.mDeck[0]);
    EXPECT_EQ(deck.mDeck, order);
    EXPECT_TRUE(deck.ranges.empty());
}

TEST_F(Deck, ChangeCardSizeReloadsEveryFace)
{
    DeckClass deck(1, 3);
    EXPECT_EQ(deck.mDeck[0]->mWidth, 110);
    pictures.requested.clear();
    deck.ChangeCardSize(1);
    // One request per card in deck order, and every card takes the new width.
    EXPECT_EQ(pictures.requested.size(), 52);
    EXPECT_EQ(pictures.requested.first(), "cardAC_60");
    for (const CardRef& c : deck.mDeck) {
        EXPECT_EQ(c->mWidth, 60);
        EXPECT_EQ(c->mOffsetCornerCurve, 5);
    }
}

} // namespace

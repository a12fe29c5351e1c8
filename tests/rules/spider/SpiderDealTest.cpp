// Deals by number: what lies where after the deal, which cards are set aside
// in the one- and two-suit games, the order the shuffle leaves, the starting
// score, and what Spider leaves out (automatic play, double-clicks).

#include "SpiderTestSupport.h"

#include "store/GlobalPrefsClass.h"
#include "store/PrefsDatabaseClass.h"
#include "store/StatClass.h"

using namespace SpiderTest;

namespace {

struct Pack
{
    const char* name;
    int packs;
    std::vector<int> playedSuits;
    int copies;   // of each played card
    int setAside; // cards on invisibleHolder
};

const Pack kPacks[] = {
    {"Spider", 2, {1, 2, 3, 4}, 2, 0},
    {"Spider One Suit", 8, {4}, 8, 312},
    {"Spider Two Suits", 4, {3, 4}, 4, 104},
};

bool Played(const Pack& p, int suit)
{
    return std::find(p.playedSuits.begin(), p.playedSuits.end(), suit) != p.playedSuits.end();
}

// The played cards in the order the shuffle hands them out: the deck of the
// game's packs shuffled with the number, drawn from the top, the unplayed
// suits left out.
std::vector<std::pair<int, int>> ExpectedOrder(const Pack& p, int number)
{
    DeckClass deck(p.packs, 1);
    deck.Shuffle(number);
    std::vector<std::pair<int, int>> order;
    while (CardRef c = deck.DrawCard())
        if (Played(p, c->mSuit))
            order.emplace_back(c->mRank, c->mSuit);
    return order;
}

TEST(SpiderDeal, ColumnsStockWasteAndSetAsideCardsForManyNumbers)
{
    for (const Pack& p : kPacks) {
        SCOPED_TRACE(p.name);
        SpiderTable t;
        for (int number : {1, 2, 3, 77, 4096, 65537, 123456789, 999999999}) {
            SCOPED_TRACE(number);
            SpiderGameClass* game = t.NewGame(QString::fromLatin1(p.name), number);
            ASSERT_TRUE(game);
            EXPECT_EQ(game->mGameNumber, number);
            EXPECT_EQ(t.CheckCards(), QString());
            EXPECT_EQ(int(t.Table().mDeck->mDeck.size()), 52 * p.packs);

            // Columns: 6, 6, 6, 6, then 5 each; the top card alone face up.
            const std::vector<std::pair<int, int>> order = ExpectedOrder(p, number);
            ASSERT_EQ(order.size(), 104u);
            std::size_t next = 0;
            for (int k = 1; k <= 10; ++k) {
                const StackRef column = game->Tableau(k);
                const int count = k <= 4 ? 6 : 5;
                ASSERT_EQ(column->GetNumCards(3), count) << k;
                EXPECT_EQ(column->GetNumCards(1), 1) << k;
                EXPECT_EQ(column->mTopCard->mFace, 1) << k;
                for (const CardClass* c = column->mBottomCard.get(); c; c = c->mNextCard.get(), ++next)
                    EXPECT_EQ(std::make_pair(c->mRank, c->mSuit), order[next]) << "column " << k;
            }
            EXPECT_EQ(next, 54u);
            // Stock: the other 50 face down, the last drawn on top.
            ASSERT_EQ(game->stock->GetNumCards(3), 50);
            EXPECT_EQ(game->stock->GetNumCards(2), 50);
            for (const CardClass* c = game->stock->mBottomCard.get(); c; c = c->mNextCard.get(), ++next)
                EXPECT_EQ(std::make_pair(c->mRank, c->mSuit), order[next]);
            EXPECT_EQ(std::make_pair(game->stock->mTopCard->mRank, game->stock->mTopCard->mSuit), order.back());
            EXPECT_TRUE(game->wastepile->IsEmpty());
            EXPECT_EQ(t.h.Window().mStockText, QStringLiteral("50"));

            // Every played card: `copies` of each rank of each played suit.
            std::map<std::pair<int, int>, int> played;
            for (const auto& card : order)
                ++played[card];
            for (int suit : p.playedSuits)
                for (int rank = 1; rank <= 13; ++rank)
                    EXPECT_EQ(played[std::make_pair(rank, suit)], p.copies);

            // The set-aside cards: every card of the other suits, face down,
            // clubs first (ace to king), then diamonds, then hearts.
            if (p.setAside) {
                const StackRef holder = t.Stack(kHolder);
                ASSERT_EQ(holder->GetNumCards(3), p.setAside);
                EXPECT_EQ(holder->GetNumCards(2), p.setAside);
                int i = 0;
                for (const CardClass* c = holder->mBottomCard.get(); c; c = c->mNextCard.get(), ++i) {
                    const int suit = 1 + i / (13 * p.copies);
                    const int rank = 1 + (i / p.copies) % 13;
                    ASSERT_EQ(std::make_pair(c->mRank, c->mSuit), std::make_pair(rank, suit)) << i;
                }
            } else {
                EXPECT_EQ(int(t.Table().mStacks.size()), 12);
            }
            EXPECT_EQ(t.h.UndoLevels(), 0);
            EXPECT_EQ(t.h.Moves(), 0);
            EXPECT_FALSE(game->mStarted);
        }
    }
}

// Setting the unplayed suits aside in one pass leaves the deck exactly as
// drawing them one by one, rank by rank, does: the same card objects drawn in
// the same order, the same deck order, the same next card.
TEST(SpiderDeal, SettingSuitsAsideDrawsAsTheCardByCardTakes)
{
    const struct
    {
        int packs;
        int lastSuit;
        int copies;
        int drawnBefore; // cards drawn off the top first
    } cases[] = {{8, 3, 8, 0}, {4, 2, 4, 0}, {8, 3, 8, 30}, {4, 2, 4, 7}, {4, 2, 3, 0}, {2, 4, 2, 0}, {1, 1, 5, 0}};
    for (const auto& c : cases) {
        for (int number : {1, 2, 99, 123456, 999999999}) {
            SCOPED_TRACE(testing::Message() << c.packs << " packs, suits to " << c.lastSuit << ", " << c.copies
                                            << " copies, " << c.drawnBefore << " drawn, deal " << number);
            DeckClass oneByOne(c.packs, 1);
            DeckClass onePass(c.packs, 1);
            // The card objects by the place they were made at.
            std::map<const CardClass*, int> made;
            for (int i = 0; i < int(oneByOne.mDeck.size()); ++i) {
                made[oneByOne.mDeck[std::size_t(i)].get()] = i;
                made[onePass.mDeck[std::size_t(i)].get()] = i;
            }
            oneByOne.Shuffle(number);
            onePass.Shuffle(number);
            for (int i = 0; i < c.drawnBefore; ++i) {
                oneByOne.DrawCard();
                onePass.DrawCard();
            }
            std::vector<int> expected;
            for (int suit = 1; suit <= c.lastSuit; ++suit)
                for (int rank = 1; rank <= 13; ++rank)
                    for (int copy = 0; copy < c.copies; ++copy)
                        if (CardRef card = oneByOne.DrawCard(rank, suit))
                            expected.push_back(made[card.get()]);
            std::vector<int> drawn;
            for (const CardRef& card : SpiderGameClass::DrawCardsOfSuits(onePass, c.lastSuit, c.copies))
                drawn.push_back(made[card.get()]);
            EXPECT_EQ(drawn, expected);
            EXPECT_EQ(onePass.mTopCardIndex, oneByOne.mTopCardIndex);
            ASSERT_EQ(onePass.mDeck.size(), oneByOne.mDeck.size());
            for (std::size_t i = 0; i < onePass.mDeck.size(); ++i)
                ASSERT_EQ(made[onePass.mDeck[i].get()], made[oneByOne.mDeck[i].get()]) << "index " << i;
        }
    }
}

// Pins the generator and the deal order: the first column and the first row
// the stock deals, of deal 1 of each game.
TEST(SpiderDeal, DealOneOfEachGameIsFrozen)
{
    const struct
    {
        const char* name;
        const char* tableau1;
        const char* stockTop;
    } cases[] = {
        {"Spider", "#7S #QD #2D #10S #QC 2C", "3H"},
        {"Spider One Suit", "#7S #7S #8S #JS #KS AS", "5S"},
        {"Spider Two Suits", "#7S #4H #5S #6H #4S 9S", "3H"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpiderTable t;
        SpiderGameClass* game = t.NewGame(QString::fromLatin1(c.name), 1);
        EXPECT_EQ(t.h.StackDump(Column(1)), QString::fromLatin1(c.tableau1));
        const CardClass* top = game->stock->mTopCard.get();
        EXPECT_EQ(TableHarness::CardName(top->mRank, top->mSuit), QString::fromLatin1(c.stockTop));
    }
}

TEST(SpiderDeal, TheSameNumberGivesTheSameDeal)
{
    for (const Pack& p : kPacks) {
        SCOPED_TRACE(p.name);
        SpiderTable t;
        t.NewGame(QString::fromLatin1(p.name), 31337);
        const QString first = t.h.Dump();
        t.NewGame(QString::fromLatin1(p.name), 31338);
        EXPECT_NE(t.h.Dump(), first);
        t.NewGame(QString::fromLatin1(p.name), 31337);
        EXPECT_EQ(t.h.Dump(), first);
    }
}

// Every game starts at the carried running total less 104, whatever its
// number of packs; shown as that total, or as -104 for this game alone.
TEST(SpiderDeal, StartingScoreIsTheRunningTotalLess104)
{
    for (const Pack& p : kPacks) {
        for (bool cumulative : {true, false}) {
            SCOPED_TRACE(testing::Message() << p.name << (cumulative ? " cumulative" : " per game"));
            SpiderTable t;
            StatClass stats = t.h.Database().GetStats(QString::fromLatin1(p.name)).Value();
            stats.mScore = 500;
            t.h.Database().SetStats(QString::fromLatin1(p.name), stats);
            t.h.Prefs().SetShowScoreCumulative(cumulative);
            SpiderGameClass* game = t.NewGame(QString::fromLatin1(p.name), 9);
            EXPECT_EQ(game->mScore->mStartingScore, 500);
            EXPECT_EQ(game->mScore->GetScore(), 396);
            EXPECT_EQ(t.h.Window().mScoreText, cumulative ? QStringLiteral("396") : QStringLiteral("-104"));
        }
    }
}

TEST(SpiderDeal, AutoPlayAndDoubleClicksMoveNothing)
{
    for (const Pack& p : kPacks) {
        SCOPED_TRACE(p.name);
        SpiderTable t;
        SpiderGameClass* game = t.NewGame(QString::fromLatin1(p.name), 21);
        const QString before = t.h.Dump();
        const int score = t.h.Score();
        t.h.AutoPlay();
        EXPECT_TRUE(game->mStarted); // the clock runs
        EXPECT_TRUE(game->mTimer->isActive());
        for (int k = 1; k <= 10; ++k) {
            const QPoint top = t.h.CardPoint(Column(k), k <= 4 ? 5 : 4);
            t.h.DoubleClick(top.x(), top.y());
            t.h.ContextClick(top.x(), top.y());
        }
        t.h.AdvanceTicks(1000);
        t.h.DoubleClick(t.Stack(kWaste)->mPosX + 5, t.Stack(kWaste)->mPosY + 5);
        EXPECT_EQ(t.h.Dump(), before);
        EXPECT_EQ(t.h.Score(), score);
        EXPECT_EQ(t.h.Moves(), 0);
        EXPECT_EQ(t.h.UndoLevels(), 0);
        EXPECT_FALSE(t.h.Window().mUndoEnabled);
    }
}

} // namespace

#pragma once

// Shared helpers of the Spider rules tests: a table with the Spider rules
// objects, deals in a chosen card order, positions set up card by card, and
// the checks the tests repeat (cards conserved, same-suit links).

#include "support/TableHarness.h"

#include "cards/CardClass.h"
#include "cards/DeckClass.h"
#include "cards/DragStackClass.h"
#include "cards/StackClass.h"
#include "engine/EngineGlobals.h"
#include "engine/GameClass.h"
#include "engine/TableClass.h"
#include "rules/spider/SpiderClass.h"
#include "rules/spider/SpiderOneSuitClass.h"
#include "rules/spider/SpiderTwoSuitsClass.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace SpiderTest {

// Stack IDs of the Spider games.
constexpr int kStock = 10;
constexpr int kWaste = 11;
constexpr int kHolder = 12;
// The stack ID of column 1 .. 10 (tableau1 .. tableau10).
inline int Column(int number)
{
    return number - 1;
}
// Arrange's `rest` for the played cards not listed: face up on the columns
// not listed, as runs built down by rank from the highest rank left, one run
// to a column in turn, as play can leave them.
constexpr int kRestInRuns = -1;

// Card width and height of the three sizes.
inline QSize CardSize(int size)
{
    // clang-format off
    switch (size) {
    case 1: return QSize(60, 82);
    case 2: return QSize(80, 109);
    default: return QSize(110, 150);
    }
    // clang-format on
}

inline const QStringList& GameNames()
{
    static const QStringList names = {QStringLiteral("Spider"), QStringLiteral("Spider One Suit"),
                                      QStringLiteral("Spider Two Suits")};
    return names;
}

// The factory the program uses for the three names (construction is the
// harness's second phase).
inline std::unique_ptr<GameClass> MakeSpider(const QString& name)
{
    if (name == QLatin1String("Spider"))
        return std::make_unique<SpiderClass>();
    if (name == QLatin1String("Spider One Suit"))
        return std::make_unique<SpiderOneSuitClass>();
    if (name == QLatin1String("Spider Two Suits"))
        return std::make_unique<SpiderTwoSuitsClass>();
    return nullptr;
}

// A table (1280 x 800 unless told) playing the Spider games, with the
// program's own card pictures.
class SpiderTable
{
public:
    explicit SpiderTable(int width = 1280, int height = 800) : h(Options(width, height))
    {
        h.SetGameFactory(&MakeSpider);
    }

    static TableHarness::Options Options(int width, int height)
    {
        TableHarness::Options o;
        o.width = width;
        o.height = height;
        return o;
    }

    TableClass& Table() { return h.Table(); }
    SpiderGameClass* Game() const { return dynamic_cast<SpiderGameClass*>(h.Game()); }
    StackRef Stack(int id) { return h.Table().GetStackFromID(id); }

    // A deal by number; the game in progress is dropped, not settled.
    SpiderGameClass* NewGame(const QString& name, int number)
    {
        h.NewGameDropping(name, number);
        return Game();
    }

    // A new game whose played cards come in this order, as a shuffle could
    // have left them: the first 54 fill the columns (tableau1 first, each
    // from the bottom up), the rest go to the stock, the last one on top.
    // Cards not listed follow in the deck's own order
    // (TableHarness::DealInOrder).
    SpiderGameClass* DealInOrder(const QString& name, const QStringList& order)
    {
        h.DealInOrder(name, order);
        return Game();
    }

    // Lays the cards out as given: for each stack ID the cards from the
    // bottom up ("#9S" face down, "9S" face up). Every played card not listed
    // goes to `rest` face up (the waste unless told; kRestInRuns: in runs on
    // the columns not listed); the cards set aside in the one- and two-suit
    // games stay aside. Undo levels are dropped; the score and the moves
    // stay.
    void Arrange(const std::map<int, QString>& stacks, int rest = kWaste)
    {
        TableClass& t = h.Table();
        std::map<const CardClass*, int> was;
        for (const StackRef& stack : t.mStacks)
            for (CardClass* c = stack->mBottomCard.get(); c; c = c->mNextCard.get())
                was[c] = stack->mStackID;
        // Take every chain apart.
        for (const StackRef& stack : t.mStacks) {
            CardRef c = stack->mBottomCard;
            while (c) {
                CardRef next = c->mNextCard;
                c->mNextCard.reset();
                c->mStack.reset();
                c = next;
            }
            stack->mBottomCard.reset();
            stack->mTopCard.reset();
        }
        std::set<const CardClass*> used;
        for (const auto& [id, text] : stacks) {
            const StackRef stack = t.GetStackFromID(id);
            for (const QString& token : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const bool down = token.startsWith(QLatin1Char('#'));
                const QString name = down ? token.mid(1) : token;
                const int rank = TableHarness::ParseRank(name.left(name.size() - 1));
                const int suit = TableHarness::ParseSuit(name.back());
                CardRef pick;
                // A played card first; one set aside only when asked for.
                for (int pass = 0; pass < 2 && !pick; ++pass)
                    for (const CardRef& card : t.mDeck->mDeck)
                        if (!used.count(card.get()) && card->mRank == rank && card->mSuit == suit
                            && ((was[card.get()] == kHolder) == (pass == 1))) {
                            pick = card;
                            break;
                        }
                EXPECT_TRUE(pick) << "no card left for " << token.toStdString();
                if (!pick)
                    continue;
                used.insert(pick.get());
                pick->mFace = down ? 2 : 1;
                stack->AddCard(pick);
            }
        }
        std::vector<CardRef> inRuns;
        for (const CardRef& card : t.mDeck->mDeck) {
            if (used.count(card.get()))
                continue;
            if (was[card.get()] != kHolder && rest == kRestInRuns) {
                inRuns.push_back(card);
                continue;
            }
            const int to = was[card.get()] == kHolder ? kHolder : rest;
            card->mFace = to == kHolder || to == kStock ? 2 : 1;
            t.GetStackFromID(to)->AddCard(card);
        }
        LayInRuns(inRuns, stacks);
        Game()->UndoClear();
        Game()->SetDataAfterRestore();
        t.Draw(true);
    }

    // The cards face up on the columns `listed` leaves out, in runs built
    // down by rank (see kRestInRuns).
    void LayInRuns(std::vector<CardRef> cards, const std::map<int, QString>& listed)
    {
        std::vector<StackRef> columns;
        for (int k = 1; k <= 10; ++k)
            if (!listed.count(Column(k)))
                columns.push_back(Stack(Column(k)));
        std::stable_sort(cards.begin(), cards.end(),
                         [](const CardRef& a, const CardRef& b) { return a->mRank > b->mRank; });
        for (std::size_t run = 0; !cards.empty(); ++run) {
            ASSERT_FALSE(columns.empty()) << "no column left for the other cards";
            const StackRef& column = columns[run % columns.size()];
            int rank = cards.front()->mRank;
            for (auto it = cards.begin(); it != cards.end();) {
                if ((*it)->mRank != rank) {
                    ++it;
                    continue;
                }
                (*it)->mFace = 1;
                column->AddCard(*it);
                it = cards.erase(it);
                --rank;
            }
        }
    }

    // --- Gestures ------------------------------------------------------------

    // Drags the card `index` (from the bottom) of a stack, with the cards on
    // it, onto the target: true when it left its stack.
    bool Drag(int from, int index, int to) { return h.DragCard(from, index, to); }
    // A click on the card `index` of a stack (its visible strip).
    void ClickCard(int stackId, int index)
    {
        const QPoint p = h.CardPoint(stackId, index);
        h.Click(p.x(), p.y());
    }
    // A click on the stock's place.
    void ClickStock()
    {
        const StackRef s = Stack(kStock);
        h.Click(s->mPosX + 5, s->mPosY + 5);
    }
    int Count(int stackId) { return Stack(stackId)->GetNumCards(3); }

    // --- Checks ------------------------------------------------------------------

    // Face-up same-suit links: a face-up card with a card of its suit one
    // rank lower lying on it, in the columns and the waste.
    int Links()
    {
        int links = 0;
        for (int id = 0; id <= kWaste; ++id) {
            if (id == kStock)
                continue;
            for (const CardClass* c = Stack(id)->mBottomCard.get(); c && c->mNextCard; c = c->mNextCard.get())
                if (c->mFace == 1 && c->IsSameSuitAs(c->mNextCard.get()) && c->IsKingHigherThan(c->mNextCard.get()))
                    ++links;
        }
        return links;
    }

    // Every card of the deck lies exactly once on exactly one stack, linked to
    // it, with the stack's ID and its order; empty string when all is well.
    QString CheckCards()
    {
        TableClass& t = h.Table();
        if (t.mDragStack)
            return QStringLiteral("a drag stack is left");
        std::vector<const CardClass*> seen;
        seen.reserve(t.mDeck->mDeck.size());
        for (const StackRef& stack : t.mStacks) {
            int order = 0;
            const CardClass* last = nullptr;
            for (const CardClass* c = stack->mBottomCard.get(); c; c = c->mNextCard.get(), ++order) {
                if (c->GetStack() != stack.get() || c->mStackID != stack->mStackID || c->mStackOrder != order)
                    return QStringLiteral("a card's stack link is wrong on stack %1").arg(stack->mStackID);
                if (order > int(t.mDeck->mDeck.size()))
                    return QStringLiteral("a chain loops");
                seen.push_back(c);
                last = c;
            }
            if (last != stack->mTopCard.get())
                return QStringLiteral("stack %1's top card is wrong").arg(stack->mStackID);
        }
        std::vector<const CardClass*> deck;
        deck.reserve(t.mDeck->mDeck.size());
        for (const CardRef& card : t.mDeck->mDeck)
            deck.push_back(card.get());
        std::sort(seen.begin(), seen.end());
        std::sort(deck.begin(), deck.end());
        if (std::adjacent_find(seen.begin(), seen.end()) != seen.end())
            return QStringLiteral("a card lies twice");
        if (seen != deck)
            return QStringLiteral("%1 cards on the stacks, %2 in the deck, not the same")
                .arg(seen.size())
                .arg(deck.size());
        return QString();
    }

    // Every card of the stacks up to the waste (the set-aside cards left
    // out), as numbers: stack ID, then rank, suit and face of each card.
    std::vector<int> Cards()
    {
        std::vector<int> cards;
        cards.reserve(4 * 104 + 12);
        for (int id = 0; id <= kWaste; ++id) {
            cards.push_back(-1 - id);
            for (const CardClass* c = Stack(id)->mBottomCard.get(); c; c = c->mNextCard.get()) {
                cards.push_back(c->mRank);
                cards.push_back(c->mSuit);
                cards.push_back(c->mFace);
            }
        }
        return cards;
    }

    // The win notices shown so far.
    int WinNotices() const
    {
        int n = 0;
        for (const auto& sheet : h.Sheets())
            if (sheet.kind == GameSheet::Kind::Win)
                ++n;
        return n;
    }
    int MessagesLike(const QString& text) const
    {
        int n = 0;
        for (const auto& sheet : h.Sheets())
            if (sheet.message == text)
                ++n;
        return n;
    }

    TableHarness h;
};

// --- A deal that can be played to a win ---------------------------------------

using Card = std::pair<int, int>; // rank, suit

inline QString Name(const Card& c)
{
    return TableHarness::CardName(c.first, c.second);
}

// The columns as they lie once the five rows are dealt (bottom up). Each of
// the eight runs is of one suit, runSuits[i]:
//   runs 1-4: king and queen on top of columns 5-8, jack to ace in columns
//             1-4 (ace at the bottom);
//   runs 5-8: a king in column 9 or 10, queen to five in columns 5-8 under
//             the king and queen of runs 1-4, four to ace in columns 9 and 10.
// The win: deal the five rows; move columns 1-4 card by card onto columns
// 5-8 and discard the four runs there; then the rest card by card, with one
// king moved into an emptied column (see the win test).
inline std::vector<std::vector<Card>> FinalColumns(const int runSuits[8])
{
    std::vector<std::vector<Card>> c(10);
    const auto up = [](std::vector<Card>& column, int from, int to, int suit) {
        for (int r = from; r <= to; ++r)
            column.emplace_back(r, suit);
    };
    for (int i = 0; i < 4; ++i) {
        up(c[std::size_t(i)], 1, 11, runSuits[i]);
        up(c[std::size_t(4 + i)], 5, 12, runSuits[4 + i]);
        c[std::size_t(4 + i)].emplace_back(13, runSuits[i]);
        c[std::size_t(4 + i)].emplace_back(12, runSuits[i]);
    }
    up(c[8], 1, 4, runSuits[7]);
    c[8].emplace_back(13, runSuits[6]);
    up(c[8], 1, 4, runSuits[5]);
    c[8].emplace_back(13, runSuits[4]);
    up(c[9], 1, 4, runSuits[6]);
    c[9].emplace_back(13, runSuits[5]);
    up(c[9], 1, 4, runSuits[4]);
    c[9].emplace_back(13, runSuits[7]);
    return c;
}

// The order in which the deck must hand out the played cards for the deal
// and the five rows to leave those columns.
inline QStringList DrawOrder(const std::vector<std::vector<Card>>& columns)
{
    QStringList order;
    for (int k = 0; k < 10; ++k)
        for (int i = 0; i < (k < 4 ? 6 : 5); ++i)
            order << Name(columns[std::size_t(k)][std::size_t(i)]);
    // Rows deal tableau1 .. tableau10 from the stock's top down; the stock's
    // top is the card drawn last.
    QStringList dealt;
    for (int row = 0; row < 5; ++row)
        for (int k = 0; k < 10; ++k)
            dealt << Name(columns[std::size_t(k)][std::size_t((k < 4 ? 6 : 5) + row)]);
    for (auto it = dealt.rbegin(); it != dealt.rend(); ++it)
        order << *it;
    return order;
}

struct WinnableGame
{
    const char* name;
    int runSuits[8];
};

inline const WinnableGame kWinnableGames[] = {
    {"Spider", {1, 2, 3, 4, 1, 2, 3, 4}},
    {"Spider One Suit", {4, 4, 4, 4, 4, 4, 4, 4}},
    {"Spider Two Suits", {3, 4, 3, 4, 3, 4, 3, 4}},
};

inline QStringList WinnableDeal(const QString& name)
{
    for (const WinnableGame& g : kWinnableGames)
        if (name == QLatin1String(g.name))
            return DrawOrder(FinalColumns(g.runSuits));
    return QStringList();
}

} // namespace SpiderTest

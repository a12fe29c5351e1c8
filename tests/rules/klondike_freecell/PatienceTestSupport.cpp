/*
 * Builds the three rules objects by name for the harness's factory, lays out test positions on the
 * current game's table, derives points on that table and audits a position. Arrange and
 * CheckInvariants both dereference h.Game(), so a game must already be started; every helper reads
 * stacks through h.Table() by the IDs of the header's enums. Arrange rebuilds every card chain
 * from scratch and then asks the game to refresh its own data, so the rules see the new position
 * as if it had been restored.
 */
#include "PatienceTestSupport.h"

#include "cards/CardClass.h"
#include "cards/DeckClass.h"
#include "cards/StackClass.h"
#include "engine/TableClass.h"
#include "rules/klondike_freecell/FreeCellClass.h"
#include "rules/klondike_freecell/Klondike1Class.h"
#include "rules/klondike_freecell/Klondike3Class.h"

#include <QStringList>

#include <algorithm>
#include <set>

namespace PatienceTest {

namespace {

// A null game is not Klondike; both Klondike names share the column, stock and waste checks below.
bool IsKlondike(const GameClass* game)
{
    return game && (game->mName == QLatin1String("Klondike Deal 1") || game->mName == QLatin1String("Klondike Deal 3"));
}

} // namespace

// Names must match exactly, case included; any other name gives null.
std::unique_ptr<GameClass> MakeRules(const QString& name)
{
    if (name == QLatin1String("Klondike Deal 1"))
        return std::make_unique<Klondike1Class>();
    if (name == QLatin1String("Klondike Deal 3"))
        return std::make_unique<Klondike3Class>();
    if (name == QLatin1String("Free Cell"))
        return std::make_unique<FreeCellClass>();
    return nullptr;
}

void UseRules(TableHarness& h)
{
    h.SetGameFactory(&MakeRules);
}

void Arrange(TableHarness& h, const std::vector<Pile>& piles, int restStack, int restFace)
{
    TableClass& table = h.Table();
    GameClass* game = h.Game();
    DeckClass& deck = *table.mDeck;
    // Every stack and card is unlinked first, so the listed piles start empty and no card stays
    // chained to its former stack.
    for (const StackRef& stack : table.mStacks) {
        stack->mBottomCard.reset();
        stack->mTopCard.reset();
    }
    for (const CardRef& card : deck.mDeck) {
        card->mNextCard.reset();
        card->mStack.reset();
    }
    // Each card is placed once; a token naming a card already used finds no free match and is
    // silently skipped.
    std::set<CardClass*> used;
    for (const Pile& pile : piles) {
        const StackRef stack = table.GetStackFromID(pile.first);
        // The last character of a token is the suit and the rest the rank: "#10C" is face down
        // (mFace 2), rank "10", suit 'C'; without '#' the face is 1 (up).
        for (const QString& token : QString::fromLatin1(pile.second).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const bool down = token.startsWith(QLatin1Char('#'));
            const QString name = down ? token.mid(1) : token;
            const int rank = TableHarness::ParseRank(name.left(name.size() - 1));
            const int suit = TableHarness::ParseSuit(name.back());
            for (const CardRef& card : deck.mDeck) {
                if (card->mRank == rank && card->mSuit == suit && !used.count(card.get())) {
                    used.insert(card.get());
                    card->mFace = down ? 2 : 1;
                    stack->AddCard(card);
                    break;
                }
            }
        }
    }
    std::vector<CardRef> rest;
    for (const CardRef& card : deck.mDeck)
        if (!used.count(card.get()))
            rest.push_back(card);
    // Ascending rank, then suit, so the first card added lies at the bottom: if only 2C and AS
    // remain, AS goes down first and 2C lands on top.
    std::stable_sort(rest.begin(), rest.end(), [](const CardRef& a, const CardRef& b) {
        return a->mRank != b->mRank ? a->mRank < b->mRank : a->mSuit < b->mSuit;
    });
    const StackRef restPile = table.GetStackFromID(restStack);
    for (const CardRef& card : rest) {
        card->mFace = restFace;
        restPile->AddCard(card);
    }
    deck.mTopCardIndex = -1;
    // Undo is cleared before the game refreshes its data, so no undo level refers to the position
    // that was replaced.
    game->UndoClear();
    game->SetDataAfterRestore();
    table.Draw(true);
}

int Count(TableHarness& h, int stackId)
{
    const StackRef stack = h.Table().GetStackFromID(stackId);
    // An unknown stack ID gives -1, which keeps it apart from an empty stack's 0.
    return stack ? stack->GetNumCards(3) : -1;
}

// The grab point's offset from the card's corner is kept: a card at (100, 93) grabbed at (110,
// 100) and aimed at (200, 93) is released at (210, 100). An index past the top card gives (-1,
// -1).
QPoint ReleaseFor(TableHarness& h, int stackId, int index, int x, int y)
{
    const QPoint grab = h.CardPoint(stackId, index);
    const StackRef stack = h.Table().GetStackFromID(stackId);
    int i = 0;
    for (CardClass* c = stack->mBottomCard.get(); c; c = c->mNextCard.get(), ++i)
        if (i == index)
            return QPoint(x + grab.x() - c->mPosX, y + grab.y() - c->mPosY);
    return QPoint(-1, -1);
}

QPoint TopPoint(TableHarness& h, int stackId)
{
    const int n = Count(h, stackId);
    // An empty or unknown stack asks for index 0.
    return h.CardPoint(stackId, n > 0 ? n - 1 : 0);
}

void ClickStock(TableHarness& h)
{
    const QPoint p = TopPoint(h, kStock);
    h.Click(p.x(), p.y());
}

State Snapshot(TableHarness& h)
{
    return State{h.Dump(), h.Score(), h.Moves()};
}

// Every fault is collected rather than stopping at the first, and the faults are joined with "; ".
QString CheckInvariants(TableHarness& h)
{
    TableClass& table = h.Table();
    GameClass* game = h.Game();
    if (!game)
        return QStringLiteral("no game");
    QStringList faults;
    const bool klondike = IsKlondike(game);
    const bool fanned = game->mName == QLatin1String("Klondike Deal 3");

    // Every card of the deck on exactly one stack, chains consistent.
    std::set<const CardClass*> seen;
    std::set<int> names;
    for (int id = 0; id < int(table.mStacks.size()); ++id) {
        const StackRef& stack = table.mStacks[std::size_t(id)];
        // Stacks are walked by their place in mStacks, and each must carry that place as its ID.
        if (stack->mStackID != id)
            faults << QStringLiteral("stack %1 has ID %2").arg(id).arg(stack->mStackID);
        const CardClass* last = nullptr;
        for (const CardClass* c = stack->mBottomCard.get(); c; c = c->mNextCard.get()) {
            // A card met twice ends the walk of that stack, so a chain that loops cannot run
            // forever.
            if (!seen.insert(c).second) {
                faults << QStringLiteral("a card twice, stack %1").arg(id);
                break;
            }
            // suit * 100 + rank gives each card its own number, e.g. the queen of hearts is 3 *
            // 100 + 12 = 312.
            names.insert(c->mSuit * 100 + c->mRank);
            if (c->GetStack() != stack.get() || c->mStackID != id)
                faults << QStringLiteral("card %1 not linked to stack %2")
                              .arg(TableHarness::CardName(c->mRank, c->mSuit))
                              .arg(id);
            last = c;
        }
        if (stack->mTopCard.get() != last)
            faults << QStringLiteral("stack %1 top card wrong").arg(id);
    }
    if (seen.size() != 52 || names.size() != 52 || table.mDeck->mDeck.size() != 52)
        faults << QStringLiteral("%1 cards on the stacks, %2 different").arg(seen.size()).arg(names.size());
    for (const CardRef& card : table.mDeck->mDeck)
        if (!seen.count(card.get()))
            faults << QStringLiteral("deck card %1 on no stack").arg(TableHarness::CardName(card->mRank, card->mSuit));

    // Foundations: up in suit from the ace, face up.
    int onFoundations = 0;
    // Stacks 0 to 3 are foundations in all three games: the first card fixes the suit and must be
    // rank 1, each next one higher, e.g. "AH 2H 4H" is flagged at 4H.
    for (int id = 0; id < 4; ++id) {
        int expected = 1;
        int suit = 0;
        for (const CardClass* c = table.mStacks[std::size_t(id)]->mBottomCard.get(); c; c = c->mNextCard.get()) {
            if (expected == 1)
                suit = c->mSuit;
            if (c->mRank != expected || c->mSuit != suit || c->mFace != 1)
                faults << QStringLiteral("foundation %1 out of order: %2").arg(id).arg(h.StackDump(id));
            ++expected;
            ++onFoundations;
        }
    }

    if (klondike) {
        for (int id = kT1; id <= kT7; ++id) {
            const StackRef& column = table.mStacks[std::size_t(id)];
            const CardClass* previousUp = nullptr;
            bool upSeen = false;
            for (const CardClass* c = column->mBottomCard.get(); c; c = c->mNextCard.get()) {
                if (c->mFace == 1) {
                    // Face-up column cards must step down by IsKingHigherThan and change colour,
                    // and no face-down card may lie above a face-up one.
                    if (previousUp && (!previousUp->IsKingHigherThan(c) || previousUp->IsSameColorAs(c)))
                        faults << QStringLiteral("column %1 broken run: %2").arg(id).arg(h.StackDump(id));
                    previousUp = c;
                    upSeen = true;
                } else if (upSeen) {
                    faults << QStringLiteral("column %1 face-down card over a face-up one").arg(id);
                }
            }
            if (column->mTopCard && column->mTopCard->mFace != 1)
                faults << QStringLiteral("column %1 top card face down").arg(id);
        }
        const StackRef& stock = table.mStacks[kStock];
        if (stock->GetNumCards(2) != stock->GetNumCards(3))
            faults << QStringLiteral("face-up card in the stock");
        if (table.mStacks[kWaste]->GetNumCards(1) != table.mStacks[kWaste]->GetNumCards(3))
            faults << QStringLiteral("face-down card in the waste");
        if (fanned) {
            const StackRef& fan = table.mStacks[kFan];
            // The fan holds at most three cards, all face up.
            if (fan->GetNumCards(3) > 3 || fan->GetNumCards(1) != fan->GetNumCards(3))
                faults << QStringLiteral("fan: %1").arg(h.StackDump(kFan));
        }
        // The stock text must be exactly the stock's card count, e.g. "24".
        if (h.Window().mStockText != QString::number(stock->GetNumCards(3)))
            faults
                << QStringLiteral("stock text %1 for %2 cards").arg(h.Window().mStockText).arg(stock->GetNumCards(3));
    } else {
        for (int id = 0; id < int(table.mStacks.size()); ++id) {
            const StackRef& stack = table.mStacks[std::size_t(id)];
            if (stack->GetNumCards(1) != stack->GetNumCards(3))
                faults << QStringLiteral("face-down card on stack %1").arg(id);
            // In Free Cell every card is face up, and stacks from fR1 on (12 to 15) hold at most
            // one card.
            if (id >= fR1 && stack->GetNumCards(3) > 1)
                faults << QStringLiteral("reserve %1 holds %2").arg(id).arg(h.StackDump(id));
        }
        if (!h.Window().mStockText.isEmpty())
            faults << QStringLiteral("stock text shown: %1").arg(h.Window().mStockText);
    }

    // Each foundation card is worth 3: with 10 of them the score must be the starting score - 52 +
    // 30, and the game counts as won only with all 52 there.
    const int expectedScore = game->mScore->mStartingScore - 52 + 3 * onFoundations;
    if (h.Score() != expectedScore)
        faults << QStringLiteral("score %1, expected %2").arg(h.Score()).arg(expectedScore);
    if (game->mWon != (onFoundations == 52))
        faults << QStringLiteral("won %1 with %2 foundation cards").arg(game->mWon).arg(onFoundations);
    return faults.join(QStringLiteral("; "));
}

} // namespace PatienceTest

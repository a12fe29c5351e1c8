/*
 * Static card rules and helpers shared by the Klondike and Free Cell games. They cover layout
 * arithmetic, stack membership, selection on a press, and fit tests for live cards. The same tests
 * also run on saved piles of UndoCardClass. Finally there are the moves that carry out an accepted
 * drop or an automatic play. Helpers that reach the table, drag stack or play window through
 * Globals do nothing, or refuse, when those are null. A drop saves an undo level, moves the cards,
 * then counts the move and adjusts the score.
 */
#include "rules/klondike_freecell/PatienceRules.h"

#include "cards/CardClass.h"
#include "cards/DragStackClass.h"
#include "cards/StackClass.h"
#include "engine/EngineGlobals.h"
#include "engine/GameClass.h"
#include "engine/PlayWindowInterface.h"
#include "engine/TableClass.h"

const char* const PatienceRules::kFoundationHelp = "Foundation: Builds upward in suit.";
const char* const PatienceRules::kTableauHelp = "Tableau: Builds downward in alternating color.";
const char* const PatienceRules::kWasteHelp = "Waste: Holds cards dealt from stock.";

// --- Layout ----------------------------------------------------------------------

int PatienceRules::ToInt(double v)
{
    // Truncates toward zero, so 151.5 gives 151 and −48.5 gives −48.
    return int(v);
}

int PatienceRules::LeftEdge(int tableWidth, int cardWidth, int cardsAcross)
{
    // Worked example: a 400-wide table with 7 cards of width 71 gives int(−97 / 2.0) = −48, which
    // is raised to 5.
    const int x0 = ToInt((tableWidth - cardsAcross * cardWidth) / 2.0);
    return x0 < 5 ? 5 : x0;
}

int PatienceRules::TableauTop(int cardHeight)
{
    // For example, cardHeight 96 gives int(5 + 105.6) = 110.
    return ToInt(5 + 1.1 * cardHeight);
}

// --- Stacks ----------------------------------------------------------------------

void PatienceRules::EmptyStack(const StackRef& stack)
{
    if (!stack)
        return;
    // Only the stack's two end links are cleared; the cards themselves are not changed.
    stack->mBottomCard.reset();
    stack->mTopCard.reset();
}

bool PatienceRules::IsOneOf(const StackClass* stack, std::initializer_list<const StackRef*> stacks)
{
    if (!stack)
        return false;
    // Each pointer in `stacks` is dereferenced. A null StackRef among them never matches a
    // non-null `stack`.
    for (const StackRef* s : stacks)
        if (s->get() == stack)
            return true;
    return false;
}

bool PatienceRules::IsFoundation(const StackClass* stack, const Foundations& foundations)
{
    if (!stack)
        return false;
    for (const StackRef& f : foundations)
        if (f.get() == stack)
            return true;
    return false;
}

int PatienceRules::CountEmpty(std::initializer_list<const StackRef*> stacks)
{
    int n = 0;
    // Null stacks are skipped, not counted as empty.
    for (const StackRef* s : stacks)
        if (*s && (*s)->IsEmpty())
            ++n;
    return n;
}

void PatienceRules::ShowStockCount(const StackRef& stock)
{
    if (Globals::gPlayWindow && stock)
        Globals::gPlayWindow->SetStockText(QString::number(stock->GetNumCards(3)));
}

void PatienceRules::ClearStockCount()
{
    if (Globals::gPlayWindow)
        Globals::gPlayWindow->SetStockText(QString());
}

DragStackClass* PatienceRules::DragStack()
{
    return Globals::gTable ? Globals::gTable->mDragStack.get() : nullptr;
}

// --- Pick-up -----------------------------------------------------------------------

void PatienceRules::SelectTopCard(const StackRef& stack)
{
    if (stack && !stack->IsEmpty() && Globals::gTable)
        Globals::gTable->SelectCard(stack->mTopCard);
}

void PatienceRules::SelectFromKlondikeColumn(int x, int y, const StackRef& column)
{
    if (!column || !Globals::gTable)
        return;
    const CardRef card = column->GetCardFromPoint(x, y);
    if (!card)
        return;
    // A face-up card is selected. A face-down card is turned only when it is the column's top
    // card, so a press on a buried face-down card does nothing.
    if (card->mFace == 1)
        Globals::gTable->SelectCard(card);
    else if (card == column->mTopCard)
        card->mFace = 1;
}

// --- Card relations ------------------------------------------------------------------

bool PatienceRules::FitsOnColumnCard(const CardClass* top, const CardClass* moving)
{
    return top && moving && !top->IsSameColorAs(moving) && top->IsKingHigherThan(moving);
}

bool PatienceRules::FitsOnFoundation(const CardClass* moving, const StackClass& foundation)
{
    if (!moving)
        return false;
    // An empty foundation takes only rank 1.
    if (foundation.IsEmpty())
        return moving->mRank == 1;
    const CardClass* top = foundation.mTopCard.get();
    return top && moving->mSuit == top->mSuit && moving->IsKingHigherThan(top);
}

StackRef PatienceRules::AutoPlayFoundation(const CardRef& card, const Foundations& foundations)
{
    // A card with mNextCard set is covered, and mFace 2 is face down; neither is played.
    if (!card || card->mNextCard || card->mFace == 2)
        return StackRef();
    // Foundations are tried in order and the first match wins, so an ace goes to the first empty
    // one.
    for (const StackRef& f : foundations) {
        if (!f)
            continue;
        // For other ranks the suit is compared with the foundation's bottom card and the rank with
        // its top card.
        if (card->mRank == 1) {
            if (f->IsEmpty())
                return f;
        } else if (card->IsSameSuitAs(f->mBottomCard) && card->IsKingHigherThan(f->mTopCard)) {
            return f;
        }
    }
    return StackRef();
}

// --- Positions --------------------------------------------------------------------

bool PatienceRules::IsFoundationPile(const std::vector<UndoCardClass>& pile)
{
    // Card i must be face up, of rank i + 1 and in the first card's suit. Ace, 2, 3 of one suit
    // passes, and so does an empty pile. A pile starting with a 2 fails at i = 0.
    for (std::size_t i = 0; i < pile.size(); ++i) {
        const UndoCardClass& card = pile[i];
        if (card.mFace != 1 || card.mRank != int(i) + 1 || card.mSuit != pile.front().mSuit)
            return false;
    }
    return true;
}

bool PatienceRules::BuildsDownOn(const UndoCardClass& card, const UndoCardClass& below)
{
    // For example, a red 6 builds on a black 7; it does not build on a red 7 or on a black 8.
    return card.mRank + 1 == below.mRank && CardClass::IsRedSuit(card.mSuit) != CardClass::IsRedSuit(below.mSuit);
}

bool PatienceRules::IsBuiltDownInAlternatingColour(const std::vector<UndoCardClass>& pile)
{
    for (std::size_t i = 1; i < pile.size(); ++i) {
        const UndoCardClass& below = pile[i - 1];
        const UndoCardClass& card = pile[i];
        // Pairs that include a face-down card are skipped, so the first face-up card on a
        // face-down one is never compared.
        if (below.mFace != 1 || card.mFace != 1)
            continue;
        if (!BuildsDownOn(card, below))
            return false;
    }
    return true;
}

std::size_t PatienceRules::BuiltRunLength(const std::vector<UndoCardClass>& pile)
{
    if (pile.empty() || pile.back().mFace != 1)
        return 0;
    std::size_t length = 1;
    // Worked example: a face-down king under a face-up 9 of spades, 8 of hearts and 7 of clubs
    // gives 3. The 7 builds on the 8 and the 8 on the 9, then the face-down king stops the walk.
    while (length < pile.size()) {
        const UndoCardClass& card = pile[pile.size() - length];
        const UndoCardClass& below = pile[pile.size() - length - 1];
        if (below.mFace != 1 || !BuildsDownOn(card, below))
            break;
        ++length;
    }
    return length;
}

// --- Moves -----------------------------------------------------------------------------

namespace {

// The accepted drop of the dragged run: an undo level, the move and one move
// counted. The stack the run came from, for the score.
StackRef MoveDraggedRun(GameClass& game, TableClass& table, DragStackClass& drag, const StackRef& to)
{
    // The undo level is saved before anything moves, so undoing restores the run to its source.
    game.UndoSave();
    // The move drops the drag stack: read its source first.
    const StackRef from = drag.mStackFrom;
    table.MoveSelectedCardTo(to);
    if (game.mMoves)
        game.mMoves->AddMove();
    return from;
}

} // namespace

void PatienceRules::PlayToFoundation(GameClass& game, const CardRef& cardIn, const StackRef& foundation)
{
    // A copy: callers pass a stack's own top-card link, which the move changes.
    const CardRef card = cardIn;
    TableClass* table = Globals::gTable;
    if (!table || !card || !foundation)
        return;
    // The move is counted and scored once the card is on the foundation; FlipBuffer then shows the
    // result.
    table->MoveCardToStackAnimated(card, foundation, 1);
    if (game.mMoves)
        game.mMoves->AddMove();
    if (game.mScore)
        game.mScore->AddCard();
    table->FlipBuffer();
}

bool PatienceRules::KlondikeDropOnColumn(GameClass& game, const StackRef& column, const Foundations& foundations)
{
    TableClass* table = Globals::gTable;
    DragStackClass* drag = DragStack();
    // A drop back on the stack the run came from is refused.
    if (!table || !column || !drag || column == drag->mStackFrom)
        return false;
    const CardClass* moving = drag->mBottomCard.get();
    if (!moving)
        return false;
    // An empty column takes only a run whose bottom card has rank 13. Otherwise that bottom card
    // must fit the column's top card.
    const bool fits = column->IsEmpty() ? moving->mRank == 13 : FitsOnColumnCard(column->mTopCard.get(), moving);
    if (!fits)
        return false;

    const StackRef from = MoveDraggedRun(game, *table, *drag, column);
    // A card taken back from a foundation loses its score.
    if (IsFoundation(from.get(), foundations) && game.mScore)
        game.mScore->SubtractCard();
    return true;
}

bool PatienceRules::KlondikeDropOnFoundation(GameClass& game, const StackRef& foundation,
                                             const Foundations& foundations)
{
    TableClass* table = Globals::gTable;
    DragStackClass* drag = DragStack();
    // A drag reporting two or more cards is refused, so a foundation takes one card per drop, and
    // never from itself.
    if (!table || !foundation || !drag || drag->GetNumCards(3) >= 2 || foundation == drag->mStackFrom)
        return false;
    if (!FitsOnFoundation(drag->mBottomCard.get(), *foundation))
        return false;

    const StackRef from = MoveDraggedRun(game, *table, *drag, foundation);
    // A card from another foundation gains nothing; a card from any other stack scores.
    if (!IsFoundation(from.get(), foundations) && game.mScore)
        game.mScore->AddCard();
    // The win test runs only after foundation drops, not after column drops.
    game.CheckForWin();
    return true;
}

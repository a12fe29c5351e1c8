#pragma once

#include "cards/CardsTypes.h"
#include "cards/UndoCardClass.h"

#include <array>
#include <initializer_list>
#include <vector>

class GameClass;

// What the rules of "Klondike Deal 1", "Klondike Deal 3" and "Free Cell"
// share: the layout arithmetic, the card relations of their foundations and
// columns, the top-card pick-up, one card played to a foundation, the
// Klondike drops and the stock count in the status line. Only static
// helpers; the rules objects keep their own stacks and call these with them.
class PatienceRules
{
public:
    using Foundations = std::array<StackRef, 4>;

    // --- Layout ----------------------------------------------------------------

    // The one conversion of a layout value to whole pixels: toward zero.
    static int ToInt(double v);
    // The left edge of a row `cardsAcross` cards wide, centred in the table:
    // int((width - cardsAcross * cardWidth) / 2.0), at least 5.
    static int LeftEdge(int tableWidth, int cardWidth, int cardsAcross);
    // The top of the columns: int(5 + 1.1 * cardHeight), a tenth of a card
    // below the top row.
    static int TableauTop(int cardHeight);

    // --- Stacks ------------------------------------------------------------------

    // Forgets the stack's cards without touching them (a new deal: the deck
    // has just been shuffled and every card will be added again).
    static void EmptyStack(const StackRef& stack);
    // True when `stack` is one of `stacks`.
    static bool IsOneOf(const StackClass* stack, std::initializer_list<const StackRef*> stacks);
    static bool IsFoundation(const StackClass* stack, const Foundations& foundations);
    // How many of the stacks are empty.
    static int CountEmpty(std::initializer_list<const StackRef*> stacks);
    // The stock count, as decimal text, in the status line.
    static void ShowStockCount(const StackRef& stock);
    // A game without a stock: no stock part in the status line (an empty
    // stock text).
    static void ClearStockCount();
    // The table's dragged run, or null.
    static DragStackClass* DragStack();

    // --- Pick-up -----------------------------------------------------------------

    // A press on a foundation, the waste or a reserve: its top card is the
    // table's selected card; nothing for an empty stack.
    static void SelectTopCard(const StackRef& stack);
    // A press on a Klondike column: a face-up card under the point is
    // selected (with whatever lies on it); a face-down top card is turned
    // up (no undo level, move or score); anything else does nothing.
    static void SelectFromKlondikeColumn(int x, int y, const StackRef& column);

    // --- Card relations -------------------------------------------------------------

    // `moving` may lie on `top` in a column: the other colour, one rank lower.
    static bool FitsOnColumnCard(const CardClass* top, const CardClass* moving);
    // `moving` may be dropped on the foundation: an ace on an empty one, else
    // the top card's suit, one rank higher.
    static bool FitsOnFoundation(const CardClass* moving, const StackClass& foundation);
    // The foundation automatic play sends the card to: for an ace the first
    // empty one, else the first whose ace has the card's suit and whose top
    // card is one rank lower. Null for no card, a covered card, a face-down
    // card, or a card no foundation takes.
    static StackRef AutoPlayFoundation(const CardRef& card, const Foundations& foundations);

    // --- Positions (the piles of a saved game or an undo level) -----------------------

    // A foundation as play builds it: face up, from the ace up in one suit.
    static bool IsFoundationPile(const std::vector<UndoCardClass>& pile);
    // The card may lie on `below` in a column: the other colour, one rank
    // lower.
    static bool BuildsDownOn(const UndoCardClass& card, const UndoCardClass& below);
    // Each face-up card of the pile that lies on a face-up card is of the
    // other colour and one rank lower: a Klondike column's built part.
    static bool IsBuiltDownInAlternatingColour(const std::vector<UndoCardClass>& pile);
    // How many cards at the top of the pile form a run built down in
    // alternating colour, all face up (0 for an empty pile or a face-down
    // top card).
    static std::size_t BuiltRunLength(const std::vector<UndoCardClass>& pile);

    // --- Moves ---------------------------------------------------------------------

    // Slides the card face up onto the foundation, counts the move, scores 3
    // and shows the result. The caller has taken the undo level.
    static void PlayToFoundation(GameClass& game, const CardRef& card, const StackRef& foundation);
    // The Klondike drop of the dragged run on a column, respectively a
    // foundation: True when accepted and moved (undo level, move, score,
    // and the win test after a foundation drop).
    static bool KlondikeDropOnColumn(GameClass& game, const StackRef& column, const Foundations& foundations);
    static bool KlondikeDropOnFoundation(GameClass& game, const StackRef& foundation, const Foundations& foundations);

    // The texts every Klondike and Free Cell game shows over its stacks.
    static const char* const kFoundationHelp;
    static const char* const kTableauHelp;
    static const char* const kWasteHelp;
};

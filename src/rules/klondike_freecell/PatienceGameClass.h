#pragma once

#include "cards/CardsTypes.h"
#include "engine/GameClass.h"
#include "rules/klondike_freecell/PatienceRules.h"

#include <QPoint>

#include <vector>

class TableClass;

// What "Klondike Deal 1", "Klondike Deal 3" and "Free Cell" share as games:
// four foundations built up in suit from the ace, made first (stack IDs
// 0..3), then the columns, built down in alternating colour, then the
// game's own stacks; automatic play and the double-click that send top
// cards to the foundations; the release that offers the dragged run to the
// overlapped stacks; the win when every stack but the foundations is empty.
// KlondikeGameClass and FreeCellClass derive from it and name their columns,
// their other stacks and their layout.
class PatienceGameClass : public GameClass
{
public:
    // --- The game object's operations, in their table order ----------------

    // Plays every card that fits to the foundations from the top-card piles,
    // pass after pass, as one undo level; starts the clock; tests for a win.
    // Nothing on a won game.
    void AutoPlay() override;

protected:
    // Sends an uncovered face-up card to the first foundation that takes it.
    bool CheckCardForAutoPlay(const CardRef& card) override;

public:
    // Won when every stack but the foundations is empty; announced once
    // (nothing once the game is won).
    void CheckForWin() override;
    // Makes the foundations, the columns and the game's own stacks in their
    // fixed order and places them.
    void Initialize() override;
    // Offers the dragged run to the overlapped stacks, largest overlap
    // first, until one takes it.
    void MouseUp(int x, int y) override;
    // Sends the top card of the top-card pile under the point to a
    // foundation when it fits (one undo level when it moved).
    void MouseDoubleClick(int x, int y) override;
    void SetStackPositions() override;
    // Every stack of the game, the foundations built up in suit from the
    // ace, the columns with face-down cards only under face-up ones and no
    // more of them than the deal gave the column, and past its deal no card
    // in a column but a run built down on the top card left of its deal
    // (cards join a column only by building on it).
    bool CheckPosition(const StackPiles& piles, QString* error = nullptr) override;
    // Every card on the foundations.
    bool IsFinishedPosition(const StackPiles& piles) override;

    // --- Stacks, refreshed by every Initialize -----------------------------------

    StackRef foundation1, foundation2, foundation3, foundation4;

protected:
    // --- The game's own handlers ----------------------------------------------------

    virtual bool MouseUpTableau(int x, int y, const StackRef& stack) = 0;
    virtual bool MouseUpFoundation(int x, int y, const StackRef& stack) = 0;
    // The drop on one overlapped stack: a column or a foundation goes to its
    // handler; anything else takes nothing. True when the run moved.
    virtual bool MouseUpStack(int x, int y, const StackRef& stack);

    // --- What the games fill in ------------------------------------------------------

    // The column fields, in number order (tableau1 first).
    virtual std::vector<StackRef*> Columns() = 0;
    // The cards, and of them the face-down ones, the deal gives the column
    // of that number (1 first).
    virtual int CardsDealt(int column) const = 0;
    virtual int FaceDownDealt(int column) const = 0;
    // The placeholder kind of the columns.
    virtual int ColumnPlaceholder() const = 0;
    // Makes the game's stacks after the columns (Initialize).
    virtual void CreateOwnStacks(TableClass& table) = 0;
    // Every stack, in stack-ID order.
    virtual std::vector<StackRef> StacksInIdOrder() const = 0;
    // The game's layout: the top-left corner of every stack in stack-ID order.
    virtual std::vector<QPoint> StackPositions(int tableWidth, int cardWidth, int cardHeight) const = 0;
    // The piles whose top card automatic play and a double-click offer to
    // the foundations, in the order they are tried.
    virtual std::vector<const StackRef*> TopCardPiles() const = 0;
    // A card automatic play or a double-click is about to send to a
    // foundation, before it moves.
    virtual void BeforeAutoPlayMove(const CardRef& /*card*/) {}

    // --- Helpers ------------------------------------------------------------------------

    PatienceRules::Foundations Foundations() const;
    bool IsColumn(const StackClass* stack);
};

#pragma once

#include "cards/CardsTypes.h"
#include "rules/klondike_freecell/PatienceGameClass.h"

#include <QPoint>

#include <vector>

// What "Klondike Deal 1" and "Klondike Deal 3" share: seven columns with
// only a king (run) on an empty column, a face-down stock whose cards are
// turned onto the waste, and an empty stock that takes the turned cards
// back, as often as the player likes. Klondike1Class and Klondike3Class
// derive from it (neither from the other) and turn the stock their own way.
//
// Stacks, in creation order (their IDs, which undo levels and saved games
// refer to): foundation1..4 (0..3), tableau1..7 (4..10), stock (11),
// wastepile (12), then the game's own stacks.
//
// Scoring: 3 points for every card reaching a foundation from a column or
// the turned cards (drag, double-click or Auto Play), 3 points back for a
// card taken from a foundation to a column; nothing else scores.
class KlondikeGameClass : public PatienceGameClass
{
public:
    // --- The game object's operations, in their table order ----------------

    // Column k gets k cards, only its last face up; the other 24 cards go
    // face down to the stock; shows the stock count. The game's own stacks
    // are left as Initialize made them: empty.
    void InitialDeal() override;
    // Hands the press to the first stack under the point: the columns, the
    // foundations, the stock, the turned cards.
    void MouseDown(int x, int y) override;
    // Shows the restored stock's count.
    void SetDataAfterRestore() override;
    // The common checks; the face-up cards of every column built down in
    // alternating colour, the stock face down and the turned cards face up,
    // and no more cards in the stock and the turned cards together than the
    // deal left in the stock.
    bool CheckPosition(const StackPiles& piles, QString* error = nullptr) override;

    // --- Stacks, refreshed by every Initialize -----------------------------------

    StackRef tableau1, tableau2, tableau3, tableau4, tableau5, tableau6, tableau7;
    StackRef stock;
    StackRef wastepile;

protected:
    // --- The game's own handlers ----------------------------------------------------

    virtual void MouseDownTableau(int x, int y, const StackRef& stack);
    virtual void MouseDownFoundation(int x, int y, const StackRef& stack);
    // Turns cards from the stock, or, with the stock empty, turns them back
    // into the stock; then shows the stock count.
    virtual void MouseDownStock(int x, int y, const StackRef& stack) = 0;
    virtual void MouseDownWastepile(int x, int y, const StackRef& stack);
    bool MouseUpTableau(int x, int y, const StackRef& stack) override;
    bool MouseUpFoundation(int x, int y, const StackRef& stack) override;
    // A press on the turned cards, past the columns, foundations and stock:
    // the waste's top card.
    virtual void MouseDownTurnedCards(int x, int y);

    // --- What the games fill in ------------------------------------------------------

    // The stock's help text.
    virtual const char* StockHelp() const = 0;
    // The pile whose top card can be played from the turned cards.
    virtual const StackRef& TurnedPile() const;

    // --- PatienceGameClass ------------------------------------------------------------

    std::vector<StackRef*> Columns() override;
    // Column k gets k cards, k - 1 of them face down.
    int CardsDealt(int column) const override;
    int FaceDownDealt(int column) const override;
    int ColumnPlaceholder() const override;
    // The stock and the waste.
    void CreateOwnStacks(TableClass& table) override;
    // The thirteen stacks of every Klondike game.
    std::vector<StackRef> StacksInIdOrder() const override;
    // The column tops, then the turned pile.
    std::vector<const StackRef*> TopCardPiles() const override;

    // The thirteen stacks' corners: the foundations and the stock in the top
    // row, the waste `wasteColumn` card widths right of the first foundation.
    static std::vector<QPoint> KlondikeLayout(int tableWidth, int cardWidth, int cardHeight, double wasteColumn);
};

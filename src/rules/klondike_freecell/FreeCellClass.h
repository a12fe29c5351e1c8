#pragma once

#include "cards/CardsTypes.h"
#include "rules/klondike_freecell/PatienceGameClass.h"

#include <QPoint>

#include <vector>

// "Free Cell": four foundations built up in suit from the ace, eight
// columns built down in alternating colour, and four reserves (free cells)
// of one card each. All 52 cards are dealt face up into the columns; there
// is no stock.
//
// A run descending in alternating colours can be moved at once when it is
// at most one card longer than the free spaces (empty reserves and empty
// columns): at the pick-up the pressed column does not count; at a drop on
// an empty column the target counts, the column the lift emptied does not.
//
// Stacks, in creation order (their IDs): foundation1..4 (0..3),
// tableau1..8 (4..11), reserve1..4 (12..15).
//
// Scoring: 3 points for every card reaching a foundation; nothing leaves a
// foundation. Automatic play and a double-click take the column tops, then
// the reserves.
class FreeCellClass : public PatienceGameClass
{
public:
    // --- The game object's operations, in their table order ----------------

    void Constructor() override;
    // Columns 1-4 get 7 cards, columns 5-8 get 6, all face up; no stock, so
    // the status line shows no stock count.
    void InitialDeal() override;
    // The columns, then the reserves; the foundations take no press.
    void MouseDown(int x, int y) override;
    // No stock: keeps the status line's stock part empty.
    void SetDataAfterRestore() override;
    // The common checks (no card is dealt face down, a column holds its
    // deal's cards and a run built on them), and each reserve holding at
    // most one card, face up.
    bool CheckPosition(const StackPiles& piles, QString* error = nullptr) override;

    // The top-left corner of every stack in stack-ID order.
    static std::vector<QPoint> Layout(int tableWidth, int cardWidth, int cardHeight);

    // --- Stacks, refreshed by every Initialize -----------------------------------

    StackRef tableau1, tableau2, tableau3, tableau4, tableau5, tableau6, tableau7, tableau8;
    StackRef reserve1, reserve2, reserve3, reserve4;

    static const char* const kReserveHelp;

protected:
    // --- The game's own handlers ----------------------------------------------------

    // Picks up the card under the point when the cards on it descend in
    // alternating colours and are no more than the free spaces.
    virtual void MouseDownTableau(int x, int y, const StackRef& stack);
    bool MouseUpTableau(int x, int y, const StackRef& stack) override;
    bool MouseUpFoundation(int x, int y, const StackRef& stack) override;
    virtual void MouseDownReserve(int x, int y, const StackRef& stack);
    virtual bool MouseUpReserve(int x, int y, const StackRef& stack);
    // Columns and foundations as in every game, and the reserves.
    bool MouseUpStack(int x, int y, const StackRef& stack) override;

    // --- PatienceGameClass ------------------------------------------------------------

    std::vector<StackRef*> Columns() override;
    // Columns 1-4 get 7 cards, columns 5-8 get 6; all 52 are dealt face up.
    int CardsDealt(int column) const override;
    int FaceDownDealt(int column) const override;
    int ColumnPlaceholder() const override;
    // The reserves.
    void CreateOwnStacks(TableClass& table) override;
    std::vector<StackRef> StacksInIdOrder() const override;
    std::vector<QPoint> StackPositions(int tableWidth, int cardWidth, int cardHeight) const override;
    // The column tops, then the reserves.
    std::vector<const StackRef*> TopCardPiles() const override;

private:
    // Empty reserves plus empty columns, leaving out `notCounted`.
    int FreeSpaces(const StackClass* notCounted) const;
    // The dragged run onto the stack: undo level, move, one move counted.
    void MoveRunTo(const StackRef& stack);
};

#pragma once

#include "cards/CardsTypes.h"
#include "rules/klondike_freecell/KlondikeGameClass.h"

#include <QPoint>

#include <vector>

// "Klondike Deal 1": Klondike turning one card at a time from the stock
// onto the waste; an empty stock takes the whole waste back. The stacks,
// deal, moves and scoring are those of every Klondike game
// (KlondikeGameClass): foundation1..4 (0..3), tableau1..7 (4..10),
// stock (11), wastepile (12).
class Klondike1Class : public KlondikeGameClass
{
public:
    // Names the game, then the common construction (which builds the stacks).
    void Constructor() override;

    // The top-left corner of every stack in stack-ID order, for a table of
    // that width and that card size.
    static std::vector<QPoint> Layout(int tableWidth, int cardWidth, int cardHeight);

    static const char* const kStockHelp;

protected:
    // Turns the stock's top card onto the waste (one move), or, with the
    // stock empty, turns the waste back into the stock (an undo level, no
    // move); then shows the stock count.
    void MouseDownStock(int x, int y, const StackRef& stack) override;

    const char* StockHelp() const override;
    std::vector<QPoint> StackPositions(int tableWidth, int cardWidth, int cardHeight) const override;
};

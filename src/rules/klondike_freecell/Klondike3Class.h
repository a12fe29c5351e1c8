#pragma once

#include "cards/CardsTypes.h"
#include "engine/GameClass.h"
#include "rules/klondike_freecell/PatienceRules.h"

#include <QPoint>

#include <vector>

// "Klondike Deal 3": Klondike turning up to three cards at a time. The
// stacks, deal, moves, scoring and automatic play are those of
// "Klondike Deal 1" (Klondike1Class); a fourteenth stack, the fan, shows the
// cards of the last draw spread to the right over the waste. Only the fan's
// top card can be played, and the waste's top card only while the fan is
// empty. The fan takes no drops.
//
// Stacks, in creation order (their IDs): foundation1..4 (0..3),
// tableau1..7 (4..10), stock (11), wastepile (12), fan (13).
//
// A click on the stock lays the fan onto the waste and turns up to three
// cards into the fan (one move). With the stock empty, every turned card -
// in the waste and in the fan - goes back face down into the stock in the
// order it was turned (an undo level, no move), as often as the player
// likes.
class Klondike3Class : public GameClass
{
public:
    // --- The game object's operations, in their table order ----------------

    void Constructor() override;
    // As in "Klondike Deal 1"; the fan stays empty.
    void InitialDeal() override;
    // The columns, the foundations, the stock, then the fan while it holds
    // cards, else the waste.
    void MouseDown(int x, int y) override;
    // As in "Klondike Deal 1", with the fan's top card (or the waste's while
    // the fan is empty) as the last candidate of each pass.
    void AutoPlay() override;

protected:
    bool CheckCardForAutoPlay(const CardRef& card) override;

public:
    // Won when the stock, the fan, the waste and every column are empty;
    // announced once.
    void CheckForWin() override;
    void Initialize() override;
    void MouseUp(int x, int y) override;
    void MouseDoubleClick(int x, int y) override;
    void SetStackPositions() override;
    void SetDataAfterRestore() override;

    // The top-left corner of every stack in stack-ID order.
    static std::vector<QPoint> Layout(int tableWidth, int cardWidth, int cardHeight);

    // --- Stacks, refreshed by every Initialize -----------------------------------

    StackRef foundation1, foundation2, foundation3, foundation4;
    StackRef tableau1, tableau2, tableau3, tableau4, tableau5, tableau6, tableau7;
    StackRef stock;
    StackRef wastepile;
    StackRef fan;

    static const char* const kStockHelp;

protected:
    // --- The game's own handlers ----------------------------------------------------

    virtual void MouseDownTableau(int x, int y, const StackRef& stack);
    virtual void MouseDownFoundation(int x, int y, const StackRef& stack);
    virtual void MouseDownStock(int x, int y, const StackRef& stack);
    virtual void MouseDownWastepile(int x, int y, const StackRef& stack);
    virtual bool MouseUpTableau(int x, int y, const StackRef& stack);
    virtual bool MouseUpFoundation(int x, int y, const StackRef& stack);
    // Selects the fan's top card when the press lies on it.
    virtual void MouseDownFan(int x, int y, const StackRef& stack);

private:
    PatienceRules::Foundations Foundations() const;
    std::vector<StackRef> StacksInIdOrder() const;
    // The fan's cards onto the waste, in their order.
    void LayFanOnWaste();
    // The pile whose top card can be played from the turned cards: the fan
    // while it holds cards, else the waste.
    const StackRef& TurnedPile() const;
};

#pragma once

#include "cards/CardsTypes.h"
#include "engine/GameClass.h"
#include "rules/klondike_freecell/PatienceRules.h"

#include <QPoint>

#include <vector>

// "Klondike Deal 1": Klondike turning one card at a time from the stock.
// Four foundations built up in suit from the ace, seven columns built down
// in alternating colour with only a king (run) on an empty column, a
// face-down stock that turns one card onto the waste per click, and an empty
// stock that takes the whole waste back, as often as the player likes.
//
// Stacks, in creation order (their IDs, which undo levels and saved games
// refer to): foundation1..4 (0..3), tableau1..7 (4..10), stock (11),
// wastepile (12).
//
// Scoring: 3 points for every card reaching a foundation from a column or
// the waste (drag, double-click or Auto Play), 3 points back for a card
// taken from a foundation to a column; nothing else scores.
class Klondike1Class : public GameClass
{
public:
    // --- The game object's operations, in their table order ----------------

    // Names the game, then the common construction (which builds the stacks).
    void Constructor() override;
    // Column k gets k cards, only its last face up; the other 24 cards go
    // face down to the stock; shows the stock count.
    void InitialDeal() override;
    // Hands the press to the first stack under the point: the columns, the
    // foundations, the stock, the waste.
    void MouseDown(int x, int y) override;
    // Plays every card that fits to the foundations from the column tops and
    // the waste, pass after pass, as one undo level; starts the clock; tests
    // for a win. Nothing on a won game.
    void AutoPlay() override;

protected:
    // Sends an uncovered face-up card to the first foundation that takes it.
    bool CheckCardForAutoPlay(const CardRef& card) override;

public:
    // Won when the stock, the waste and every column are empty; announced
    // once (nothing once the game is won).
    void CheckForWin() override;
    // Makes the thirteen stacks in their fixed order and places them.
    void Initialize() override;
    // Offers the dragged run to the overlapped columns and foundations,
    // largest overlap first.
    void MouseUp(int x, int y) override;
    // Sends the top card of the column or waste under the point to a
    // foundation when it fits (one undo level when it moved).
    void MouseDoubleClick(int x, int y) override;
    void SetStackPositions() override;
    // Shows the restored stock's count.
    void SetDataAfterRestore() override;

    // --- Layout ----------------------------------------------------------------

    // The top-left corner of every stack in stack-ID order, for a table of
    // that width and that card size.
    static std::vector<QPoint> Layout(int tableWidth, int cardWidth, int cardHeight);

    // --- Stacks, refreshed by every Initialize -----------------------------------

    StackRef foundation1, foundation2, foundation3, foundation4;
    StackRef tableau1, tableau2, tableau3, tableau4, tableau5, tableau6, tableau7;
    StackRef stock;
    StackRef wastepile;

    static const char* const kStockHelp;

protected:
    // --- The game's own handlers ----------------------------------------------------

    virtual void MouseDownTableau(int x, int y, const StackRef& stack);
    virtual void MouseDownFoundation(int x, int y, const StackRef& stack);
    // Turns the stock's top card onto the waste (one move), or, with the
    // stock empty, turns the waste back into the stock (an undo level, no
    // move); then shows the stock count.
    virtual void MouseDownStock(int x, int y, const StackRef& stack);
    virtual void MouseDownWastepile(int x, int y, const StackRef& stack);
    virtual bool MouseUpTableau(int x, int y, const StackRef& stack);
    virtual bool MouseUpFoundation(int x, int y, const StackRef& stack);

private:
    PatienceRules::Foundations Foundations() const;
    std::vector<StackRef> StacksInIdOrder() const;
};

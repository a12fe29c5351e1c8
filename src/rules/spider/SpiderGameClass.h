#pragma once

#include "cards/CardsTypes.h"
#include "engine/GameClass.h"

#include <QString>

#include <vector>

// What the three Spider games share: ten tableau columns, a stock that deals
// a row of ten cards at a time and a waste pile that takes complete
// King-to-Ace runs of one suit, dragged there by the player. SpiderClass
// derives from it and adds its name and help texts; SpiderOneSuitClass and
// SpiderTwoSuitsClass derive from SpiderFewerSuitsClass, which adds the
// off-table stack that keeps the cards of their larger deck that are not
// played.
//
// Stacks are made in this order, which gives the stack IDs that undo levels
// and saved games refer to: tableau1..tableau10 (0..9), stock (10),
// wastepile (11), then the variant's own stacks (invisibleHolder, 12).
//
// Scoring: +3 for every same-suit link (a card lying directly on a card of
// its suit one rank higher) made by a drop or a dealt row, -3 for a face-up
// link broken at the source of a drop; nothing for a discard or a turned
// card. So the score is always the starting score plus 3 per face-up
// same-suit link on the table and in the waste.
class SpiderGameClass : public GameClass
{
public:
    // --- The game object's operations, in their table order -----------------

    // Deals the columns and the stock from the table's shuffled deck (after
    // setting aside the cards the variant does not play) and shows the stock
    // count.
    void InitialDeal() override;
    // A press on a column picks up a run or turns a face-down top card; a
    // press on the stock deals a row. Nothing else takes a press.
    void MouseDown(int x, int y) override;
    // Spider has no automatic play: only starts the clock (not on a won
    // game). A complete run is never discarded automatically.
    void AutoPlay() override;

protected:
    bool CheckCardForAutoPlay(const CardRef& card) override;

public:
    // Won when the stock and the ten columns are empty; once only.
    void CheckForWin() override;
    void Initialize() override;
    // Offers the lifted run to the overlapped stacks, largest overlap first:
    // columns and the waste; the stock and off-table stacks take nothing.
    void MouseUp(int x, int y) override;
    // Does nothing.
    void MouseDoubleClick(int x, int y) override;
    void SetStackPositions() override;
    // Shows the stock count of the restored game.
    void SetDataAfterRestore() override;
    // The stock face down, holding the cards the deal left there less whole
    // rows; the columns with face-down cards only under face-up ones and no
    // more of them than the deal gave the column, and no more face-up cards
    // off a run built down than the rows dealt; the waste
    // holding complete King-to-Ace runs of one suit, face up; in a deck of
    // more than two packs, the cards of the suits not played face down on
    // the variant's stacks and nowhere else.
    bool CheckPosition(const StackPiles& piles, QString* error = nullptr) override;
    // The stock and the ten columns empty.
    bool IsFinishedPosition(const StackPiles& piles) override;

    // --- Stacks, refreshed by every Initialize --------------------------------

    StackRef tableau1, tableau2, tableau3, tableau4, tableau5, tableau6, tableau7;
    StackRef stock;
    StackRef wastepile;
    StackRef tableau8, tableau9, tableau10;

    // The ten columns in number order (tableau1 first).
    StackRef Tableau(int number) const;

    // The texts shared by the variants.
    static const QString& StockHelpText();
    static const QString& EmptyColumnMessage();

protected:
    // --- The game's own operations -----------------------------------------

    // Picks up the run headed by the face-up card under the point (every
    // card on it one rank lower and of its suit), or turns a face-down top
    // card up (no undo level, move or score).
    virtual void MouseDownTableau(int x, int y, const StackRef& stack);
    // Deals a row: one card face up onto each column, refused with a message
    // while a column is empty; one undo level and one move.
    virtual void MouseDownStock(int x, int y, const StackRef& stack);
    // A drop on a column: any run on an empty column, else on a card one rank
    // higher of any suit. True when the run moved.
    virtual bool MouseUpTableau(int x, int y, const StackRef& stack);
    // A discard: exactly thirteen cards, King to Ace of one suit. True when
    // the run moved to the waste.
    virtual bool MouseUpWastepile(int x, int y, const StackRef& stack);

    // --- What the variants fill in ------------------------------------------

    virtual QString TableauHelpText() const = 0;
    virtual QString WasteHelpText() const = 0;
    // Makes the variant's stacks after the waste (Initialize).
    virtual void CreateVariantStacks() {}
    // Places them (SetStackPositions).
    virtual void PlaceVariantStacks() {}
    // Empties them and sets aside the cards of the deck that are not played,
    // before the columns are dealt (InitialDeal).
    virtual void SetAsideUnplayedCards() {}
    // Brings the starting score to the running total less 104, whatever the
    // size of the deck (InitialDeal, last).
    virtual void CorrectStartingScore() {}
    // Suits 1 up to this one are set aside, off the table (0: none).
    virtual int LastSuitSetAside() const { return 0; }

public:
    // Draws out of turn every undrawn card of suits 1 to lastSuit, exactly as
    // DeckClass::DrawCard(rank, suit) would, called for suit 1 to lastSuit,
    // rank 1 to 13, `copies` times each (a take that finds no card draws
    // nothing): the same cards in the same order, the deck left in the same
    // order, but in one pass over the deck. The cards drawn, in that order.
    static std::vector<CardRef> DrawCardsOfSuits(DeckClass& deck, int lastSuit, int copies);

protected:
    // Lays the cards, which lie on no stack, onto the stack in their order
    // (the first lowest), faces unchanged: the same as adding them one by
    // one, but the pile is laid out once.
    static void AddCardsInOrder(const StackRef& stack, const std::vector<CardRef>& cards);

private:
    // Shows the number of cards in the stock in the status line.
    void ShowStockCount() const;
    bool IsColumn(const StackRef& stack) const;
};

/*
 * Klondike's deal, press routing, position checks and table layout, on top of the stacks that
 * PatienceGameClass::Initialize makes. The thirteen common stacks are the four foundations, the
 * seven tableau columns, the stock and the wastepile. StacksInIdOrder and KlondikeLayout list them
 * in that order because positions and saved piles are matched to stacks by index. Presses go to
 * overridable per-stack handlers, and releases go through PatienceRules' Klondike drops with this
 * game's foundations.
 */
#include "rules/klondike_freecell/KlondikeGameClass.h"

#include "cards/CardClass.h"
#include "cards/DeckClass.h"
#include "cards/StackClass.h"
#include "engine/EngineGlobals.h"
#include "engine/TableClass.h"

// --- Deal ----------------------------------------------------------------------------

void KlondikeGameClass::InitialDeal()
{
    // Without a table or a deck nothing is dealt and every stack keeps its cards.
    TableClass* table = Globals::gTable;
    if (!table || !table->mDeck)
        return;
    // Only the thirteen common stacks: the game's own are left as they are.
    for (const StackRef& stack : KlondikeGameClass::StacksInIdOrder())
        PatienceRules::EmptyStack(stack);

    DeckClass& deck = *table->mDeck;
    const StackRef columns[] = {tableau1, tableau2, tableau3, tableau4, tableau5, tableau6, tableau7};
    // Column k takes CardsDealt(k) cards, so 1 + 2 + … + 7 = 28 cards leave the deck. Only the
    // last card drawn for each column is turned face up (mFace 1).
    for (int k = 1; k <= 7; ++k) {
        const StackRef& column = columns[k - 1];
        CardRef last;
        for (int i = 0; i < CardsDealt(k); ++i) {
            last = deck.DrawCard();
            column->AddCard(last);
        }
        // `last` stays null when the column got no card, so there is nothing to turn.
        if (last)
            last->mFace = 1;
    }
    // Draws until the deck returns no card, so the stock takes whatever is left.
    while (CardRef card = deck.DrawCard())
        stock->AddCard(card);
    PatienceRules::ShowStockCount(stock);
}

// --- Press ---------------------------------------------------------------------------

void KlondikeGameClass::MouseDown(int x, int y)
{
    // The order decides which stack gets a press where stacks overlap. Columns win over
    // foundations and foundations over the stock. The waste comes last, through
    // MouseDownTurnedCards, which a derived game can replace.
    for (const StackRef* column : Columns())
        if ((*column)->IsPointInside(x, y))
            return MouseDownTableau(x, y, *column);
    for (const StackRef* foundation : {&foundation1, &foundation2, &foundation3, &foundation4})
        if ((*foundation)->IsPointInside(x, y))
            return MouseDownFoundation(x, y, *foundation);
    if (stock->IsPointInside(x, y))
        return MouseDownStock(x, y, stock);
    MouseDownTurnedCards(x, y);
}

void KlondikeGameClass::MouseDownTurnedCards(int x, int y)
{
    if (wastepile->IsPointInside(x, y))
        MouseDownWastepile(x, y, wastepile);
}

void KlondikeGameClass::MouseDownTableau(int x, int y, const StackRef& stack)
{
    PatienceRules::SelectFromKlondikeColumn(x, y, stack);
}

void KlondikeGameClass::MouseDownFoundation(int, int, const StackRef& stack)
{
    PatienceRules::SelectTopCard(stack);
}

void KlondikeGameClass::MouseDownWastepile(int, int, const StackRef& stack)
{
    PatienceRules::SelectTopCard(stack);
}

// --- Release ---------------------------------------------------------------------------

bool KlondikeGameClass::MouseUpTableau(int, int, const StackRef& stack)
{
    return PatienceRules::KlondikeDropOnColumn(*this, stack, Foundations());
}

bool KlondikeGameClass::MouseUpFoundation(int, int, const StackRef& stack)
{
    return PatienceRules::KlondikeDropOnFoundation(*this, stack, Foundations());
}

// --- Stacks and layout --------------------------------------------------------------------------

void KlondikeGameClass::SetDataAfterRestore()
{
    PatienceRules::ShowStockCount(stock);
}

// The shared checks run first. The first rule that fails sets the error text through Refuse and
// returns false.
bool KlondikeGameClass::CheckPosition(const StackPiles& piles, QString* error)
{
    if (!PatienceGameClass::CheckPosition(piles, error))
        return false;
    for (const StackRef* column : Columns())
        if (!PatienceRules::IsBuiltDownInAlternatingColour(PileOf(piles, *column)))
            return Refuse(error, QStringLiteral("a column is not built down in alternating colour"));
    if (!AllFaces(PileOf(piles, stock), 2))
        return Refuse(error, QStringLiteral("a card of the stock is face up"));
    if (!AllFaces(PileOf(piles, wastepile), 1))
        return Refuse(error, QStringLiteral("a turned card is face down"));

    // The stock and the turned cards hold the cards the deal put in the
    // stock, less those played from there: never more.
    int dealtToStock = 52;
    // Seven columns of 1..7 cards give 52 − 28 = 24, the most the stock and the turned cards may
    // hold together.
    const int columns = int(Columns().size());
    for (int number = 1; number <= columns; ++number)
        dealtToStock -= CardsDealt(number);
    std::size_t inStock = 0;
    const PatienceRules::Foundations foundations = Foundations();
    // Every stack that is neither a foundation nor a column is counted; among the thirteen stacks
    // that is the stock and the wastepile.
    for (const StackRef& stack : StacksInIdOrder())
        if (!PatienceRules::IsFoundation(stack.get(), foundations) && !IsColumn(stack.get()))
            inStock += PileOf(piles, stack).size();
    if (inStock > std::size_t(dealtToStock))
        return Refuse(error, QStringLiteral("the stock and the turned cards hold more cards than the deal left there"));
    return true;
}

// TopCardPiles reads this, so an override changes which pile's top card automatic play and
// double-clicks offer.
const StackRef& KlondikeGameClass::TurnedPile() const
{
    return wastepile;
}

std::vector<StackRef*> KlondikeGameClass::Columns()
{
    return {&tableau1, &tableau2, &tableau3, &tableau4, &tableau5, &tableau6, &tableau7};
}

// FaceDownDealt derives from this, so column 7 holds 6 face-down cards under one face-up card.
int KlondikeGameClass::CardsDealt(int column) const
{
    return column;
}

int KlondikeGameClass::FaceDownDealt(int column) const
{
    return CardsDealt(column) - 1;
}

int KlondikeGameClass::ColumnPlaceholder() const
{
    return 13;
}

void KlondikeGameClass::CreateOwnStacks(TableClass& table)
{
    stock = table.CreateStack(17);
    stock->mHelpText = QString::fromLatin1(StockHelp());
    wastepile = table.CreateStack(14);
    wastepile->mHelpText = QString::fromLatin1(PatienceRules::kWasteHelp);
}

// The order must match creation order and KlondikeLayout's order.
std::vector<StackRef> KlondikeGameClass::StacksInIdOrder() const
{
    return {foundation1, foundation2, foundation3, foundation4, tableau1, tableau2, tableau3,
            tableau4,    tableau5,    tableau6,    tableau7,    stock,    wastepile};
}

std::vector<const StackRef*> KlondikeGameClass::TopCardPiles() const
{
    return {&tableau1, &tableau2, &tableau3, &tableau4, &tableau5, &tableau6, &tableau7, &TurnedPile()};
}

// Worked example: tableWidth 800 and cw 71 give x0 = int((800 − 497) / 2.0) = 151. The foundations
// then sit at x 151, 222, 293 and 364 on y 5, and the stock at 151 + 6·71 = 577. With wasteColumn
// 5 the waste sits at 506.
std::vector<QPoint> KlondikeGameClass::KlondikeLayout(int tableWidth, int cw, int ch, double wasteColumn)
{
    const int x0 = PatienceRules::LeftEdge(tableWidth, cw, 7);
    std::vector<QPoint> at;
    for (int k = 1; k <= 4; ++k)
        at.emplace_back(x0 + (k - 1) * cw, 5);
    const int columnsTop = PatienceRules::TableauTop(ch);
    for (int k = 1; k <= 7; ++k)
        at.emplace_back(x0 + (k - 1) * cw, columnsTop);
    at.emplace_back(x0 + 6 * cw, 5);                                 // stock
    at.emplace_back(PatienceRules::ToInt(x0 + wasteColumn * cw), 5); // waste
    return at;
}

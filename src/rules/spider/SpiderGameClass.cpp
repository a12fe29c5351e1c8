#include "rules/spider/SpiderGameClass.h"

#include "cards/CardClass.h"
#include "cards/DeckClass.h"
#include "cards/DragStackClass.h"
#include "cards/StackClass.h"
#include "engine/EngineGlobals.h"
#include "engine/PlayWindowInterface.h"
#include "engine/TableClass.h"

#include <algorithm>
#include <vector>

namespace {

// Placeholder kinds of the Spider stacks.
constexpr int kBlankOutline = 0;
constexpr int kXOutline = 14;
constexpr int kNoOutline = TableClass::kNoPlaceholder;

// The fan of a column, as fractions of the card height.
constexpr double kColumnFaceUpStep = 0.26;
constexpr double kColumnFaceDownStep = 0.07;

// Cards dealt onto each column: six onto the first four, five onto the rest;
// the rest of the cards played goes to the stock.
constexpr int kColumns = 10;
constexpr int kPlayedCards = 104;
int DealCount(int column)
{
    return column <= 4 ? 6 : 5;
}

// The one conversion of a layout value to whole pixels: towards zero.
int ToPixels(double v)
{
    return static_cast<int>(v);
}

} // namespace

const QString& SpiderGameClass::StockHelpText()
{
    static const QString text = QStringLiteral("Stock: Deals 1 card to the end of each tableau column.");
    return text;
}

const QString& SpiderGameClass::EmptyColumnMessage()
{
    static const QString text =
        QStringLiteral("Empty tableau spaces must be filled before cards can be dealt from the stock.");
    return text;
}

StackRef SpiderGameClass::Tableau(int number) const
{
    // clang-format off
    switch (number) {
    case 1: return tableau1;
    case 2: return tableau2;
    case 3: return tableau3;
    case 4: return tableau4;
    case 5: return tableau5;
    case 6: return tableau6;
    case 7: return tableau7;
    case 8: return tableau8;
    case 9: return tableau9;
    case 10: return tableau10;
    default: return StackRef();
    }
    // clang-format on
}

bool SpiderGameClass::IsColumn(const StackRef& stack) const
{
    if (!stack)
        return false;
    for (int k = 1; k <= kColumns; ++k)
        if (Tableau(k) == stack)
            return true;
    return false;
}

// =============================================================================
// Stacks and layout
// =============================================================================

void SpiderGameClass::Initialize()
{
    TableClass* table = Globals::gTable;
    table->InitializeStacks();

    StackRef* columns[kColumns] = {&tableau1, &tableau2, &tableau3, &tableau4, &tableau5,
                                   &tableau6, &tableau7, &tableau8, &tableau9, &tableau10};
    const QString tableauHelp = TableauHelpText();
    for (StackRef* column : columns) {
        *column = table->CreateStack(kBlankOutline);
        (*column)->mFaceUpDisplaceY = kColumnFaceUpStep;
        (*column)->mFaceDownDisplaceY = kColumnFaceDownStep;
        (*column)->mHelpText = tableauHelp;
        (*column)->mAutoFlip = true;
    }

    stock = table->CreateStack(kNoOutline);
    stock->mHelpText = StockHelpText();

    wastepile = table->CreateStack(kXOutline);
    wastepile->mHelpText = WasteHelpText();

    CreateVariantStacks();
    SetStackPositions();
}

void SpiderGameClass::SetStackPositions()
{
    const TableClass* table = Globals::gTable;
    if (!table || !tableau1)
        return;
    const int cw = table->GetCardWidth();
    const int ch = table->GetCardHeight();
    const int w = table->width();

    // Eleven and a half card widths: the ten columns edge to edge, half a
    // card of space, the stock with the waste under it; centred, but never
    // closer than 5 pixels to the left edge.
    int left = ToPixels((w - 11.5 * cw) / 2.0);
    if (left < 5)
        left = 5;
    for (int k = 1; k <= kColumns; ++k) {
        const StackRef column = Tableau(k);
        column->mPosX = left + (k - 1) * cw;
        column->mPosY = 5;
    }
    stock->mPosX = ToPixels(left + 10.5 * cw);
    stock->mPosY = 5;
    wastepile->mPosX = ToPixels(left + 10.5 * cw);
    wastepile->mPosY = ToPixels(5 + 1.5 * ch);

    PlaceVariantStacks();
}

// =============================================================================
// Deal, win, and what Spider leaves out
// =============================================================================

void SpiderGameClass::InitialDeal()
{
    TableClass* table = Globals::gTable;
    DeckClass* deck = table->mDeck.get();

    for (int k = 1; k <= kColumns; ++k) {
        Tableau(k)->mBottomCard.reset();
        Tableau(k)->mTopCard.reset();
    }
    stock->mBottomCard.reset();
    stock->mTopCard.reset();
    wastepile->mBottomCard.reset();
    wastepile->mTopCard.reset();

    SetAsideUnplayedCards();

    // Column by column, the first card drawn lowest; only the last card of
    // each column face up.
    for (int k = 1; k <= kColumns; ++k) {
        const StackRef column = Tableau(k);
        const int count = DealCount(k);
        for (int i = 0; i < count; ++i) {
            const CardRef card = deck->DrawCard();
            if (!card)
                break;
            column->AddCard(card);
            if (i == count - 1)
                card->mFace = 1;
        }
    }

    // Everything left goes to the stock face down; the last card drawn is
    // the first a row deals.
    for (CardRef card = deck->DrawCard(); card; card = deck->DrawCard())
        stock->AddCard(card);

    ShowStockCount();
    CorrectStartingScore();
}

void SpiderGameClass::AddCardsInOrder(const StackRef& stack, const std::vector<CardRef>& cards)
{
    if (!stack || cards.empty())
        return;
    for (std::size_t i = 0; i < cards.size(); ++i)
        cards[i]->mNextCard = i + 1 < cards.size() ? cards[i + 1] : CardRef();
    stack->AddCard(cards.front());
}

std::vector<CardRef> SpiderGameClass::DrawCardsOfSuits(DeckClass& deck, int lastSuit, int copies)
{
    std::vector<CardRef> drawn;
    const int top = deck.mTopCardIndex;
    if (top < 0 || top >= int(deck.mDeck.size()) || lastSuit < 1 || copies < 1)
        return drawn;

    // Each card of those suits in the order the takes of its rank and suit
    // find it: nearest the top first.
    std::vector<std::vector<int>> found(std::size_t(lastSuit) * 13);
    for (int i = top; i >= 0; --i) {
        const CardClass* card = deck.mDeck[std::size_t(i)].get();
        if (card->mSuit >= 1 && card->mSuit <= lastSuit && card->mRank >= 1 && card->mRank <= 13)
            found[std::size_t((card->mSuit - 1) * 13 + card->mRank - 1)].push_back(i);
    }
    std::vector<bool> taken(std::size_t(top) + 1, false);
    for (const std::vector<int>& indices : found) {
        const std::size_t n = std::min(indices.size(), std::size_t(copies));
        for (std::size_t k = 0; k < n; ++k) {
            drawn.push_back(deck.mDeck[std::size_t(indices[k])]);
            taken[std::size_t(indices[k])] = true;
        }
    }

    // The cards left keep their order at the bottom; the drawn ones lie above
    // them, the first drawn highest, as drawing one by one leaves them.
    std::vector<CardRef> undrawn;
    undrawn.reserve(std::size_t(top) + 1);
    for (int i = 0; i <= top; ++i)
        if (!taken[std::size_t(i)])
            undrawn.push_back(std::move(deck.mDeck[std::size_t(i)]));
    std::size_t at = 0;
    for (CardRef& card : undrawn)
        deck.mDeck[at++] = std::move(card);
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
        deck.mDeck[at++] = *it;
    deck.mTopCardIndex = top - int(drawn.size());
    return drawn;
}

void SpiderGameClass::CheckForWin()
{
    // A won game has been counted and announced already.
    if (mWon)
        return;
    if (!stock->IsEmpty())
        return;
    for (int k = 1; k <= kColumns; ++k)
        if (!Tableau(k)->IsEmpty())
            return;
    mWon = true;
    Globals::gTable->ShowWin();
}

void SpiderGameClass::AutoPlay()
{
    // Starting the clock of a won game would run it again after the win.
    if (mWon)
        return;
    Start();
}

bool SpiderGameClass::CheckCardForAutoPlay(const CardRef&)
{
    return false;
}

void SpiderGameClass::MouseDoubleClick(int, int) {}

void SpiderGameClass::SetDataAfterRestore()
{
    ShowStockCount();
}

bool SpiderGameClass::CheckPosition(const StackPiles& piles, QString* error)
{
    // The stock: what the deal left there (the played cards less the
    // columns' deal), less whole rows of ten, face down.
    const std::vector<UndoCardClass>& stocked = PileOf(piles, stock);
    int dealtToStock = kPlayedCards;
    for (int k = 1; k <= kColumns; ++k)
        dealtToStock -= DealCount(k);
    if (stocked.size() > std::size_t(dealtToStock) || (std::size_t(dealtToStock) - stocked.size()) % kColumns != 0)
        return Refuse(error, QStringLiteral("the stock holds other than the deal's cards less whole rows"));
    if (!AllFaces(stocked, 2))
        return Refuse(error, QStringLiteral("a card of the stock is face up"));
    const int rowsDealt = (dealtToStock - int(stocked.size())) / kColumns;

    for (int k = 1; k <= kColumns; ++k) {
        const std::vector<UndoCardClass>& pile = PileOf(piles, Tableau(k));
        if (!IsColumnWithFaceDownBelow(pile, DealCount(k) - 1))
            return Refuse(error, QStringLiteral("a column has face-down cards the deal cannot have left there"));
        // A face-up card lies on a face-up card one rank higher unless a
        // row dealt it there: a drop always builds down, and a run is lifted
        // only whole.
        int unbuilt = 0;
        for (std::size_t i = 1; i < pile.size(); ++i)
            if (pile[i - 1].mFace == 1 && pile[i].mRank + 1 != pile[i - 1].mRank)
                ++unbuilt;
        if (unbuilt > rowsDealt)
            return Refuse(error, QStringLiteral("a column holds more cards off a built run than the rows dealt"));
    }

    // The waste: runs of thirteen, each King, Queen, ... Ace of one suit
    // from the bottom up, as discards lay them.
    const std::vector<UndoCardClass>& waste = PileOf(piles, wastepile);
    bool runs = waste.size() % 13 == 0;
    for (std::size_t i = 0; runs && i < waste.size(); ++i) {
        const UndoCardClass& card = waste[i];
        const UndoCardClass& king = waste[i - i % 13];
        runs = card.mFace == 1 && card.mRank == 13 - int(i % 13) && card.mSuit == king.mSuit;
    }
    if (!runs)
        return Refuse(error, QStringLiteral("the waste holds cards that are no complete run of one suit"));

    // The suits the variant does not play lie on its stacks, made after the
    // waste, and nowhere else.
    const int lastSuitSetAside = LastSuitSetAside();
    for (std::size_t id = 0; id < piles.size(); ++id) {
        const bool offTable = int(id) > wastepile->mStackID;
        for (const UndoCardClass& card : piles[id]) {
            if ((card.mSuit <= lastSuitSetAside) != offTable)
                return Refuse(error, QStringLiteral("a card set aside is in play, or a card in play is set aside"));
            if (offTable && card.mFace != 2)
                return Refuse(error, QStringLiteral("a card set aside is face up"));
        }
    }
    return true;
}

bool SpiderGameClass::IsFinishedPosition(const StackPiles& piles)
{
    if (!PileOf(piles, stock).empty())
        return false;
    for (int k = 1; k <= kColumns; ++k)
        if (!PileOf(piles, Tableau(k)).empty())
            return false;
    return true;
}

void SpiderGameClass::ShowStockCount() const
{
    if (Globals::gPlayWindow && stock)
        Globals::gPlayWindow->SetStockText(QString::number(stock->GetNumCards(3)));
}

// =============================================================================
// Press: pick up a run, turn a card, deal a row
// =============================================================================

void SpiderGameClass::MouseDown(int x, int y)
{
    for (int k = 1; k <= kColumns; ++k) {
        const StackRef column = Tableau(k);
        if (column->IsPointInside(x, y)) {
            MouseDownTableau(x, y, column);
            return;
        }
    }
    if (stock->IsPointInside(x, y))
        MouseDownStock(x, y, stock);
}

void SpiderGameClass::MouseDownTableau(int x, int y, const StackRef& stack)
{
    if (!stack)
        return;
    const CardRef card = stack->GetCardFromPoint(x, y);
    if (!card)
        return;

    if (card->mFace == 1) {
        // A run: every card on it one rank lower and of its suit.
        bool descending = true;
        bool sameSuit = true;
        for (const CardClass* current = card.get(); current->mNextCard; current = current->mNextCard.get()) {
            const CardClass* next = current->mNextCard.get();
            if (descending)
                descending = current->IsKingHigherThan(next);
            if (sameSuit)
                sameSuit = current->IsSameSuitAs(next);
        }
        if (descending && sameSuit)
            Globals::gTable->SelectCard(card);
        return;
    }

    if (card->mFace == 2 && card == stack->mTopCard) {
        card->mFace = 1;
        // Shown at once rather than at the release.
        stack->Draw();
        Globals::gTable->FlipBuffer();
    }
}

void SpiderGameClass::MouseDownStock(int, int, const StackRef& stack)
{
    if (!stack || stack->IsEmpty())
        return;

    TableClass* table = Globals::gTable;
    for (int k = 1; k <= kColumns; ++k) {
        if (Tableau(k)->IsEmpty()) {
            table->ShowMessage(EmptyColumnMessage(), QString());
            return;
        }
    }

    UndoSave();
    // The slides of a row may outlive neither the table nor this game.
    const TableClass::StillShowing still(table, this);
    for (int k = 1; k <= kColumns; ++k) {
        const StackRef column = Tableau(k);
        const CardRef dealt = stack->mTopCard;
        const CardRef top = column->mTopCard;
        if (top && top->IsSameSuitAs(dealt) && top->IsKingHigherThan(dealt))
            mScore->AddCard();
        table->MoveCardToStackAnimated(dealt, column, 1);
        if (!still.SameGame())
            return;
    }
    mMoves->AddMove();
    table->FlipBuffer();
    ShowStockCount();
}

// =============================================================================
// Release: drops on columns and discards to the waste
// =============================================================================

void SpiderGameClass::MouseUp(int x, int y)
{
    std::vector<StackRef> candidates;
    Globals::gTable->GetStacksOverlappedByDragStack(candidates);
    while (!candidates.empty()) {
        const StackRef stack = candidates.back();
        candidates.pop_back();
        bool accepted = false;
        if (IsColumn(stack))
            accepted = MouseUpTableau(x, y, stack);
        else if (stack == wastepile)
            accepted = MouseUpWastepile(x, y, stack);
        if (accepted)
            return;
    }
}

bool SpiderGameClass::MouseUpTableau(int, int, const StackRef& target)
{
    TableClass* table = Globals::gTable;
    if (!target || !table->mDragStack || target == table->mDragStack->mStackFrom)
        return false;

    const CardRef top = target->mTopCard;
    const CardRef bottom = table->mDragStack->mBottomCard;
    const bool targetWasEmpty = target->IsEmpty();
    if (!targetWasEmpty && !top->IsKingHigherThan(bottom))
        return false;

    UndoSave();
    const StackRef source = table->mDragStack->mStackFrom;
    const int faceBefore = source && source->mTopCard ? source->mTopCard->mFace : -1;
    table->MoveSelectedCardTo(target);
    mMoves->AddMove();

    // A same-suit link made on the target...
    if (!targetWasEmpty && bottom->IsSameSuitAs(top))
        mScore->AddCard();
    // ... and one broken at the source (a card turned up by this move had no
    // link to lose).
    if (source && !source->IsEmpty()) {
        const CardRef left = source->mTopCard;
        if (left->IsSameSuitAs(bottom) && left->IsKingHigherThan(bottom) && faceBefore == 1)
            mScore->SubtractCard();
    }
    return true;
}

bool SpiderGameClass::MouseUpWastepile(int, int, const StackRef& waste)
{
    TableClass* table = Globals::gTable;
    if (!waste || !table->mDragStack)
        return false;
    const DragStackRef run = table->mDragStack;
    if (run->GetNumCards(3) != 13)
        return false;

    // King, queen, ... ace from the bottom up, all of the bottom card's suit.
    const CardClass* first = run->mBottomCard.get();
    bool ok = true;
    const CardClass* card = first;
    for (int rank = 13; rank >= 1; --rank) {
        if (card && card->mRank == rank && card->IsSameSuitAs(first))
            card = card->mNextCard.get();
        else
            ok = false;
    }
    if (!ok)
        return false;

    UndoSave();
    table->MoveSelectedCardTo(waste);
    mMoves->AddMove();
    CheckForWin();
    return true;
}

#include "rules/klondike_freecell/Klondike3Class.h"

#include "cards/CardClass.h"
#include "cards/DeckClass.h"
#include "cards/StackClass.h"
#include "engine/EngineGlobals.h"
#include "engine/TableClass.h"

const char* const Klondike3Class::kStockHelp = "Stock: Deals 3 cards to the waste pile. Redeals allowed.";

void Klondike3Class::Constructor()
{
    mName = QStringLiteral("Klondike Deal 3");
    GameClass::Constructor();
}

// --- Deal ----------------------------------------------------------------------------

void Klondike3Class::InitialDeal()
{
    TableClass* table = Globals::gTable;
    if (!table || !table->mDeck)
        return;
    // The fan is left as Initialize made it: empty.
    for (const StackRef& stack : StacksInIdOrder())
        if (stack != fan)
            PatienceRules::EmptyStack(stack);

    DeckClass& deck = *table->mDeck;
    const StackRef columns[] = {tableau1, tableau2, tableau3, tableau4, tableau5, tableau6, tableau7};
    for (int k = 1; k <= 7; ++k) {
        const StackRef& column = columns[k - 1];
        CardRef last;
        for (int i = 0; i < k; ++i) {
            last = deck.DrawCard();
            column->AddCard(last);
        }
        if (last)
            last->mFace = 1;
    }
    while (CardRef card = deck.DrawCard())
        stock->AddCard(card);
    PatienceRules::ShowStockCount(stock);
}

// --- Press ---------------------------------------------------------------------------

void Klondike3Class::MouseDown(int x, int y)
{
    for (const StackRef* column : {&tableau1, &tableau2, &tableau3, &tableau4, &tableau5, &tableau6, &tableau7})
        if ((*column)->IsPointInside(x, y))
            return MouseDownTableau(x, y, *column);
    for (const StackRef* foundation : {&foundation1, &foundation2, &foundation3, &foundation4})
        if ((*foundation)->IsPointInside(x, y))
            return MouseDownFoundation(x, y, *foundation);
    if (stock->IsPointInside(x, y))
        return MouseDownStock(x, y, stock);
    // The fan covers the waste: while it holds cards the waste takes no press.
    if (!fan->IsEmpty()) {
        if (fan->IsPointInside(x, y))
            MouseDownFan(x, y, fan);
        return;
    }
    if (wastepile->IsPointInside(x, y))
        MouseDownWastepile(x, y, wastepile);
}

void Klondike3Class::MouseDownTableau(int x, int y, const StackRef& stack)
{
    PatienceRules::SelectFromKlondikeColumn(x, y, stack);
}

void Klondike3Class::MouseDownFoundation(int, int, const StackRef& stack)
{
    PatienceRules::SelectTopCard(stack);
}

void Klondike3Class::MouseDownWastepile(int, int, const StackRef& stack)
{
    PatienceRules::SelectTopCard(stack);
}

void Klondike3Class::MouseDownFan(int x, int y, const StackRef& stack)
{
    if (!stack || !Globals::gTable)
        return;
    // Only the top card: a lower card shows just its left edge.
    const CardRef card = stack->GetCardFromPoint(x, y);
    if (card && !card->mNextCard)
        Globals::gTable->SelectCard(card);
}

void Klondike3Class::LayFanOnWaste()
{
    if (fan->IsEmpty())
        return;
    const CardRef bottom = fan->mBottomCard;
    fan->RemoveCard(bottom);
    wastepile->AddCard(bottom);
}

void Klondike3Class::MouseDownStock(int, int, const StackRef& stack)
{
    TableClass* table = Globals::gTable;
    if (!table || !stack)
        return;
    if (!stack->IsEmpty()) {
        // A draw: the last draw goes onto the waste, up to three new cards
        // fill the fan, the last one turned on top.
        UndoSave();
        fan->Erase();
        wastepile->Erase();
        LayFanOnWaste();
        wastepile->Draw();
        for (int i = 0; i < 3; ++i) {
            // A copy: the stock's own top-card link changes during the move.
            const CardRef card = stack->mTopCard;
            if (card)
                table->MoveCardToStackAnimated(card, fan, 1);
        }
        mMoves->AddMove();
    } else if (!wastepile->IsEmpty() || !fan->IsEmpty()) {
        // A redeal of every turned card, also when only the fan holds any
        // (the fan's lower cards would otherwise stay out of reach): an undo
        // level, no move.
        UndoSave();
        fan->Erase();
        LayFanOnWaste();
        table->RedealStackToStack(wastepile, stack, 2);
    }
    table->FlipBuffer();
    PatienceRules::ShowStockCount(stack);
}

// --- Release ---------------------------------------------------------------------------

void Klondike3Class::MouseUp(int x, int y)
{
    TableClass* table = Globals::gTable;
    if (!table)
        return;
    std::vector<StackRef> candidates;
    table->GetStacksOverlappedByDragStack(candidates);
    while (!candidates.empty()) {
        const StackRef target = candidates.back();
        candidates.pop_back();
        const StackClass* s = target.get();
        bool accepted = false;
        if (PatienceRules::IsOneOf(s, {&tableau1, &tableau2, &tableau3, &tableau4, &tableau5, &tableau6, &tableau7}))
            accepted = MouseUpTableau(x, y, target);
        else if (PatienceRules::IsFoundation(s, Foundations()))
            accepted = MouseUpFoundation(x, y, target);
        if (accepted)
            return;
    }
}

bool Klondike3Class::MouseUpTableau(int, int, const StackRef& stack)
{
    return PatienceRules::KlondikeDropOnColumn(*this, stack, Foundations());
}

bool Klondike3Class::MouseUpFoundation(int, int, const StackRef& stack)
{
    return PatienceRules::KlondikeDropOnFoundation(*this, stack, Foundations());
}

// --- Automatic play ------------------------------------------------------------------------

const StackRef& Klondike3Class::TurnedPile() const
{
    return fan->IsEmpty() ? wastepile : fan;
}

void Klondike3Class::AutoPlay()
{
    if (mWon)
        return;
    UndoSave();
    bool movedAny = false;
    for (;;) {
        bool moved = false;
        for (const StackRef* pile : {&tableau1, &tableau2, &tableau3, &tableau4, &tableau5, &tableau6, &tableau7}) {
            if (CheckCardForAutoPlay((*pile)->mTopCard)) {
                moved = true;
                break;
            }
        }
        if (!moved)
            moved = CheckCardForAutoPlay(TurnedPile()->mTopCard);
        if (!moved)
            break;
        movedAny = true;
    }
    if (!movedAny)
        UndoCancel();
    Start();
    CheckForWin();
}

bool Klondike3Class::CheckCardForAutoPlay(const CardRef& cardIn)
{
    // A copy: callers pass a pile's own top-card link, which the move changes.
    const CardRef card = cardIn;
    const StackRef foundation = PatienceRules::AutoPlayFoundation(card, Foundations());
    if (!foundation)
        return false;
    if (card->GetStack() == fan.get() && fan->GetNumCards(3) == 1) {
        // The fan's last card leaves: show the waste it covered again.
        fan->RemoveCard(card);
        wastepile->Erase();
        wastepile->Draw();
    }
    PatienceRules::PlayToFoundation(*this, card, foundation);
    return true;
}

void Klondike3Class::MouseDoubleClick(int x, int y)
{
    if (mWon)
        return;
    UndoSave();
    bool moved = false;
    bool found = false;
    for (const StackRef* pile : {&tableau1, &tableau2, &tableau3, &tableau4, &tableau5, &tableau6, &tableau7}) {
        if ((*pile)->IsPointInside(x, y)) {
            moved = CheckCardForAutoPlay((*pile)->mTopCard);
            found = true;
            break;
        }
    }
    if (!found && TurnedPile()->IsPointInside(x, y))
        moved = CheckCardForAutoPlay(TurnedPile()->mTopCard);
    if (!moved)
        UndoCancel();
    CheckForWin();
}

// --- Win ----------------------------------------------------------------------------------------

void Klondike3Class::CheckForWin()
{
    if (mWon)
        return;
    for (const StackRef* s : {&stock, &fan, &wastepile, &tableau1, &tableau2, &tableau3, &tableau4, &tableau5,
                              &tableau6, &tableau7})
        if (!(*s)->IsEmpty())
            return;
    mWon = true;
    if (Globals::gTable)
        Globals::gTable->ShowWin();
}

// --- Stacks and layout --------------------------------------------------------------------------

void Klondike3Class::Initialize()
{
    TableClass* table = Globals::gTable;
    if (!table)
        return;
    table->InitializeStacks();
    for (StackRef* f : {&foundation1, &foundation2, &foundation3, &foundation4}) {
        *f = table->CreateStack(1);
        (*f)->mHelpText = QString::fromLatin1(PatienceRules::kFoundationHelp);
        (*f)->mFullNumCards = 13;
    }
    for (StackRef* t : {&tableau1, &tableau2, &tableau3, &tableau4, &tableau5, &tableau6, &tableau7}) {
        *t = table->CreateStack(13);
        (*t)->mFaceUpDisplaceY = 0.26;
        (*t)->mFaceDownDisplaceY = 0.07;
        (*t)->mHelpText = QString::fromLatin1(PatienceRules::kTableauHelp);
        (*t)->mAutoFlip = true;
    }
    stock = table->CreateStack(17);
    stock->mHelpText = QString::fromLatin1(kStockHelp);
    wastepile = table->CreateStack(14);
    wastepile->mHelpText = QString::fromLatin1(PatienceRules::kWasteHelp);
    fan = table->CreateStack(18);
    fan->mFaceUpDisplaceX = 0.2;
    fan->mHelpText = QString::fromLatin1(PatienceRules::kWasteHelp);
    SetStackPositions();
}

std::vector<QPoint> Klondike3Class::Layout(int tableWidth, int cw, int ch)
{
    const int x0 = PatienceRules::LeftEdge(tableWidth, cw, 7);
    std::vector<QPoint> at;
    for (int k = 1; k <= 4; ++k)
        at.emplace_back(x0 + (k - 1) * cw, 5);
    const int columnsTop = PatienceRules::TableauTop(ch);
    for (int k = 1; k <= 7; ++k)
        at.emplace_back(x0 + (k - 1) * cw, columnsTop);
    const int turned = PatienceRules::ToInt(x0 + 4.5 * cw);
    at.emplace_back(x0 + 6 * cw, 5);  // stock
    at.emplace_back(turned, 5);       // waste
    at.emplace_back(turned, 5);       // fan, over the waste
    return at;
}

void Klondike3Class::SetStackPositions()
{
    TableClass* table = Globals::gTable;
    if (!table)
        return;
    const std::vector<QPoint> at = Layout(table->width(), table->GetCardWidth(), table->GetCardHeight());
    const std::vector<StackRef> stacks = StacksInIdOrder();
    for (std::size_t i = 0; i < stacks.size() && i < at.size(); ++i) {
        if (!stacks[i])
            continue;
        stacks[i]->mPosX = at[i].x();
        stacks[i]->mPosY = at[i].y();
    }
}

void Klondike3Class::SetDataAfterRestore()
{
    PatienceRules::ShowStockCount(stock);
}

// --- Helpers ----------------------------------------------------------------------------------------

PatienceRules::Foundations Klondike3Class::Foundations() const
{
    return {foundation1, foundation2, foundation3, foundation4};
}

std::vector<StackRef> Klondike3Class::StacksInIdOrder() const
{
    return {foundation1, foundation2, foundation3, foundation4, tableau1, tableau2, tableau3,
            tableau4,    tableau5,    tableau6,    tableau7,    stock,    wastepile, fan};
}

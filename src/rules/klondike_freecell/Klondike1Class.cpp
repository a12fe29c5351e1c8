#include "rules/klondike_freecell/Klondike1Class.h"

#include "cards/CardClass.h"
#include "cards/DeckClass.h"
#include "cards/StackClass.h"
#include "engine/EngineGlobals.h"
#include "engine/TableClass.h"

const char* const Klondike1Class::kStockHelp = "Stock: Deals 1 card to the waste pile. Redeals allowed.";

void Klondike1Class::Constructor()
{
    mName = QStringLiteral("Klondike Deal 1");
    GameClass::Constructor();
}

// --- Deal ----------------------------------------------------------------------------

void Klondike1Class::InitialDeal()
{
    TableClass* table = Globals::gTable;
    if (!table || !table->mDeck)
        return;
    for (const StackRef& stack : StacksInIdOrder())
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

void Klondike1Class::MouseDown(int x, int y)
{
    for (const StackRef* column : {&tableau1, &tableau2, &tableau3, &tableau4, &tableau5, &tableau6, &tableau7})
        if ((*column)->IsPointInside(x, y))
            return MouseDownTableau(x, y, *column);
    for (const StackRef* foundation : {&foundation1, &foundation2, &foundation3, &foundation4})
        if ((*foundation)->IsPointInside(x, y))
            return MouseDownFoundation(x, y, *foundation);
    if (stock->IsPointInside(x, y))
        return MouseDownStock(x, y, stock);
    if (wastepile->IsPointInside(x, y))
        return MouseDownWastepile(x, y, wastepile);
}

void Klondike1Class::MouseDownTableau(int x, int y, const StackRef& stack)
{
    PatienceRules::SelectFromKlondikeColumn(x, y, stack);
}

void Klondike1Class::MouseDownFoundation(int, int, const StackRef& stack)
{
    PatienceRules::SelectTopCard(stack);
}

void Klondike1Class::MouseDownStock(int, int, const StackRef& stack)
{
    TableClass* table = Globals::gTable;
    if (!table || !stack)
        return;
    if (!stack->IsEmpty()) {
        UndoSave();
        // A copy: the stock's own top-card link changes during the move.
        const CardRef card = stack->mTopCard;
        table->MoveCardToStackAnimated(card, wastepile, 1);
        mMoves->AddMove();
    } else if (!wastepile->IsEmpty()) {
        // A redeal: an undo level, but no move.
        UndoSave();
        table->RedealStackToStack(wastepile, stack, 2);
    }
    table->FlipBuffer();
    PatienceRules::ShowStockCount(stack);
}

void Klondike1Class::MouseDownWastepile(int, int, const StackRef& stack)
{
    PatienceRules::SelectTopCard(stack);
}

// --- Release ---------------------------------------------------------------------------

void Klondike1Class::MouseUp(int x, int y)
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

bool Klondike1Class::MouseUpTableau(int, int, const StackRef& stack)
{
    return PatienceRules::KlondikeDropOnColumn(*this, stack, Foundations());
}

bool Klondike1Class::MouseUpFoundation(int, int, const StackRef& stack)
{
    return PatienceRules::KlondikeDropOnFoundation(*this, stack, Foundations());
}

// --- Automatic play ------------------------------------------------------------------------

void Klondike1Class::AutoPlay()
{
    // A won game has been counted and announced; its clock stays stopped.
    if (mWon)
        return;
    UndoSave();
    bool movedAny = false;
    for (;;) {
        bool moved = false;
        for (const StackRef* pile :
             {&tableau1, &tableau2, &tableau3, &tableau4, &tableau5, &tableau6, &tableau7, &wastepile}) {
            if (CheckCardForAutoPlay((*pile)->mTopCard)) {
                moved = true;
                break;
            }
        }
        if (!moved)
            break;
        movedAny = true;
    }
    if (!movedAny)
        UndoCancel();
    Start();
    CheckForWin();
}

bool Klondike1Class::CheckCardForAutoPlay(const CardRef& cardIn)
{
    // A copy: callers pass a pile's own top-card link, which the move changes.
    const CardRef card = cardIn;
    const StackRef foundation = PatienceRules::AutoPlayFoundation(card, Foundations());
    if (!foundation)
        return false;
    PatienceRules::PlayToFoundation(*this, card, foundation);
    return true;
}

void Klondike1Class::MouseDoubleClick(int x, int y)
{
    if (mWon)
        return;
    UndoSave();
    bool moved = false;
    for (const StackRef* pile :
         {&tableau1, &tableau2, &tableau3, &tableau4, &tableau5, &tableau6, &tableau7, &wastepile}) {
        if ((*pile)->IsPointInside(x, y)) {
            moved = CheckCardForAutoPlay((*pile)->mTopCard);
            break;
        }
    }
    if (!moved)
        UndoCancel();
    CheckForWin();
}

// --- Win ----------------------------------------------------------------------------------------

void Klondike1Class::CheckForWin()
{
    // Once won, the win is not reported again.
    if (mWon)
        return;
    for (const StackRef* s : {&stock, &wastepile, &tableau1, &tableau2, &tableau3, &tableau4, &tableau5,
                              &tableau6, &tableau7})
        if (!(*s)->IsEmpty())
            return;
    mWon = true;
    if (Globals::gTable)
        Globals::gTable->ShowWin();
}

// --- Stacks and layout --------------------------------------------------------------------------

void Klondike1Class::Initialize()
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
    SetStackPositions();
}

std::vector<QPoint> Klondike1Class::Layout(int tableWidth, int cw, int ch)
{
    const int x0 = PatienceRules::LeftEdge(tableWidth, cw, 7);
    std::vector<QPoint> at;
    for (int k = 1; k <= 4; ++k)
        at.emplace_back(x0 + (k - 1) * cw, 5);
    const int columnsTop = PatienceRules::TableauTop(ch);
    for (int k = 1; k <= 7; ++k)
        at.emplace_back(x0 + (k - 1) * cw, columnsTop);
    at.emplace_back(x0 + 6 * cw, 5);  // stock
    at.emplace_back(x0 + 5 * cw, 5);  // waste
    return at;
}

void Klondike1Class::SetStackPositions()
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

void Klondike1Class::SetDataAfterRestore()
{
    PatienceRules::ShowStockCount(stock);
}

// --- Helpers ----------------------------------------------------------------------------------------

PatienceRules::Foundations Klondike1Class::Foundations() const
{
    return {foundation1, foundation2, foundation3, foundation4};
}

std::vector<StackRef> Klondike1Class::StacksInIdOrder() const
{
    return {foundation1, foundation2, foundation3, foundation4, tableau1, tableau2, tableau3,
            tableau4,    tableau5,    tableau6,    tableau7,    stock,    wastepile};
}

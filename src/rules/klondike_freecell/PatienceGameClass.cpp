/*
 * Game flow shared by the patience games: stack creation and placement, the release that tries
 * each overlapped stack, automatic play, the double-click to the foundations, the win test and the
 * checks of saved positions. Derived games supply the columns, deal counts, own stacks, layout and
 * top-card piles through pure virtuals. Stack IDs follow creation order in Initialize. Once
 * CheckForWin sets mWon, AutoPlay, MouseDoubleClick and CheckForWin do nothing.
 */
#include "rules/klondike_freecell/PatienceGameClass.h"

#include "cards/StackClass.h"
#include "engine/EngineGlobals.h"
#include "engine/TableClass.h"
#include "platform/Termination.h"

// --- Release ---------------------------------------------------------------------------

void PatienceGameClass::MouseUp(int x, int y)
{
    TableClass* table = Globals::gTable;
    if (!table)
        return;
    std::vector<StackRef> candidates;
    table->GetStacksOverlappedByDragStack(candidates);
    // Candidates are taken from the back of the list. The first handler that accepts ends the
    // release; if none accepts, nothing moves here.
    while (!candidates.empty()) {
        const StackRef target = candidates.back();
        candidates.pop_back();
        if (MouseUpStack(x, y, target))
            return;
    }
}

bool PatienceGameClass::MouseUpStack(int x, int y, const StackRef& stack)
{
    const StackClass* s = stack.get();
    // A stack that is both a column and a foundation would be treated as a column, since columns
    // are tested first. Any other stack refuses the drop.
    if (IsColumn(s))
        return MouseUpTableau(x, y, stack);
    if (PatienceRules::IsFoundation(s, Foundations()))
        return MouseUpFoundation(x, y, stack);
    return false;
}

// --- Automatic play ------------------------------------------------------------------------

void PatienceGameClass::AutoPlay()
{
    // A won game has been counted and announced; its clock stays stopped.
    if (mWon)
        return;
    // One undo level covers all the moves, and it is cancelled below when nothing moved.
    UndoSave();
    bool movedAny = false;
    // A termination request stops the play between two moves: every move
    // made is whole, and the quit saves the position they reached.
    while (!Platform::TerminationRequested()) {
        bool moved = false;
        // Each pass plays at most one card, then rescans from the first pile. That way a card
        // uncovered by a move, or a foundation that has grown, is seen on the next pass. The loop
        // ends after a full scan moves nothing.
        for (const StackRef* pile : TopCardPiles()) {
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

bool PatienceGameClass::CheckCardForAutoPlay(const CardRef& cardIn)
{
    // A copy: callers pass a pile's own top-card link, which the move changes.
    const CardRef card = cardIn;
    // A null foundation means the card is covered, face down or fits nowhere. Then nothing moves
    // and BeforeAutoPlayMove is not called.
    const StackRef foundation = PatienceRules::AutoPlayFoundation(card, Foundations());
    if (!foundation)
        return false;
    BeforeAutoPlayMove(card);
    PatienceRules::PlayToFoundation(*this, card, foundation);
    return true;
}

void PatienceGameClass::MouseDoubleClick(int x, int y)
{
    if (mWon)
        return;
    UndoSave();
    bool moved = false;
    // Only the first top-card pile under the point is tried, even when its card fits nowhere.
    for (const StackRef* pile : TopCardPiles()) {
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

void PatienceGameClass::CheckForWin()
{
    // Once won, the win is not reported again.
    if (mWon)
        return;
    const PatienceRules::Foundations foundations = Foundations();
    // Any non-foundation stack that still holds a card ends the test without a win.
    for (const StackRef& s : StacksInIdOrder())
        if (!PatienceRules::IsFoundation(s.get(), foundations) && !s->IsEmpty())
            return;
    mWon = true;
    if (Globals::gTable)
        Globals::gTable->ShowWin();
}

// --- Saved positions ----------------------------------------------------------------------------

bool PatienceGameClass::CheckPosition(const StackPiles& piles, QString* error)
{
    // Piles are found by stack through PileOf, so a count mismatch is refused before any pile is
    // looked up.
    if (piles.size() != StacksInIdOrder().size())
        return Refuse(error, QStringLiteral("the position has another number of stacks than the game"));
    for (const StackRef& foundation : Foundations())
        if (!PatienceRules::IsFoundationPile(PileOf(piles, foundation)))
            return Refuse(error, QStringLiteral("a foundation is not built up in suit from the ace"));
    // `number` counts the columns from 1, as CardsDealt and FaceDownDealt expect.
    int number = 0;
    for (const StackRef* column : Columns()) {
        ++number;
        const std::vector<UndoCardClass>& pile = PileOf(piles, *column);
        if (!IsColumnWithFaceDownBelow(pile, FaceDownDealt(number)))
            return Refuse(error, QStringLiteral("a column has face-down cards the deal cannot have left there"));
        // Past its deal a column grows only by building down: the cards
        // added lie on the top card left of the deal (or fill the emptied
        // column), in one run with it.
        const std::size_t dealt = std::size_t(CardsDealt(number));
        // Worked example for column 3, which is dealt 3 cards. A 5-card pile whose top run is 3
        // cards leaves 2 < 3 below the run, which is accepted. With a run of only 2, it leaves 3 ≥
        // 3 below the run, which is refused.
        if (pile.size() > dealt && pile.size() - PatienceRules::BuiltRunLength(pile) >= dealt)
            return Refuse(error, QStringLiteral("a column holds more cards than its deal and the run built on it"));
    }
    return true;
}

// Same test as CheckForWin, but on saved piles instead of the live stacks.
bool PatienceGameClass::IsFinishedPosition(const StackPiles& piles)
{
    const PatienceRules::Foundations foundations = Foundations();
    for (const StackRef& stack : StacksInIdOrder())
        if (!PatienceRules::IsFoundation(stack.get(), foundations) && !PileOf(piles, stack).empty())
            return false;
    return true;
}

// --- Stacks and layout --------------------------------------------------------------------------

void PatienceGameClass::Initialize()
{
    TableClass* table = Globals::gTable;
    if (!table)
        return;
    // Creation order sets the IDs, so the stacks must be made in this order: foundations 0..3,
    // then the columns, then CreateOwnStacks' stacks.
    table->InitializeStacks();
    for (StackRef* f : {&foundation1, &foundation2, &foundation3, &foundation4}) {
        *f = table->CreateStack(1);
        (*f)->mHelpText = QString::fromLatin1(PatienceRules::kFoundationHelp);
        (*f)->mFullNumCards = 13;
    }
    const int placeholder = ColumnPlaceholder();
    // Columns fan downward, with a larger step for face-up cards than for face-down ones.
    for (StackRef* t : Columns()) {
        *t = table->CreateStack(placeholder);
        (*t)->mFaceUpDisplaceY = 0.26;
        (*t)->mFaceDownDisplaceY = 0.07;
        (*t)->mHelpText = QString::fromLatin1(PatienceRules::kTableauHelp);
        (*t)->mAutoFlip = true;
    }
    CreateOwnStacks(*table);
    // Placement needs every stack made, so it runs last.
    SetStackPositions();
}

void PatienceGameClass::SetStackPositions()
{
    TableClass* table = Globals::gTable;
    if (!table)
        return;
    const std::vector<QPoint> at = StackPositions(table->width(), table->GetCardWidth(), table->GetCardHeight());
    const std::vector<StackRef> stacks = StacksInIdOrder();
    // Points and stacks are paired by index. Surplus entries on either side are ignored, and a
    // null stack keeps its position.
    for (std::size_t i = 0; i < stacks.size() && i < at.size(); ++i) {
        if (!stacks[i])
            continue;
        stacks[i]->mPosX = at[i].x();
        stacks[i]->mPosY = at[i].y();
    }
}

// --- Helpers ----------------------------------------------------------------------------------------

PatienceRules::Foundations PatienceGameClass::Foundations() const
{
    return {foundation1, foundation2, foundation3, foundation4};
}

// Compares addresses, so only this game's own column stacks count.
bool PatienceGameClass::IsColumn(const StackClass* stack)
{
    if (!stack)
        return false;
    for (const StackRef* column : Columns())
        if (column->get() == stack)
            return true;
    return false;
}

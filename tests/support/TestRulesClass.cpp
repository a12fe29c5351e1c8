/*
 * Implements the test rules on top of GameClass. Initialize makes the stacks on Globals::gTable
 * and keeps them in mPiles, and SetStackPositions lays them out. InitialDeal splits the deck among
 * them. The mouse handlers and AutoPlay move or turn cards, saving an undo level before each
 * change and testing for a win after a move. StackAt, the handlers and CheckForWin all work from
 * mPiles, so Initialize must run before any of them.
 */
#include "support/TestRulesClass.h"

#include "cards/CardClass.h"
#include "cards/DeckClass.h"
#include "cards/DragStackClass.h"
#include "cards/StackClass.h"
#include "engine/EngineGlobals.h"
#include "engine/TableClass.h"

TestRulesClass::TestRulesClass(const QString& name, const TestRulesOptions& options)
    : mOptions(options), mGameName(name)
{}

TestRulesOptions& TestRulesClass::Defaults()
{
    // A function-local static: one set of options shared by every object, so a change made by one
    // test stays until something resets it.
    static TestRulesOptions options;
    return options;
}

void TestRulesClass::Constructor()
{
    mName = mGameName;
    GameClass::Constructor();
}

void TestRulesClass::Initialize()
{
    mCalls << QStringLiteral("Initialize");
    TableClass* table = Globals::gTable;
    table->InitializeStacks();
    // Without this clear, a second Initialize would keep the stacks of the first and place and
    // deal to them too.
    mPiles.clear();
    for (int i = 0; i < mOptions.stackCount; ++i) {
        StackRef stack = table->CreateStack(mOptions.placeholderKind);
        // With -1 every stack fans; with 2 only stacks 0 and 1 do.
        if (mOptions.fannedStacks < 0 || i < mOptions.fannedStacks) {
            stack->mFaceUpDisplaceY = 0.26;
            stack->mFaceDownDisplaceY = 0.07;
        }
        stack->mAutoFlip = true;
        stack->mHelpText = QStringLiteral("Pile %1").arg(i);
        mPiles.push_back(stack);
    }
    SetStackPositions();
}

void TestRulesClass::SetStackPositions()
{
    TableClass* table = Globals::gTable;
    const int cw = table->GetCardWidth();
    const int ch = table->GetCardHeight();
    // Example: 5 piles with rowStacks 3 and cards 71x96 put pile 2 at x = 10 + 2 * 81 = 172, and
    // piles 3 and 4 at the right edge with y = 10 and y = 116.
    const int row = mOptions.rowStacks < 0 ? int(mPiles.size()) : mOptions.rowStacks;
    for (int i = 0; i < int(mPiles.size()); ++i) {
        if (i < row) {
            mPiles[std::size_t(i)]->mPosX = 10 + i * (cw + 10);
            mPiles[std::size_t(i)]->mPosY = 10;
        } else {
            mPiles[std::size_t(i)]->mPosX = table->width() - cw - 10;
            mPiles[std::size_t(i)]->mPosY = 10 + (i - row) * (ch + 10);
        }
    }
}

void TestRulesClass::InitialDeal()
{
    mCalls << QStringLiteral("InitialDeal");
    DeckClass* deck = Globals::gTable->mDeck.get();
    const int total = int(deck->mDeck.size());
    const int stacks = int(mPiles.size());
    std::vector<int> counts(std::size_t(stacks), 0);
    int dealt = 0;
    // Every stack but the last takes its wanted count, clipped to what is left and never below 0.
    // With 52 cards, 3 stacks and no dealCounts this gives 3, 3 and 46. With dealCounts {50, 10}
    // it gives 50, 2 and 0.
    for (int i = 0; i + 1 < stacks; ++i) {
        const int wanted = i < int(mOptions.dealCounts.size()) ? mOptions.dealCounts[std::size_t(i)] : 3;
        counts[std::size_t(i)] = std::max(0, std::min(wanted, total - dealt));
        dealt += counts[std::size_t(i)];
    }
    counts[std::size_t(stacks - 1)] = total - dealt;
    for (int i = 0; i < stacks; ++i) {
        const StackRef& stack = mPiles[std::size_t(i)];
        for (int k = 0; k < counts[std::size_t(i)]; ++k) {
            CardRef card = deck->DrawCard();
            // A null draw ends the deal onto this stack only; the next stacks each try again.
            if (!card)
                break;
            // The last faceUpOnTop cards of each stack get face 1 (up) and the rest get 2 (down).
            // With 4 cards and faceUpOnTop 1, only k = 3 is up.
            card->mFace = k >= counts[std::size_t(i)] - mOptions.faceUpOnTop ? 1 : 2;
            stack->AddCard(card);
        }
    }
}

StackRef TestRulesClass::StackAt(int x, int y) const
{
    StackRef found;
    // There is no break, so when stacks overlap the one made last wins.
    for (const StackRef& stack : mPiles)
        if (stack->IsPointInside(x, y))
            found = stack;
    return found;
}

void TestRulesClass::MouseDown(int x, int y)
{
    mCalls << QStringLiteral("MouseDown %1,%2").arg(x).arg(y);
    const StackRef stack = StackAt(x, y);
    if (!stack)
        return;
    const CardRef card = stack->GetCardFromPoint(x, y);
    if (!card)
        return;
    // A face-down card turns up only when it is the top card. Other face-down cards are neither
    // turned nor selected.
    if (card->mFace == 2) {
        if (card == stack->mTopCard) {
            UndoSave();
            card->mFace = 1;
            mMoves->AddMove();
            stack->Draw();
            Globals::gTable->FlipBuffer();
        }
        return;
    }
    Globals::gTable->SelectCard(card);
}

void TestRulesClass::MouseUp(int x, int y)
{
    mCalls << QStringLiteral("MouseUp %1,%2").arg(x).arg(y);
    TableClass* table = Globals::gTable;
    // A release with nothing dragged does nothing and saves no undo level.
    if (!table->mDragStack)
        return;
    std::vector<StackRef> stacks;
    table->GetStacksOverlappedByDragStack(stacks);
    const StackRef from = table->mDragStack->mStackFrom;
    // Candidates are tried from the end of the list. When the run's own stack is the only one
    // overlapped, nothing moves and no undo level is saved.
    while (!stacks.empty()) {
        const StackRef target = stacks.back();
        stacks.pop_back();
        if (target == from)
            continue;
        UndoSave();
        table->MoveSelectedCardTo(target);
        mMoves->AddMove();
        mScore->AddCard();
        CheckForWin();
        return;
    }
}

void TestRulesClass::MouseDoubleClick(int x, int y)
{
    mCalls << QStringLiteral("MouseDoubleClick %1,%2").arg(x).arg(y);
}

void TestRulesClass::AutoPlay()
{
    mCalls << QStringLiteral("AutoPlay");
    Start();
    TableClass* table = Globals::gTable;
    UndoSave();
    // front() needs at least one stack.
    const StackRef& first = mPiles.front();
    // The size check keeps stack 0 from being moved onto itself when it is the only stack.
    if (first->mTopCard && first->mTopCard->mFace == 1 && mPiles.size() > 1) {
        table->MoveCardToStackAnimated(first->mTopCard, mPiles.back(), 1);
        table->FlipBuffer();
        mMoves->AddMove();
    } else {
        // Drops the level saved above, since nothing changed.
        UndoCancel();
    }
    CheckForWin();
}

void TestRulesClass::CheckForWin()
{
    if (!mOptions.winWhenAllOnLastStack)
        return;
    // The last stack is left out. With a single stack the loop is empty, so every call reports a
    // win.
    for (std::size_t i = 0; i + 1 < mPiles.size(); ++i)
        if (!mPiles[i]->IsEmpty())
            return;
    // Counted on every call that finds a win, including repeated calls after the game is already
    // won.
    ++mWinReports;
    mWon = true;
    Globals::gTable->ShowWin();
}

void TestRulesClass::SetDataAfterRestore()
{
    mCalls << QStringLiteral("SetDataAfterRestore");
}

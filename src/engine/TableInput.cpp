// The table's mouse input: the press, drag and release of a click cycle,
// double and contextual clicks, click lock, the help text of the stack
// under the pointer, and the drag of a lifted run onto another stack.

#include "engine/TableClass.h"

#include "cards/CardClass.h"
#include "cards/DragStackClass.h"
#include "cards/StackClass.h"
#include "engine/GameClass.h"
#include "engine/PlayWindowInterface.h"
#include "platform/Mouse.h"
#include "platform/Ticks.h"
#include "store/GlobalPrefsClass.h"
#include "store/StoreGlobals.h"

#include <QMouseEvent>

#include <algorithm>
#include <cstdlib>

// =============================================================================
// Mouse input and click lock
// =============================================================================

void TableClass::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // A release that never came (a sheet took it): the button that opened
    // the cycle is pressed again, or is no longer held.
    if (mMouseClickCycleInProgress
        && (event->button() == Qt::MouseButton(mCycleButton) || !(event->buttons() & Qt::MouseButton(mCycleButton))))
        CloseLostClickCycle();
    const bool contextual = event->button() == Qt::RightButton;
    if (Event_MouseDown(p.x(), p.y(), contextual))
        mCycleButton = int(event->button());
    event->accept();
}

void TableClass::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (mMouseClickCycleInProgress && (event->buttons() & Qt::MouseButton(mCycleButton)))
        Event_MouseDrag(p.x(), p.y());
    else if (event->buttons() == Qt::NoButton)
        Event_MouseMove(p.x(), p.y());
    event->accept();
}

void TableClass::mouseReleaseEvent(QMouseEvent* event)
{
    if (!mMouseClickCycleInProgress || event->button() != Qt::MouseButton(mCycleButton))
        return;
    const QPoint p = event->position().toPoint();
    Event_MouseUp(p.x(), p.y(), false);
    event->accept();
}

void TableClass::leaveEvent(QEvent* event)
{
    Event_MouseExit();
    BufferedCanvasClass::leaveEvent(event);
}

bool TableClass::Event_MouseDown(int x, int y, bool contextual)
{
    if (mMouseClickCycleInProgress)
        return false;
    if (contextual) {
        MouseRightClick(x, y);
        return false;
    }
    mMouseClickCycleInProgress = true;
    const StillShowing still(this);
    MouseDown(x, y);
    if (!still.Alive())
        return false;
    mLastMouseDownX = x;
    mLastMouseDownY = y;
    mLastMouseDragX = x;
    mLastMouseDragY = y;
    return true;
}

void TableClass::Event_MouseDrag(int x, int y)
{
    if (x == mLastMouseDragX && y == mLastMouseDragY)
        return;
    MouseDrag(x, y);
    mLastMouseDragX = x;
    mLastMouseDragY = y;
}

void TableClass::Event_MouseUp(int x, int y, bool contextual)
{
    const StillShowing still(this);
    MouseUp(x, y);
    if (!still.Alive() || !mMouseClickCycleInProgress)
        return;
    mMouseClickCycleInProgress = false;
    if (contextual) {
        MouseDoubleClick(x, y);
    } else {
        const qint64 now = Platform::Ticks();
        if (mHadFirstClick && now - mLastClickTicks <= Platform::DoubleClickTicks() && std::abs(x - mLastMouseUpX) <= 5
            && std::abs(y - mLastMouseUpY) <= 5)
            MouseDoubleClick(x, y);
    }
    if (!still.Alive())
        return;
    mLastClickTicks = Platform::Ticks();
    mLastMouseUpX = x;
    mLastMouseUpY = y;
    mHadFirstClick = true;
}

void TableClass::Event_MouseMove(int x, int y)
{
    MouseMove(x, y);
}

void TableClass::Event_MouseExit()
{
    MouseExit();
}

bool TableClass::GameIsWon() const
{
    return mCurrentGame && mCurrentGame->mWon;
}

bool TableClass::AlwaysAutoPlay() const
{
    return Globals::gPrefs && Globals::gPrefs->GetAlwaysAutoPlay();
}

bool TableClass::UseClickLock()
{
    const bool on = Globals::gPrefs && Globals::gPrefs->GetUseClickLock();
    if (mClickLockWasOn && !on)
        ReturnHeldRun();
    mClickLockWasOn = on;
    return on;
}

void TableClass::ClickLockPreferenceChanged()
{
    UseClickLock();
}

bool TableClass::CheckForClickLockCycle() const
{
    return Globals::gPrefs && Globals::gPrefs->GetUseClickLock() && mClickLockFirstMouseUp;
}

void TableClass::ReturnHeldRun()
{
    // Only a run that click lock holds between its two clicks; a run
    // dragged with the button down belongs to its click cycle.
    if (!mMouseClickCycleInProgress && mDragStack) {
        mDragStack->ReturnToStack();
        DestroyDragStack();
        mSelectedCard.reset();
        Draw(true);
    }
    if (!mMouseClickCycleInProgress)
        mSelectedCard.reset();
    mClickLockFirstMouseDown = false;
    mClickLockFirstMouseUp = false;
}

void TableClass::CloseLostClickCycle()
{
    mMouseClickCycleInProgress = false;
    if (mDragStack) {
        mDragStack->ReturnToStack();
        DestroyDragStack();
        Draw(true);
    }
    mSelectedCard.reset();
    mClickLockFirstMouseDown = false;
    mClickLockFirstMouseUp = false;
}

void TableClass::MouseDown(int x, int y)
{
    if (!mCurrentGame || mCurrentGame->mWon)
        return;
    mCurrentGame->Start();
    if (UseClickLock()) {
        if (mClickLockFirstMouseDown)
            return;
        mClickLockFirstMouseDown = true;
    }
    const StillShowing still(this);
    mCurrentGame->MouseDown(x, y);
    if (still.Alive())
        CheckForStackHelpText(x, y);
}

void TableClass::MouseDrag(int x, int y)
{
    if (!mCurrentGame || mCurrentGame->mWon)
        return;
    if (!mDragStack && mSelectedCard) {
        CreateDragStack(mSelectedCard);
        if (PlayWindow())
            PlayWindow()->SetStackText(QString());
    }
    if (mDragStack) {
        mDragStack->SetPositionFromGrabPosition(x, y);
        mDragStack->Draw();
        FlipBuffer();
    }
}

void TableClass::MouseUp(int x, int y)
{
    if (!mCurrentGame || mCurrentGame->mWon)
        return;
    if (UseClickLock()) {
        if (!mClickLockFirstMouseUp) {
            if (mSelectedCard) {
                mClickLockFirstMouseUp = true;
            } else {
                mClickLockFirstMouseDown = false;
                mClickLockFirstMouseUp = false;
            }
            return;
        }
        mClickLockFirstMouseDown = false;
        mClickLockFirstMouseUp = false;
    }
    const StillShowing still(this);
    mCurrentGame->MouseUp(x, y);
    if (!still.Alive())
        return;
    if (mDragStack) {
        mDragStack->ReturnToStack();
        DestroyDragStack();
    }
    mSelectedCard.reset();
    Draw(true);
    // Automatic play never runs on a won game: the win has been counted and
    // announced, and automatic play would start its clock again.
    if (AlwaysAutoPlay() && mCurrentGame && !mCurrentGame->mWon) {
        mCurrentGame->AutoPlay();
        if (!still.Alive())
            return;
    }
    CheckForStackHelpText(x, y);
}

void TableClass::MouseDoubleClick(int x, int y)
{
    if (!mCurrentGame || mCurrentGame->mWon)
        return;
    // A contextual click opens no click cycle, so no press has started the
    // game: a card it plays must count as play (clock, question on closing,
    // statistics), as one played by dragging does.
    mCurrentGame->Start();
    const StillShowing still(this);
    mCurrentGame->MouseDoubleClick(x, y);
    if (!still.Alive())
        return;
    CheckForStackHelpText(x, y);
    if (UseClickLock()) {
        mClickLockFirstMouseDown = false;
        mClickLockFirstMouseUp = false;
        mSelectedCard.reset();
    }
}

void TableClass::MouseRightClick(int x, int y)
{
    MouseDoubleClick(x, y);
}

void TableClass::MouseMove(int x, int y)
{
    if (!mCurrentGame || mCurrentGame->mWon)
        return;
    if (UseClickLock()) {
        MouseDrag(x, y);
        if (!mDragStack)
            CheckForStackHelpText(x, y);
    } else {
        CheckForStackHelpText(x, y);
    }
}

void TableClass::MouseExit()
{
    if (UseClickLock() && mDragStack) {
        mDragStack->ReturnToStack();
        DestroyDragStack();
        mSelectedCard.reset();
        Draw(true);
        mClickLockFirstMouseDown = false;
        mClickLockFirstMouseUp = false;
    }
    // The pointer is over no stack now, in either mode: a help text left
    // behind would describe a pile the player is not pointing at (and, after
    // the next deal, perhaps a pile of another game).
    if (PlayWindow())
        PlayWindow()->SetStackText(QString());
}

void TableClass::ShowStackHelpUnderPointer()
{
    // A lifted run shows no help (it went when the run was lifted), and a won
    // game keeps the line its last move left.
    if (!PlayWindow() || mDragStack || mMouseClickCycleInProgress || mClickLockFirstMouseUp || GameIsWon())
        return;
    const std::optional<QPoint> at = mCurrentGame ? Platform::PointerOn(this) : std::nullopt;
    if (at)
        CheckForStackHelpText(at->x(), at->y());
    else
        PlayWindow()->SetStackText(QString());
}

void TableClass::CheckForStackHelpText(int x, int y)
{
    QString text;
    for (const StackRef& stack : mStacks)
        if (stack && stack->IsPointInside(x, y))
            text = stack->mHelpText;
    if (PlayWindow())
        PlayWindow()->SetStackText(text);
}

// =============================================================================
// Drag and drop
// =============================================================================

void TableClass::SelectCard(CardRef card)
{
    mSelectedCard = card;
}

void TableClass::CreateDragStack(CardRef card)
{
    if (!card)
        return;
    if (StackClass* from = card->GetStack())
        from->Erase();
    mDragStack = std::make_shared<DragStackClass>();
    mDragStack->SetPlaceholder(Placeholder(kNoPlaceholder));
    mDragStack->mStackID = -1;
    mDragStack->mGrabPosX = mLastMouseDownX - card->mPosX;
    mDragStack->mGrabPosY = mLastMouseDownY - card->mPosY;
    mDragStack->AddCard(card);
    Draw(false);
    mDragStack->CreateBuffer();
    mDragStack->SetBuffer();
}

void TableClass::DestroyDragStack()
{
    // Reset first: while the drag stack puts its background back, the table
    // no longer has it.
    DragStackRef dying = std::move(mDragStack);
    mDragStack.reset();
    dying.reset();
}

void TableClass::GetStacksOverlappedByDragStack(std::vector<StackRef>& stacks) const
{
    if (!mDragStack || mDragStack->IsEmpty() || !mDragStack->mBottomCard)
        return;
    if (mStacks.empty())
        return;
    stacks.clear();
    const CardClass* grabbed = mDragStack->mBottomCard.get();
    const RectClass probe(grabbed->mPosX, grabbed->mPosY, grabbed->mWidth, grabbed->mHeight);
    std::vector<std::pair<qint64, StackRef>> found;
    for (const StackRef& stack : mStacks) {
        if (!stack)
            continue;
        if (const auto overlap = probe.GetRectOverlap(stack->GetRectangle()))
            found.emplace_back(qint64(overlap->mWidth) * overlap->mHeight, stack);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& entry : found)
        stacks.push_back(std::move(entry.second));
}

void TableClass::MoveSelectedCardTo(StackRef stack)
{
    if (!mDragStack || !stack)
        return;
    int x = 0;
    int y = 0;
    stack->GetNextTopCardPosition(x, y);
    AnimateDragStack(x, y);
    stack->AddCard(mDragStack->mBottomCard);
    if (const StackRef from = mDragStack->mStackFrom) {
        from->AutoFlip();
        from->Draw();
    }
    FlipBuffer();
    DestroyDragStack();
}

void TableClass::MoveStackToStackAnimated(CardRef card, StackRef stack)
{
    if (!card || !stack)
        return;
    const int x = card->mPosX;
    const int y = card->mPosY;
    SelectCard(card);
    CreateDragStack(mSelectedCard);
    if (!mDragStack)
        return;
    mDragStack->SetPosition(x, y);
    MoveSelectedCardTo(stack);
    stack->Draw();
}

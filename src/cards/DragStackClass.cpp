/*
 * Runs the stack of cards being dragged. It lays the run out at a fixed fan and keeps a save-under
 * picture of the buffer area the run covers. Draw puts the old area back, makes a larger picture
 * when the run no longer fits, copies the new area, draws the cards and records where the copy
 * came from. The destructor puts the area back once more, and ReturnToStack slides the run back to
 * its original stack through the table.
 */
#include "cards/DragStackClass.h"

#include "cards/BufferedCanvasClass.h"
#include "cards/CardClass.h"
#include "cards/CardTableInterface.h"
#include "cards/CardsGlobals.h"

#include <cmath>

DragStackClass::~DragStackClass()
{
    Destructor();
}

void DragStackClass::Destructor()
{
    // mReleased lets the restore happen once, whether Destructor is called directly or from the
    // destructor.
    if (mReleased)
        return;
    mReleased = true;
    RestoreBuffer();
}

void DragStackClass::AddCard(const CardRef& cardIn)
{
    const CardRef card = cardIn; // the argument may be a link that moves
    if (!card)
        return;
    mFaceUpDisplaceX = 0.0;
    mFaceUpDisplaceY = kDragFanY;
    // The source stack is read before StackClass::AddCard relinks the card to this stack.
    mStackFrom = card->GetStackRef();
    StackClass::AddCard(card);
    // The stack's own layout fits the run to the table; a dragged run hangs
    // at its full fan. Lay it out that way now, so that its rectangle (and
    // the save-under picture made from it) is the one it is drawn with.
    SetPosition(mPosX, mPosY);
    // The save-under position matches the run's position, so a later restore paints where the run
    // was.
    mBufferPosX = mPosX;
    mBufferPosY = mPosY;
}

void DragStackClass::SetPosition(int x, int y)
{
    mPosX = x;
    mPosY = y;
    if (!mBottomCard)
        return;
    CardClass* c = mBottomCard.get();
    c->mPosX = x;
    c->mPosY = y;
    const int w = c->mWidth;
    const int h = c->mHeight;
    // Offsets are fractions of the card size, rounded. For example, 0.2 of a height of 96 is 19.2,
    // which rounds to 19 pixels.
    const int upX = int(std::lround(w * mFaceUpDisplaceX));
    const int upY = int(std::lround(h * mFaceUpDisplaceY));
    const int downX = int(std::lround(w * mFaceDownDisplaceX));
    const int downY = int(std::lround(h * mFaceDownDisplaceY));
    const std::weak_ptr<StackClass> self = weak_from_this();
    while (c->mNextCard) {
        CardClass* next = c->mNextCard.get();
        // The face of the card underneath decides whether the face-up or face-down offset places
        // the next card.
        if (c->mFace == 1) {
            next->mPosX = c->mPosX + upX;
            next->mPosY = c->mPosY + upY;
        } else {
            next->mPosX = c->mPosX + downX;
            next->mPosY = c->mPosY + downY;
        }
        c->mStack = self;
        c->mStackID = mStackID;
        c = next;
    }
}

void DragStackClass::SetPositionFromGrabPosition(int x, int y)
{
    // The grab position is the pointer's offset within the run, so the same point of the run stays
    // under the pointer.
    SetPosition(x - mGrabPosX, y - mGrabPosY);
}

void DragStackClass::CreateBuffer()
{
    const RectClass r = GetRectangle();
    // An empty rectangle leaves no save-under picture.
    if (r.mWidth <= 0 || r.mHeight <= 0) {
        mBuffer = QImage();
        return;
    }
    if (Globals::gDrawingSurface) {
        mBuffer = Globals::gDrawingSurface->CreateSaveUnderPicture(r.mWidth, r.mHeight);
        return;
    }
    // Without a surface, the picture is a transparent image of the rectangle's size.
    mBuffer = QImage(r.mWidth, r.mHeight, QImage::Format_ARGB32_Premultiplied);
    mBuffer.fill(Qt::transparent);
}

void DragStackClass::SetBuffer()
{
    if (Globals::gDrawingSurface)
        Globals::gDrawingSurface->CopyBufferToPicture(mBuffer, GetRectangle());
}

void DragStackClass::RestoreBuffer()
{
    if (Globals::gDrawingSurface && !mBuffer.isNull())
        Globals::gDrawingSurface->DrawPicture(mBuffer, mBufferPosX, mBufferPosY);
}

void DragStackClass::Draw()
{
    if (IsEmpty())
        return;
    // The old area is restored before the new copy is taken, so the copy holds the table and not
    // an earlier image of the run.
    RestoreBuffer();
    // The save-under picture must hold everything the run covers.
    const RectClass r = GetRectangle();
    const bool fits = Globals::gDrawingSurface
                          ? Globals::gDrawingSurface->SaveUnderFits(mBuffer, r.mWidth, r.mHeight)
                          : !mBuffer.isNull() && r.mWidth <= mBuffer.width() && r.mHeight <= mBuffer.height();
    if (!fits)
        CreateBuffer();
    // The copy is taken before the cards are drawn, so it holds what lies beneath them.
    SetBuffer();
    StackClass::Draw();
    mBufferPosX = mPosX;
    mBufferPosY = mPosY;
}

void DragStackClass::ReturnToStack()
{
    if (!mStackFrom || IsEmpty())
        return;
    int x = 0;
    int y = 0;
    // The target is the place where the next card would lie on the source stack.
    mStackFrom->GetNextTopCardPosition(x, y);
    if (Globals::gCardTable)
        Globals::gCardTable->AnimateDragStack(x, y);
    else
        SetPosition(x, y);
    // Adding the bottom card moves the whole chain that hangs on it.
    mStackFrom->AddCard(mBottomCard);
}

int DragStackClass::GetCenterPosX() const
{
    if (IsEmpty())
        return -1;
    // -1 stands for an empty drag stack.
    return mPosX + mBottomCard->mWidth / 2;
}

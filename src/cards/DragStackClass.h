#pragma once

#include "cards/StackClass.h"

#include <QImage>

// The run of cards the player drags: a stack with ID -1 that follows the
// pointer and either hands its cards to a target stack or slides them back
// to the stack they came from. It never redraws the table: before drawing
// itself it puts back what the table's buffer held under its previous
// position (mBuffer, the save-under picture) and saves what lies under the
// new one.
//
// The run hangs straight down: face-up cards 0.26 of the card height apart,
// not shrunk to fit the table. The save-under picture always covers the
// whole run as drawn, however long the run and however short the table, so
// a drag never leaves card pixels behind in the buffer.
//
// Release: Destructor() puts the last saved background back into the
// table's buffer; it runs once, when called or else when the object goes.
class DragStackClass : public StackClass
{
public:
    DragStackClass() = default;
    ~DragStackClass() override;

    // Sets the drag fan, remembers the card's stack in mStackFrom, takes the
    // card and the cards on it and lays the run out from (mPosX, mPosY).
    void AddCard(const CardRef& card) override;

    // Nothing when empty; otherwise puts the old background back, saves the
    // background under the run at its position, draws the run and
    // remembers the position.
    void Draw() override;

    // Moves the run so that its bottom card lies at (x, y); draws nothing.
    void SetPosition(int x, int y);
    // SetPosition(x - mGrabPosX, y - mGrabPosY): the pointer form.
    void SetPositionFromGrabPosition(int x, int y);

    // Saves the table's buffer under the run's rectangle into mBuffer.
    void SetBuffer();
    // Draws mBuffer back at (mBufferPosX, mBufferPosY).
    void RestoreBuffer();
    // The release step (see above).
    void Destructor();

    // Slides the run (the table's AnimateDragStack) to where mStackFrom
    // would put a card next and adds it there; the drag stack is empty
    // afterwards.
    void ReturnToStack();

    // -1 when empty, else mPosX plus half the bottom card's width (the
    // half pixel dropped).
    int GetCenterPosX() const;

    // A save-under picture the size of the run's rectangle, at the table
    // buffer's device pixel ratio.
    void CreateBuffer();

    StackRef mStackFrom;
    QImage mBuffer;
    int mBufferPosX = 0;
    int mBufferPosY = 0;
    int mGrabPosX = 0;
    int mGrabPosY = 0;

    static constexpr double kDragFanY = 0.26;

protected:
    bool LaysOutOnDraw() const override { return false; }

private:
    bool mReleased = false;
};

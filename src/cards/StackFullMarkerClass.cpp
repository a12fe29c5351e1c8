/*
 * Loads the stack-full marker's picture from the card catalogue by size code and draws it on the
 * shared drawing surface; Constructor and ChangeSize both load through SetPicture.
 */
#include "cards/StackFullMarkerClass.h"

#include "cards/BufferedCanvasClass.h"
#include "cards/CardPictures.h"
#include "cards/CardsGlobals.h"

void StackFullMarkerClass::Constructor(int size)
{
    mSize = size;
    SetPicture();
}

void StackFullMarkerClass::SetPicture()
{
    const QString suffix = CardPictures::SetSuffix(mSize);
    // An empty suffix returns before assignment, so mPicture keeps its previous picture, while
    // mSize has already taken the new code.
    if (suffix.isEmpty())
        return;
    mPicture = CardPictures::Picture(QStringLiteral("stackFullMarker") + suffix);
}

void StackFullMarkerClass::ChangeSize(int size)
{
    if (size == mSize)
        return;
    mSize = size;
    SetPicture();
}

void StackFullMarkerClass::Draw(int x, int y) const
{
    if (mPicture.isNull() || !Globals::gDrawingSurface)
        return;
    Globals::gDrawingSurface->DrawPicture(mPicture, x, y);
}

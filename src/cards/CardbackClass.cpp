/*
 * Builds a card back's resource name from a colour index and a size suffix, and loads that
 * picture. Constructor, ChangeSize and ChangeCardback all end in SetPicture, and the last two call
 * it only on a real change.
 */
#include "cards/CardbackClass.h"

#include "cards/CardPictures.h"

QString CardbackClass::ItemName(int back, int size)
{
    static const char* const colours[4] = {"red", "black", "green", "blue"};
    const QString suffix = CardPictures::SetSuffix(size);
    if (back < 0 || back > 3 || suffix.isEmpty())
        return QString();
    // Back 2 with size 1 gives "cardBack_green_60".
    return QStringLiteral("cardBack_") + QLatin1String(colours[back]) + suffix;
}

void CardbackClass::Constructor(int back, int size)
{
    mCardback = back;
    mSize = size;
    SetPicture();
}

void CardbackClass::SetPicture()
{
    const QString name = ItemName(mCardback, mSize);
    if (name.isEmpty())
        return;
    // A missing item yields a null picture, which replaces the previous one.
    mPicture = CardPictures::Picture(name);
}

void CardbackClass::ChangeSize(int size)
{
    if (size == mSize)
        return;
    mSize = size;
    SetPicture();
}

void CardbackClass::ChangeCardback(int back)
{
    if (back == mCardback)
        return;
    mCardback = back;
    SetPicture();
}

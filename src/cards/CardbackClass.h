#pragma once

#include <QImage>

// The back of the cards in the chosen colour and the current card size;
// one per table. Back numbers: 0 red, 1 black, 2 green, 3 blue.
class CardbackClass
{
public:
    CardbackClass(int back, int size) { Constructor(back, size); }
    virtual ~CardbackClass() = default;

    void Constructor(int back, int size);
    // Reload only when the code or number differs from the one held.
    void ChangeSize(int size);
    void ChangeCardback(int back);
    // Loads the picture again, as when the pictures' device pixel ratio
    // changed.
    void Reload() { SetPicture(); }

    // "cardBack_red_110" and so on; empty for a back or size out of range.
    static QString ItemName(int back, int size);

    QImage mPicture; // the catalogue's picture, null while missing
    int mCardback = 0;
    int mSize = 0;

protected:
    // Loads the back of mCardback and mSize; a back number or size code out
    // of range leaves the picture as it was.
    void SetPicture();
};

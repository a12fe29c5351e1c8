#pragma once

#include <QImage>

// The marker a full stack shows over its top card; one per table.
class StackFullMarkerClass
{
public:
    explicit StackFullMarkerClass(int size) { Constructor(size); }
    virtual ~StackFullMarkerClass() = default;

    void Constructor(int size);
    // Reloads only when the size code differs from mSize.
    void ChangeSize(int size);
    // Loads the picture again, as when the pictures' device pixel ratio
    // changed.
    void Reload() { SetPicture(); }
    // Draws the picture whole at (x, y); nothing without a picture.
    void Draw(int x, int y) const;

    QImage mPicture; // the catalogue's picture of mSize, null while missing
    int mSize = 0;

protected:
    // Loads stackFullMarker_110/_80/_60 for size code 3/2/1; any other code
    // leaves the picture as it was.
    void SetPicture();
};

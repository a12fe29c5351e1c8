#pragma once

#include <QColor>
#include <QImage>

// The picture an empty stack shows: a solid tint in the shape of an outline
// picture, the tint chosen to stand out against the table's background.
// The table keeps one placeholder per kind and the stacks of a kind share it.
//
// Kinds: 0 blank, 1..13 the ranks ace..king, 14 "X", 15 "O", 16 "R",
// 17 "Redeal"; 18 and any other kind have no picture (an empty stack of
// such a kind has no area and draws nothing).
class PlaceholderClass
{
public:
    PlaceholderClass(int kind, int size) { Constructor(kind, size); }
    virtual ~PlaceholderClass() = default;

    // Draws the picture whole at (x, y) into the table's buffer; nothing
    // without a picture.
    void Draw(int x, int y) const;

    // Rebuilds the picture for the size code and tints it again with the
    // last background colour given to SetContrast.
    void ChangeSize(int size);

    // Fills the picture with the tint for this table background colour (the
    // background-colour preference) and remembers the colour.
    void SetContrast(const QColor& background);
    // The same with the colour given last (none yet: the picture stays
    // untinted).
    void SetContrast();

    // Makes the placeholder of that kind and size code, not tinted yet.
    void Constructor(int kind, int size);

    // The tint for a background: hue kept (0 for a grey background);
    // value above 0.8 (a light table): saturation + 0.1, value - 0.1;
    // otherwise saturation - 0.15, value + 0.15; saturation stays 0 on a
    // grey table. Saturation and value are kept within 0..1.
    static QColor TintFor(const QColor& background);

    // The outline item of a kind and size code ("placeholderA_110"), empty
    // when the kind or size has none.
    static QString OutlineItemName(int kind, int size);

    // True for the kinds that have an outline picture (0..17).
    static bool KindHasOutline(int kind) { return kind >= 0 && kind <= 17; }

    QImage mPicture; // owned; null when the kind or size has no outline
    int mWidth = 0;
    int mHeight = 0;
    int mPlaceholder = 0;

protected:
    void SetPicture(int kind, int size);

private:
    QImage mShape; // the outline as coverage (Alpha8): what the tint fills
    QColor mContrastBackground;
};

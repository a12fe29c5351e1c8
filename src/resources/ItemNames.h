#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The names of the resource catalogue: every picture and text item, the file
// each is read from, and the mapping from card numbers (rank, suit, size
// code, back number, placeholder kind) to item names.
//
// Card numbers: rank 1 ace … 13 king; suit 1 clubs, 2 diamonds, 3 hearts,
// 4 spades; card size code 1 small (60), 2 medium (80), 3 large (110);
// back 0 red, 1 black, 2 green, 3 blue; placeholder kind 0 blank, 1–13 the
// ranks, 14 X, 15 O, 16 R, 17 redeal (18 and 19 have no picture).
// A mapping given numbers out of range answers an empty name, which names
// no item.
namespace Resources {

// One picture item: its name, the base name of its file in the resource
// folder (the file is the base name followed by ".png") and, for a masked
// item, the name of the plain item whose picture becomes its mask.
struct PictureItem
{
    QString name;
    QString fileBase;
    QString mask; // empty for a plain item
};

// The 251 picture items: the 23 interface pictures and masks, the 156 card
// faces, the 54 placeholders, the 12 card backs and the 3 stack-full markers
// with their 3 masks.
const std::vector<PictureItem>& PictureItems();

// The item of that name, or null when no picture item has that name.
const PictureItem* FindPictureItem(const QString& name);

// "card_AC.png" for "cardAC", "undo icon mask.png" for "undoiconmask";
// empty for a name that is no picture item.
QString PictureFileName(const QString& item);
// The file of the item's picture drawn at twice the pixels, for screens of
// a device pixel ratio above 1: "card_AC@2x.png", "undo icon mask@2x.png".
// Scale 1 gives PictureFileName(item); empty for a name that is no picture
// item or a scale other than 1 and 2.
QString PictureFileName(const QString& item, int scale);

// "A", "2" … "10", "J", "Q", "K" for ranks 1 to 13.
QString RankCode(int rank);
// "C", "D", "H", "S" for suits 1 to 4.
QString SuitLetter(int suit);

// The face of a card: `card10C` (rank 10, suit 1, size 3), `cardKH_80`,
// `cardAS_60`. The large faces alone carry no size suffix.
QString FaceItemName(int rank, int suit, int sizeCode);
// `cardBack_red_60` … `cardBack_blue_110`.
QString BackItemName(int back, int sizeCode);
// `placeholderBlank_60`, `placeholderA_110`, `placeholder10_80`,
// `placeholderRedeal_60`, …
QString PlaceholderItemName(int kind, int sizeCode);
// `stackFullMarker_60`, `_80`, `_110`.
QString StackFullMarkerItemName(int sizeCode);
// `cardMask_60`, `_80`, `_110`: their width and height are the card size.
QString CardMaskItemName(int sizeCode);

// The 38 text items (`HelpAlternatingColor` … `RulesSpiderTwoSuits`); each
// is read from the file of its name followed by ".txt".
const QStringList& TextItemNames();
bool IsTextItem(const QString& name);
// "HelpStock.txt" for "HelpStock"; empty for a name that is no text item.
QString TextFileName(const QString& item);

} // namespace Resources

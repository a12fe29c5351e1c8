#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CardbackClass;
class DeckClass;
class PlaceholderClass;
class StackFullMarkerClass;

// Where the card model takes its pictures from: card faces, card backs,
// placeholder outlines and the stack-full marker, by resource item name
// ("card10C", "cardKS_80", "cardBack_red_110", "placeholderBlank_60",
// "stackFullMarker_80"). Normally the resource catalogue, at the device
// pixel ratio of the table's buffer (PixelRatio()), so that the pictures are
// as sharp as the screen; tests and benchmarks install their own source so
// that they need no artwork (its pictures are drawn scaled to their logical
// size when their ratio is not the buffer's).
namespace CardPictures {

using Source = std::function<QImage(const QString& name)>;

// The picture of that item: a null image while it is missing.
QImage Picture(const QString& name);

// The device pixel ratio the pictures are taken at: the drawing surface's
// buffer ratio (Globals::gDrawingSurface), 1 without a surface.
qreal PixelRatio();

// An empty source restores the resource catalogue.
void SetSource(Source source);

// Takes every picture of a table's card model again, from the source and at
// PixelRatio(): the faces of the deck's cards, the card back, the stack-full
// marker and the placeholders, all of that card size code. What the table
// does when its buffer changes ratio (the window went to a screen of another
// density). Null objects are skipped.
void TakeAllAgain(DeckClass* deck, CardbackClass* cardback, StackFullMarkerClass* marker,
                  const std::vector<std::unique_ptr<PlaceholderClass>>& placeholders, int cardSize);

// The letters of the item names: rank 1 "A", 2..10 their number, 11 "J",
// 12 "Q", 13 "K"; suit 1 "C", 2 "D", 3 "H", 4 "S". Empty when out of range.
QString RankLetters(int rank);
QString SuitLetter(int suit);

// The name suffix of a card size code for card faces: 3 none, 2 "_80",
// 1 "_60"; and for backs, placeholders and markers: 3 "_110", 2 "_80",
// 1 "_60". Empty for any other code.
QString FaceSuffix(int size);
QString SetSuffix(int size);

} // namespace CardPictures

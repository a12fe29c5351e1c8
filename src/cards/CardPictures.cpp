/*
 * Turns card-model picture names into images and builds the rank, suit and size parts of those
 * names. Picture asks a replaceable source function on every call and falls back to the resource
 * catalogue at the drawing surface's pixel ratio. SetSource replaces that function, which is held
 * in a function-local static. TakeAllAgain hands a size code or ratio change to the deck, the card
 * back, the marker and the placeholders.
 */
#include "cards/CardPictures.h"

#include "cards/BufferedCanvasClass.h"
#include "cards/CardbackClass.h"
#include "cards/CardsGlobals.h"
#include "cards/DeckClass.h"
#include "cards/PlaceholderClass.h"
#include "cards/StackFullMarkerClass.h"

#include "resources/Resources.h"

namespace CardPictures {

namespace {
Source& CurrentSource()
{
    // The function-local static is constructed on first use, so SetSource works even when it is
    // called during other static initialisation.
    static Source source;
    return source;
}
} // namespace

QImage Picture(const QString& name)
{
    const Source& source = CurrentSource();
    // An empty std::function tests false, so a source reset to empty sends every request back to
    // the catalogue.
    if (source)
        return source(name);
    return Resources::Picture(name, PixelRatio());
}

qreal PixelRatio()
{
    return Globals::gDrawingSurface ? Globals::gDrawingSurface->BufferPixelRatio() : 1.0;
}

void SetSource(Source source)
{
    CurrentSource() = std::move(source);
}

void TakeAllAgain(DeckClass* deck, CardbackClass* cardback, StackFullMarkerClass* marker,
                  const std::vector<std::unique_ptr<PlaceholderClass>>& placeholders, int cardSize)
{
    if (deck)
        deck->ChangeCardSize(cardSize);
    // The back and the marker are reloaded, not resized: they keep the size code they already
    // hold.
    if (cardback)
        cardback->Reload();
    if (marker)
        marker->Reload();
    for (const auto& placeholder : placeholders)
        placeholder->ChangeSize(cardSize);
}

QString RankLetters(int rank)
{
    // clang-format off
    switch (rank) {
    case 1: return QStringLiteral("A");
    case 11: return QStringLiteral("J");
    case 12: return QStringLiteral("Q");
    case 13: return QStringLiteral("K");
    default:
        // Ranks 2..10 use their digits, so rank 10 contributes two characters, "10".
        if (rank >= 2 && rank <= 10)
            return QString::number(rank);
        return QString();
    }
    // clang-format on
}

QString SuitLetter(int suit)
{
    // clang-format off
    switch (suit) {
    case 1: return QStringLiteral("C");
    case 2: return QStringLiteral("D");
    case 3: return QStringLiteral("H");
    case 4: return QStringLiteral("S");
    default: return QString();
    }
    // clang-format on
}

QString FaceSuffix(int size)
{
    // clang-format off
    switch (size) {
    case 1: return QStringLiteral("_60");
    case 2: return QStringLiteral("_80");
    default: return QString();
    }
    // clang-format on
}

QString SetSuffix(int size)
{
    // clang-format off
    switch (size) {
    case 1: return QStringLiteral("_60");
    case 2: return QStringLiteral("_80");
    // Only the set items name size 3 explicitly; card faces of size 3 have no suffix at all.
    case 3: return QStringLiteral("_110");
    default: return QString();
    }
    // clang-format on
}

} // namespace CardPictures

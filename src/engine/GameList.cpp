/*
 * Holds the six game names in one list built afresh on each call; the default name is a separate
 * literal that must match one entry.
 */
#include "engine/GameList.h"

namespace Globals {

QStringList GetGameList_All()
{
    QStringList list;
    list << QStringLiteral("Klondike Deal 1") << QStringLiteral("Klondike Deal 3") << QStringLiteral("Free Cell")
         << QStringLiteral("Spider") << QStringLiteral("Spider One Suit") << QStringLiteral("Spider Two Suits");
    return list;
}

bool IsGameName(const QString& name)
{
    // Builds the whole list on each call, then compares exactly.
    return GetGameList_All().contains(name, Qt::CaseSensitive);
}

QString DefaultGameName()
{
    return QStringLiteral("Klondike Deal 1");
}

} // namespace Globals

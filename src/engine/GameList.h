#pragma once

#include <QString>
#include <QStringList>

// The six games, known everywhere by their names.
namespace Globals {

// A new list of the six game names in the order the program shows and
// processes them: "Klondike Deal 1", "Klondike Deal 3", "Free Cell",
// "Spider", "Spider One Suit", "Spider Two Suits". The caller owns it.
QStringList GetGameList_All();

// Whether the text is exactly one of the six names (letter case counts).
bool IsGameName(const QString& name);

// "Klondike Deal 1": the game of a first run, and the one used in place of a
// stored name that is no game.
QString DefaultGameName();

} // namespace Globals

#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class GameClass;

// Makes the rules object of a game from the game's name: the function behind
// Globals::CreateGameObjectFromName.
class GameFactory
{
public:
    // The six names in the order the factory tests them: "Free Cell",
    // "Klondike Deal 1", "Klondike Deal 3", "Spider", "Spider One Suit",
    // "Spider Two Suits".
    static const QStringList& FactoryOrder();
    // The place of exactly that name in FactoryOrder (the whole text, letter
    // case counting), or -1 for any other text.
    static int FactoryIndex(const QString& name);

    // A new rules object for the named game, fully constructed on the table
    // (Globals::gTable); null for a name that is no game, and then nothing is
    // made and the table is not touched.
    static std::unique_ptr<GameClass> Create(const QString& name);

    // Fills Globals::CreateGameObjectFromName with Create.
    static void Install();
};

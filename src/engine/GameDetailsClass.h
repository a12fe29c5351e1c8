#pragma once

#include <QString>
#include <QStringList>

// The constants of one game name that the engine and the windows need before
// or apart from a rules object: packs in the deck, the card size the game
// starts with, whether it offers automatic play, and its rules text. It
// reads nothing from the store: whoever needs a game's statistics reads them
// there, and can tell a read that could not be made.
class GameDetailsClass
{
public:
    GameDetailsClass() = default;
    virtual ~GameDetailsClass() = default;

    // mName = name, then the four constants of that game. A name that is no
    // game leaves the constants as they were.
    virtual void SetGameDetails(const QString& name);

    // The six game names, in list order.
    static const QStringList& GameNames();
    // True for one of the six names, spelt exactly.
    static bool IsGameName(const QString& name);

    QString mName;
    QString mRules;
    qint32 mNumDecks = 0;
    qint32 mDefaultCardSize = 0;
    bool mUsesAutoplay = false;
};

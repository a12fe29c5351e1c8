#pragma once

#include <QtGlobal>

// The number of moves made in one game, shown in the play window's status
// line at every change (nothing is shown while there is no play window).
class GameMovesClass
{
public:
    GameMovesClass() { Constructor(); }
    virtual ~GameMovesClass() = default;

    virtual void UpdateDisplay();
    // mNumMoves = 0, then shows.
    virtual void Constructor();
    virtual void AddMove();
    virtual qint32 GetMoves() const { return mNumMoves; }
    virtual void SetMoves(qint32 n);

    qint32 mNumMoves = 0;
};

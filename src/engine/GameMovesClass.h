#pragma once

#include <QtGlobal>

#include <limits>

// The number of moves made in one game, shown in the play window's status
// line at every change (nothing is shown while there is no play window).
class GameMovesClass
{
public:
    // The count stops here instead of wrapping to a negative number; a saved
    // game may hold any count from 0 up to it.
    static constexpr qint32 kMaxMoves = std::numeric_limits<qint32>::max();

    GameMovesClass() { Constructor(); }
    virtual ~GameMovesClass() = default;

    virtual void UpdateDisplay();
    // mNumMoves = 0, then shows.
    virtual void Constructor();
    // One more move (none past kMaxMoves), shown.
    virtual void AddMove();
    virtual qint32 GetMoves() const { return mNumMoves; }
    virtual void SetMoves(qint32 n);

    qint32 mNumMoves = 0;
};

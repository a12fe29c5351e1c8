#pragma once

#include <QtGlobal>

// The score of one game. mScore is the running total of every game of this
// game name (it starts from the total stored with the statistics); the score
// of this game alone is mScore - mStartingScore. Every change is shown in the
// play window's status line, as the running total or as this game's score,
// whichever the preference ShowScoreCumulative asks for. Without a play
// window the score still counts and shows nothing. While the stored total
// it started from could not be read (mTotalUnread) the running total shows
// as nothing; this game's own score still shows.
//
// Every change stops at the ends of the 32-bit range instead of wrapping
// round to the other sign, so a saved game may hold any score.
class GameScoreClass
{
public:
    // The sum, held at the ends of the 32-bit range.
    static qint32 Bounded(qint64 sum);

    GameScoreClass() { Constructor(); }
    virtual ~GameScoreClass() = default;

    // Charges 52 points for every pack of the table's deck, then shows.
    virtual void SubtractDecks();
    // Passes the shown value to the play window's SetScoreText.
    virtual void UpdateDisplay();
    // +3 / -3, only while the table has a current game; then shows.
    virtual void AddCard();
    virtual void SubtractCard();
    // mScore = n, then shows; mStartingScore stays.
    virtual void SetScore(qint32 n);
    virtual qint32 GetScore() const { return mScore; }
    // mScore = 0; shows nothing.
    virtual void Constructor();
    virtual void AddToScore(qint32 n);
    virtual void SubtractFromScore(qint32 n);

    // The value the status line shows under the current preference.
    qint32 ShownScore() const;

    qint32 mScore = 0;
    qint32 mStartingScore = 0;
    bool mTotalUnread = false; // the stored total was not read: mScore counts from 0
};

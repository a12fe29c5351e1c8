#pragma once

#include <QString>
#include <QTimer>

#include <limits>

// The elapsed time of one game: a repeating one-second timer whose firings
// are counted. The time is the number of firings while the timer is
// enabled, not a reading of the clock, so time while it is disabled (before
// the first press, while the play window is minimised, after a win) is not
// counted. Destroying the object stops it for good.
class GameTimerClass : public QTimer
{
public:
    // The clock stops here instead of wrapping to a negative time; a saved
    // game may hold any count from 0 up to it.
    static constexpr qint32 kMaxSeconds = std::numeric_limits<qint32>::max();

    // Stopped, 0 seconds, shown as 0:00.
    GameTimerClass() { Constructor(); }
    ~GameTimerClass() override = default;

    // One firing: one more second (none past kMaxSeconds), shown.
    virtual void Event_Action();
    // 0 seconds, shown; the timer is set to fire every 1000 ms and disabled.
    virtual void Constructor();
    // Passes the time text to the play window's SetTimerText.
    virtual void UpdateDisplay();
    // Sets the count; nothing is shown until the next firing.
    virtual void SetTime(qint32 n);
    // Disables the timer; the count stays.
    virtual void Pause();
    // Enables the timer. A running timer keeps its period.
    virtual void Resume();
    // 0 seconds and the running period starts again (the next firing comes a
    // whole period from now); shown. The enabled state does not change.
    virtual void Restart();
    // Enables the timer (as Resume).
    virtual void Start();

    // True while the timer is enabled.
    bool IsRunning() const { return isActive(); }

    // "m:ss" below an hour, "h:mm:ss" from an hour on.
    static QString TimeText(qint32 seconds);

    qint32 mElapsedSeconds = 0;
};

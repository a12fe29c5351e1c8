/*
 * Counts seconds by the timeout firings of the QTimer base: Constructor wires timeout to
 * Event_Action, which adds one and redraws. Pause, Resume, Start and Restart only stop, start or
 * restart the base timer, so time passes only while it is active.
 */
#include "engine/GameTimerClass.h"

#include "engine/EngineGlobals.h"
#include "engine/PlayWindowInterface.h"

void GameTimerClass::Constructor()
{
    mElapsedSeconds = 0;
    UpdateDisplay();
    setSingleShot(false);
    setTimerType(Qt::PreciseTimer);
    setInterval(1000);
    stop();
    // Removes every earlier timeout handler first, so a second Constructor call does not connect
    // Event_Action twice and count two seconds per firing.
    QObject::disconnect(this, &QTimer::timeout, nullptr, nullptr);
    QObject::connect(this, &QTimer::timeout, this, [this] { Event_Action(); });
}

void GameTimerClass::Event_Action()
{
    if (mElapsedSeconds < kMaxSeconds)
        ++mElapsedSeconds;
    UpdateDisplay();
}

QString GameTimerClass::TimeText(qint32 seconds)
{
    // 3725 seconds gives h 1, m 2, s 5 and the text "1:02:05"; 125 seconds gives "2:05".
    const qint32 h = seconds / 3600;
    const qint32 m = (seconds - 3600 * h) / 60;
    const qint32 s = seconds - 3600 * h - 60 * m;
    // Pads to two digits with zeros: 5 becomes "05".
    const auto twoDigits = [](qint32 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (h < 1)
        return QString::number(m) + QLatin1Char(':') + twoDigits(s);
    return QString::number(h) + QLatin1Char(':') + twoDigits(m) + QLatin1Char(':') + twoDigits(s);
}

void GameTimerClass::UpdateDisplay()
{
    if (Globals::gPlayWindow)
        Globals::gPlayWindow->SetTimerText(TimeText(mElapsedSeconds));
}

void GameTimerClass::SetTime(qint32 n)
{
    mElapsedSeconds = n;
}

void GameTimerClass::Pause()
{
    stop();
}

void GameTimerClass::Resume()
{
    // Starting an active QTimer would restart its period, so a running timer is left alone.
    if (!isActive())
        start();
}

void GameTimerClass::Restart()
{
    mElapsedSeconds = 0;
    // QTimer::start on an active timer restarts it, so the next second comes a full period after
    // the reset.
    if (isActive())
        start(); // a new whole period from now
    UpdateDisplay();
}

void GameTimerClass::Start()
{
    Resume();
}

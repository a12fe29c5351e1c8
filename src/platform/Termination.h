#pragma once

#include <QtGlobal>

#include <functional>

// Ending the program from outside: SIGTERM, SIGHUP and SIGINT (a logout, a
// system shutdown, Ctrl+C in a terminal) run the program's own quit on the
// event loop instead of killing it, so that nothing is lost. While that quit
// runs, SessionEnding() is true and nothing may wait for an answer from the
// player.
//
// A signal that comes while the program waits for an answer (a sheet or a
// picker run to its answer in a nested event loop) first answers every open
// dialog as Cancel; the quit runs once each of those waits has returned, so
// that the code after them has settled (and, seeing SessionEnding(), started
// nothing new) before the game in progress is saved.
namespace Platform {

// Installs the handlers; onTerminate runs on the event loop for each signal,
// with SessionEnding() true and no wait for an answer running. Call once,
// after the application object exists.
void InstallTerminationHandler(std::function<void()> onTerminate);

bool SessionEnding();
void SetSessionEnding(bool ending);

// True from the moment a termination signal arrives (set by the signal
// handler itself) until its quit has run. Loops that hold the event loop,
// such as the table's slides, look at it and end at once, so that the quit
// waiting on the event loop can run. Tests set and clear it directly.
bool TerminationRequested();
void SetTerminationRequested(bool requested);

// A logout leaves the program this long, from the signal to its end.
constexpr int kSessionEndMs = 2000;
// While the session ends: how many milliseconds work that may wait (for a
// lock on the preferences file) still has, keeping back what the rest of
// the quit needs; -1 while it does not end.
qint64 SessionTimeLeft();

// Marks a wait for the player's answer in a nested event loop for as long as
// it lives:
//     { const Platform::AnswerWait wait; result = dialog.exec(); }
class AnswerWait
{
public:
    AnswerWait();
    ~AnswerWait();
    AnswerWait(const AnswerWait&) = delete;
    AnswerWait& operator=(const AnswerWait&) = delete;
};

// Answers every open dialog as Cancel (rejects it) and closes open popup
// menus; their waits return once control is back in their event loops.
void CancelOpenDialogs();

} // namespace Platform

#pragma once

#include <functional>

// Ending the program from outside: SIGTERM, SIGHUP and SIGINT (a logout, a
// system shutdown, Ctrl+C in a terminal) run the program's own quit on the
// event loop instead of killing it, so that nothing is lost. While that quit
// runs, SessionEnding() is true and nothing may wait for an answer from the
// player.
namespace Platform {

// Installs the handlers; onTerminate runs on the event loop for each signal.
// Call once, after the application object exists.
void InstallTerminationHandler(std::function<void()> onTerminate);

bool SessionEnding();
void SetSessionEnding(bool ending);

} // namespace Platform

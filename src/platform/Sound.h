#pragma once

// The system beep that refuses a command, counted so that tests can see it.
namespace Platform {

void Beep();
int BeepCount();

} // namespace Platform

#pragma once

#include "store/PrefsDatabaseClass.h"

#include <memory>

class GlobalPrefsClass;

// The store's single objects. The shell owns them through these pointers and
// creates and releases them in a fixed order:
//
//   start-up   CreateStore(): gPrefs (defaults), then gPrefsDatabase (opens
//              or creates the file), then gPrefs->LoadPrefs(). When it
//              returns OpenStatus::OpenFailed the problem has been reported
//              (the shell's handler has told it) and the shell must end the
//              program with a non-zero exit code (after ReleaseStore()).
//              InMemory means the file could not be made, InMemoryCopy that
//              it is damaged (or readable only in a plainer way): reported
//              once, and the run goes on, keeping nothing. A sound file that
//              cannot take writes now (read-only, locked) opens, reported
//              once, and keeps the run's writes for when it can.
//   shut-down  ReleaseStore(): gPrefs->Release() writes all preferences, the
//              object is destroyed; then gPrefsDatabase->Release() reports a
//              pending error, writes what it kept for the file (or reports it
//              lost) and closes the file, and it is destroyed.
//
// Both must be released before the QApplication goes away.
namespace Globals {

extern std::unique_ptr<GlobalPrefsClass> gPrefs;
extern std::unique_ptr<PrefsDatabaseClass> gPrefsDatabase;

PrefsDatabaseClass::OpenStatus CreateStore();
void ReleaseStore();

} // namespace Globals

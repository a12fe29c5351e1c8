#pragma once

#include <QPointer>

class HelpWindow;
class PrefsWindow;

// The single help and preferences windows, or null. Set by
// Globals::ShowHelpWindow and Globals::ShowPrefsWindow (the shell) once the
// new window is built; each window clears its own when it closes, and the
// pointers also clear themselves when the window is destroyed.
namespace Globals {

extern QPointer<HelpWindow> gHelpWindow;
extern QPointer<PrefsWindow> gPrefsWindow;

} // namespace Globals

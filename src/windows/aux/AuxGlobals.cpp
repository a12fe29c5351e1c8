/*
 * Defines the two window pointers that the header declares; both start null.
 */
#include "windows/aux/AuxGlobals.h"

#include "windows/aux/HelpWindow.h"
#include "windows/aux/PrefsWindow.h"

namespace Globals {

QPointer<HelpWindow> gHelpWindow;
QPointer<PrefsWindow> gPrefsWindow;

} // namespace Globals

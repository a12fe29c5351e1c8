#pragma once

#include "store/StoreReport.h"

#include <QString>

// A notice of what became of a damaged preferences file, as a text the file
// itself keeps until the player has answered the notice once: the whole file
// that takes the damaged one's place holds it from the moment it is there,
// so that a kill before the answer (a power cut, a logout) leaves it to the
// next start to tell.
namespace OwedNotice {

// The report as text (what it says of the file: what was found, where it is
// kept and what could not be read).
QString Text(const StoreReport& report);
// What a text holds, read into report (what was found, where it is kept,
// what could not be read; owed); false, and report untouched, for a text
// that is empty or cannot be read as a notice.
bool Read(const QString& text, StoreReport& report);

} // namespace OwedNotice

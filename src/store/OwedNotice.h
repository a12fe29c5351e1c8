#pragma once

#include "store/StoreReport.h"

#include <QString>

#include <optional>

// A notice of what became of a damaged preferences file, as a text the file
// itself keeps until the player has answered the notice once: the whole file
// that takes the damaged one's place holds it from the moment it is there,
// so that a kill before the answer (a power cut, a logout) leaves it to the
// next start to tell.
namespace OwedNotice {

// The report as text (what it says of the file: what was found, where it is
// kept and what could not be read).
QString Text(const StoreReport& report);
// The report a text holds, for the file at file; none for a text that is
// empty or cannot be read as one.
std::optional<StoreReport> Report(const QString& text, const QString& file);

} // namespace OwedNotice

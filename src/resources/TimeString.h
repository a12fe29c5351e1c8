#pragma once

#include <QString>

namespace Globals {

// A duration in whole seconds as days, hours, minutes and seconds:
// "0m 59s", "1h 0m 0s", "1d 0h 0m 0s". Days are written only when there are
// any, hours when there are hours or days; minutes and seconds always. Plain
// decimal numbers, lower-case units, one blank between units. A negative
// count (which no caller should pass) is written as 0.
QString ConvertSecondsToTimeString(qint64 seconds);

} // namespace Globals

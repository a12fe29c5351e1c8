#pragma once

#include <QtGlobal>

// Deal numbers: every deal of a game has one, from 1 to 999999999, which
// seeds its shuffle; a deal is replayed by its number. The table deals them
// (0 asks for a random one), the play-deal-number sheet takes them typed and
// the winnable-deal exchange takes them from the web service.
namespace DealNumber {

inline constexpr qint32 kFirst = 1;
inline constexpr qint32 kLast = 999999999;

// True for the number of a deal; any width, so that a number read from
// outside is checked before it is narrowed.
constexpr bool IsValid(qint64 number)
{
    return number >= kFirst && number <= kLast;
}

} // namespace DealNumber

#pragma once

// The three card sizes, by the code the program stores and passes around:
// 1 small (60), 2 medium (80), 3 large (110) pixels wide. Every layer that
// takes a code from outside (the store, the picture catalogue, the table)
// checks it here.
namespace CardSizes {

inline constexpr int kSmall = 1;
inline constexpr int kMedium = 2;
inline constexpr int kLarge = 3;

// True for a code of one of the three sizes.
constexpr bool IsValid(int code)
{
    return code >= kSmall && code <= kLarge;
}

} // namespace CardSizes

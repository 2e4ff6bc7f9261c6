#pragma once

#include <cstdint>
#include <optional>

namespace ductora {

// The one conversion of a real to an integer: nearest whole number, an exact half
// going to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).

// Empty for NaN and for results outside the signed 32-bit range.
std::optional<std::int32_t> tryRoundToInt32(double value);

// Always defined: NaN gives 0, values beyond the 32-bit range take the nearer limit.
std::int32_t roundToInt32(double value);

// Nearest whole number as a real, halves to even; NaN and infinities come back unchanged.
double roundHalfEven(double value);

} // namespace ductora

#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace ductora {

// The one conversion of a real to an integer: nearest whole number, an exact half going to
// the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). The machine never changes the
// floating-point rounding mode, so rint's round-to-nearest-even is the rule itself.

// Nearest whole number as a real, halves to even; NaN and infinities come back unchanged.
inline double roundHalfEven(double value)
{
    return std::rint(value);
}

namespace rounding {
// Within +-2^30, as nearly every value the machine meets: added to 1.5 * 2^52, the value is
// rounded (halves to even) into the low bits of the sum in a single addition, which rint does
// in several steps where the processor has no rounding instruction of its own.
constexpr double OneAdditionBound = 1073741824.0;
inline std::int32_t byOneAddition(double value)
{
    const double shifted = value + 6755399441055744.0;
    std::uint64_t bits;
    std::memcpy(&bits, &shifted, sizeof bits);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
}
} // namespace rounding

// Empty for NaN and for results outside the signed 32-bit range.
inline std::optional<std::int32_t> tryRoundToInt32(double value)
{
    if (std::fabs(value) <= rounding::OneAdditionBound)
        return rounding::byOneAddition(value);
    const double r = std::rint(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) // also false for NaN
        return std::nullopt;
    return static_cast<std::int32_t>(r);
}

// Always defined: NaN gives 0, values beyond the 32-bit range take the nearer limit.
inline std::int32_t roundToInt32(double value)
{
    if (std::fabs(value) <= rounding::OneAdditionBound)
        return rounding::byOneAddition(value);
    const double r = std::rint(value);
    if (r >= -2147483648.0 && r <= 2147483647.0)
        return static_cast<std::int32_t>(r);
    if (std::isnan(r))
        return 0;
    return r < 0 ? std::numeric_limits<std::int32_t>::min()
                 : std::numeric_limits<std::int32_t>::max();
}

// roundToInt32 by the name the hot paths knew it under when only they took the one addition.
inline std::int32_t roundSmallToInt32(double value)
{
    return roundToInt32(value);
}

} // namespace ductora

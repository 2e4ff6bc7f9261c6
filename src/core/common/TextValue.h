#pragma once

#include <optional>
#include <string_view>

class QString;

namespace ductora {

// The one rule by which text becomes a number (plot-file numbers, typed coordinates, the
// preview's scale, settings values):
// - blanks, tabs and line feeds are skipped wherever they stand;
// - "&H" or "&O" (any letter case) starts an unsigned hexadecimal or octal whole number;
// - otherwise an optional sign, digits with at most one "." and an optional exponent
//   (E or e, an optional sign, digits) are read;
// - reading stops at the first character that cannot continue the number.
// "." is the decimal point whatever the locale. Too large a number reads as an infinity.

// Empty when the text holds no number at all (nothing but a sign, a point or other text).
std::optional<double> parseNumber(std::string_view text);

// A text without a number gives 0.
double TextValue(std::string_view text);

// Typed text: characters outside Latin-1 end the number.
double TextValue(const QString& text);

} // namespace ductora

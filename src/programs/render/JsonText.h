#pragma once

#include <string>
#include <string_view>

namespace ductora {

// A JSON string of the given bytes, each taken as the Latin-1 character of that code point.
void appendJsonLatin1(std::string& out, std::string_view bytes);

// The shortest decimal that reads back as the same 32-bit real; null when not finite.
void appendJsonNumber(std::string& out, float value);

} // namespace ductora

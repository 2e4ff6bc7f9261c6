#include "common/Colors.h"

#include <cmath>
#include <cstdio>

namespace ductora {

bool isColorValue(double value)
{
    return std::isfinite(value) && value >= 0.0 && value <= 0xFFFFFF && std::floor(value) == value;
}

std::string colorToHexText(Color c)
{
    char text[16];
    std::snprintf(text, sizeof text, "&H%X", static_cast<unsigned>(c));
    return text;
}

} // namespace ductora

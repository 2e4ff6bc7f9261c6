#include "common/Colors.h"

#include <cmath>
#include <cstdio>

namespace ductora {

bool isColorValue(double value)
{
    return std::isfinite(value) && value >= 0.0 && value <= 0xFFFFFF && std::floor(value) == value;
}

LabColor toLab(Color c)
{
    // sRGB to linear light, to XYZ under D65, to L*a*b*.
    const auto linear = [](int channel) {
        const double v = channel / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double r = linear(redOf(c)), g = linear(greenOf(c)), b = linear(blueOf(c));
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const auto f = [](double t) {
        constexpr double Delta = 6.0 / 29.0;
        return t > Delta * Delta * Delta ? std::cbrt(t) : t / (3 * Delta * Delta) + 4.0 / 29.0;
    };
    const double fx = f(x), fy = f(y), fz = f(z);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double labDistance(Color x, Color y)
{
    const LabColor p = toLab(x);
    const LabColor q = toLab(y);
    return std::hypot(p.L - q.L, p.a - q.a, p.b - q.b);
}

int nearestPen(Color c, const PenTable<Color>& pens)
{
    int best = 1;
    double nearest = labDistance(c, pens[1]);
    for (int pen = 2; pen <= PenCount; ++pen) {
        const double d = labDistance(c, pens[pen]);
        if (d < nearest) {
            nearest = d;
            best = pen;
        }
    }
    return best;
}

std::string colorToHexText(Color c)
{
    char text[16];
    std::snprintf(text, sizeof text, "&H%X", static_cast<unsigned>(c));
    return text;
}

} // namespace ductora

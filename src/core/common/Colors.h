#pragma once

#include <QColor>
#include <QRgb>

#include <array>
#include <cstdint>
#include <string>

namespace ductora {

// A colour as the settings file and plot files hold it: 24 bits laid out as 0xBBGGRR,
// red in the lowest byte. Windows show QColor; the conversion lives only here.
using Color = std::uint32_t;

constexpr Color White = 0xFFFFFF;

constexpr Color colorFromRgb(int red, int green, int blue)
{
    return static_cast<Color>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}

constexpr int redOf(Color c)
{
    return static_cast<int>(c & 0xFF);
}
constexpr int greenOf(Color c)
{
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int blueOf(Color c)
{
    return static_cast<int>((c >> 16) & 0xFF);
}

inline QRgb toQRgb(Color c)
{
    return qRgb(redOf(c), greenOf(c), blueOf(c));
}
inline Color fromQRgb(QRgb q)
{
    return colorFromRgb(qRed(q), qGreen(q), qBlue(q));
}
inline QColor toQColor(Color c)
{
    return QColor(redOf(c), greenOf(c), blueOf(c));
}
inline Color fromQColor(const QColor& q)
{
    return colorFromRgb(q.red(), q.green(), q.blue());
}

// True for a real that names a colour: a whole number from 0 to 0xFFFFFF.
bool isColorValue(double value);

// "&H" and upper-case hexadecimal without leading zeros: 0 -> "&H0", 0xFFFF -> "&HFFFF".
std::string colorToHexText(Color c);

// Pens are numbered 1 to 8 wherever the machine talks about them.
constexpr int PenCount = 8;

// The carousel's place for a pen number above 8: (n mod 8) + 1, so 9 is pen 2 and 16 pen 1,
// as the machine has always taken them. 0 to 8 and negative numbers stay as they are.
constexpr int carouselPen(int pen)
{
    return pen > PenCount ? pen % PenCount + 1 : pen;
}

template <typename T> class PenTable {
public:
    constexpr PenTable() = default;
    constexpr explicit PenTable(const std::array<T, PenCount>& values) : values_(values) {}
    T& operator[](int pen) { return values_.at(static_cast<std::size_t>(pen - 1)); }
    const T& operator[](int pen) const { return values_.at(static_cast<std::size_t>(pen - 1)); }
    static constexpr bool isPen(long long pen) { return pen >= 1 && pen <= PenCount; }
    bool operator==(const PenTable&) const = default;

private:
    std::array<T, PenCount> values_{};
};

// A colour in CIE L*a*b* (D65), where distances follow how different colours look.
struct LabColor {
    double L = 0, a = 0, b = 0;
};
LabColor toLab(Color c);
// The CIE 1976 colour difference.
double labDistance(Color x, Color y);
// The pen whose colour looks nearest to c; of equally near pens the lowest.
int nearestPen(Color c, const PenTable<Color>& pens);

// Factory colours: black, red, yellow, green, cyan, blue, magenta, light grey.
inline constexpr PenTable<Color> DefaultPenColors{std::array<Color, PenCount>{
    0x000000, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF, 0xC0C0C0}};
constexpr Color DefaultPaperColor = 0xF0F0F0;

} // namespace ductora

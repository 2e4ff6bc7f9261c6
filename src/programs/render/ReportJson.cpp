#include "ReportJson.h"

#include <charconv>
#include <cmath>

namespace ductora {
namespace {

// Fixed decimals whatever the locale; null for a figure that does not exist.
void appendFixed(std::string& out, std::optional<double> value, int decimals)
{
    if (!value || !std::isfinite(*value)) {
        out += "null";
        return;
    }
    char text[64];
    const auto r =
        std::to_chars(text, text + sizeof text, *value, std::chars_format::fixed, decimals);
    out.append(text, r.ptr);
}

std::optional<double> times(double pixels, std::optional<double> factor)
{
    if (!factor)
        return std::nullopt;
    return pixels * *factor;
}

void appendPen(std::string& out, const PlotReport& r, const PenReport& p)
{
    const auto field = [&](const char* name) {
        out += ",\"";
        out += name;
        out += "\":";
    };
    if (p.pen >= 0)
        out += "{\"pen\":" + std::to_string(p.pen);
    else
        out += "{\"pen\":\"all\"";
    field("downPixels");
    appendFixed(out, p.downLength, 2);
    field("upPixels");
    appendFixed(out, p.upLength, 2);
    field("downUnits");
    appendFixed(out, times(p.downLength, r.unitsPerPixel), 2);
    field("upUnits");
    appendFixed(out, times(p.upLength, r.unitsPerPixel), 2);
    field("downMm");
    appendFixed(out, times(p.downLength, r.mmPerPixel), 2);
    field("upMm");
    appendFixed(out, times(p.upLength, r.mmPerPixel), 2);
    out +=
        ",\"lifts\":" + std::to_string(p.lifts) + ",\"exchanges\":" + std::to_string(p.exchanges) +
        ",\"drawMs\":" + std::to_string(p.drawMs) + ",\"travelMs\":" + std::to_string(p.travelMs) +
        ",\"exchangeMs\":" + std::to_string(p.exchangeMs) +
        ",\"ms\":" + std::to_string(p.totalMs());
    field("share");
    appendFixed(out, r.share(p), 4);
    out += '}';
}

} // namespace

void appendPlotReportJson(std::string& out, const PlotReport& r)
{
    out += "{\"plotMs\":" + std::to_string(r.plotMs) + ",\"mmOf\":\"";
    out += r.mmOfPage ? "page" : "sheet";
    out += "\",\"unitsPerPixel\":";
    appendFixed(out, r.unitsPerPixel, 6);
    out += ",\"mmPerPixel\":";
    appendFixed(out, r.mmPerPixel, 6);
    out += ",\"pens\":[";
    bool first = true;
    for (const PenReport& p : r.pens) {
        if (!first)
            out += ',';
        appendPen(out, r, p);
        first = false;
    }
    out += "],\"total\":";
    appendPen(out, r, r.total);
    out += '}';
}

} // namespace ductora

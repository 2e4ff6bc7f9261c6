#include "hpgl/HpglPolygon.h"

#include "hpgl/HpglImport.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ductora {

bool HpglPolygon::moveTo(HpglPoint p)
{
    if (points.size() >= std::size_t(HpglLimits::MaxPolygonPoints))
        return false;
    startNext = false;
    // A move right after a move only shifts where the outline starts.
    if (!starts.empty() && starts.back() == points.size() - 1) {
        points.back() = p;
        return true;
    }
    starts.push_back(points.size());
    closingDrawn.push_back(0);
    points.push_back(p);
    penDown.push_back(0);
    return true;
}

bool HpglPolygon::lineTo(HpglPoint p, bool down)
{
    if (points.size() >= std::size_t(HpglLimits::MaxPolygonPoints))
        return false;
    if (starts.empty()) {
        starts.push_back(points.size());
        closingDrawn.push_back(0);
    }
    points.push_back(p);
    penDown.push_back(down ? 1 : 0);
    return true;
}

void hatchPolygon(const HpglPolygon& polygon, double spacing, double angle, bool evenOdd,
                  HpglPoint anchor, int mostLines,
                  const std::function<void(HpglPoint, HpglPoint)>& line,
                  const std::function<bool(std::int64_t)>& spend)
{
    if (polygon.points.size() < 3 || !std::isfinite(spacing) || !std::isfinite(angle))
        return;
    // Turn the polygon so that the hatch lines run along x; v is across them.
    const double r = angle * std::numbers::pi / 180.0;
    const double c = std::cos(r);
    const double s = std::sin(r);
    const auto across = [&](HpglPoint p) { return -s * (p.x - anchor.x) + c * (p.y - anchor.y); };
    const auto along = [&](HpglPoint p) { return c * (p.x - anchor.x) + s * (p.y - anchor.y); };
    const auto back = [&](double u, double v) {
        return HpglPoint{anchor.x + c * u - s * v, anchor.y + s * u + c * v};
    };

    double low = INFINITY;
    double high = -INFINITY;
    for (const HpglPoint& p : polygon.points) {
        low = std::min(low, across(p));
        high = std::max(high, across(p));
    }
    if (!(high > low))
        return;
    if (!(spacing > 0.0) || (high - low) / spacing > mostLines)
        spacing = (high - low) / mostLines;

    struct Crossing {
        double u;
        int winding;
    };
    std::vector<Crossing> crossings;
    std::vector<std::pair<double, double>> spans;
    bool forward = true;
    for (double k = std::ceil(low / spacing); k * spacing <= high; k += 1.0) {
        const double v = k * spacing;
        if (!spend(static_cast<std::int64_t>(polygon.points.size())))
            return;
        crossings.clear();
        polygon.forEachEdge([&](HpglPoint a, HpglPoint b) {
            const double va = across(a);
            const double vb = across(b);
            // Half-open, so a vertex on the line counts once.
            if ((va <= v) == (vb <= v))
                return;
            const double t = (v - va) / (vb - va);
            const double ua = along(a);
            crossings.push_back({ua + t * (along(b) - ua), vb > va ? 1 : -1});
        });
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& x, const Crossing& y) { return x.u < y.u; });
        spans.clear();
        int winding = 0;
        for (std::size_t i = 0; i < crossings.size(); ++i) {
            winding += crossings[i].winding;
            const bool inside = evenOdd ? (i % 2 == 0) : winding != 0;
            if (inside && i + 1 < crossings.size())
                spans.push_back({crossings[i].u, crossings[i + 1].u});
        }
        if (!forward)
            std::reverse(spans.begin(), spans.end());
        for (const auto& [u0, u1] : spans) {
            if (forward)
                line(back(u0, v), back(u1, v));
            else
                line(back(u1, v), back(u0, v));
        }
        if (!spans.empty())
            forward = !forward;
    }
}

} // namespace ductora

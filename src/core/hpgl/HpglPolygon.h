#pragma once

#include "hpgl/HpglPlotter.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace ductora {

// The polygon buffer: outlines in plotter units. A fill closes every outline and takes every
// corner, whether the pen went there up or down; an edge draws only the lines drawn with the
// pen down, and the closing line only where the pen was down when the outline was closed
// (PM1, PM2), as a file that lifts the pen before closing wants.
struct HpglPolygon {
    std::vector<HpglPoint> points;
    std::vector<std::size_t> starts; // where each outline begins in points
    std::vector<char> closingDrawn;  // for each outline: is its closing line edged
    std::vector<char> penDown;       // for each point: was the line to it drawn

    void clear()
    {
        points.clear();
        starts.clear();
        closingDrawn.clear();
        penDown.clear();
        startNext = false;
    }
    void closeOutline(bool drawn)
    {
        if (!closingDrawn.empty())
            closingDrawn.back() = drawn;
    }
    bool empty() const { return points.empty(); }
    // False once the buffer holds its bound of points; later points are dropped. moveTo
    // starts an outline; lineTo adds a corner, reached with the pen down or up.
    bool moveTo(HpglPoint p);
    bool lineTo(HpglPoint p, bool down = true);
    // The pen's own path in polygon mode. The pen's place at PM0 is the first corner; every
    // point after it is a corner, reached with the pen up or down. After PM1 the next point
    // starts the next outline, reached with the pen up whatever its state.
    bool penTo(HpglPoint p, bool down)
    {
        if (startNext)
            return moveTo(p);
        return lineTo(p, down);
    }
    bool startNext = false; // the next point starts an outline
    // The outlines' lines, each outline closed back to its first point; with `edging`, the
    // closing lines only where they are drawn.
    template <typename Edge> void forEachEdge(Edge&& edge, bool edging = false) const
    {
        for (std::size_t s = 0; s < starts.size(); ++s) {
            const std::size_t from = starts[s];
            const std::size_t to = s + 1 < starts.size() ? starts[s + 1] : points.size();
            if (to - from < 2)
                continue; // a lone point has no edges
            for (std::size_t i = from; i + 1 < to; ++i)
                if (!edging || penDown[i + 1])
                    edge(points[i], points[i + 1]);
            if (!edging || closingDrawn[s])
                edge(points[to - 1], points[from]);
        }
    }
};

// Lines across the polygon `spacing` apart at `angle` degrees, placed so that one passes
// through `anchor`; the inside is by the even-odd rule or, with evenOdd false, by non-zero
// winding. Alternate lines run in opposite directions, as a plotter hatches. At most
// `mostLines` lines: a closer spacing is widened to fit. Each line costs as many units of
// work as the polygon has points; `spend` is told before each and stops the fill by
// answering false.
void hatchPolygon(const HpglPolygon& polygon, double spacing, double angle, bool evenOdd,
                  HpglPoint anchor, int mostLines,
                  const std::function<void(HpglPoint, HpglPoint)>& line,
                  const std::function<bool(std::int64_t)>& spend);

} // namespace ductora

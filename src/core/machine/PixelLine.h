#pragma once

#include <cstdlib>

namespace ductora {

// The pixels of the line from (x0, y0) to (x1, y1), both ends included, in order from the
// first: Bresenham's, one pixel for every step along the longer axis. `plot(x, y)` is called
// for each; a line of no length is its one pixel. Every line the machine draws, one pixel wide
// or with a wide tip, walks these pixels.
template <typename Plot> inline void walkLine(int x0, int y0, int x1, int y1, Plot&& plot)
{
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    // A motion step moves the pen at most one pixel each way: the line is its two ends.
    if (dx <= 1 && dy >= -1) {
        plot(x0, y0);
        if (dx != 0 || dy != 0)
            plot(x1, y1);
        return;
    }
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        plot(x0, y0);
        if (x0 == x1 && y0 == y1)
            return;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

} // namespace ductora

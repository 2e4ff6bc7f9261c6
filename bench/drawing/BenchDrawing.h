#pragma once

#include <algorithm>
#include <string>

namespace ductora::bench {

// Short pen-down moves of a random walk, as bench/drawing/make-bench-plot.py writes them.
inline std::string walk(int commands)
{
    std::string text = "SP0;";
    unsigned seed = 12345;
    auto rand = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % unsigned(n));
    };
    int x = 5000, y = 3500;
    for (int i = 1; i < commands; ++i) {
        x = std::min(9999, std::max(1000, x + rand(61) - 30));
        y = std::min(6999, std::max(1000, y + rand(61) - 30));
        text += (i % 200 == 1 ? "PU" : "PD") + std::to_string(x) + "," + std::to_string(y) + ";";
    }
    return text;
}

} // namespace ductora::bench

#pragma once

namespace ductora {

// A plotter's page as the interpreter needs it, in plotter units before any rotation: the
// hard-clip limits (0,0 to clipRight,clipTop, the plotter's origin at their lower left
// corner) and the P1/P2 that IN and IP; set.
struct HpglPage {
    double clipRight = 0, clipTop = 0;
    double p1x = 0, p1y = 0, p2x = 0, p2y = 0;
};

} // namespace ductora

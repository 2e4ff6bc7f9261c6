#pragma once

#include <QString>

#include <optional>

namespace ductora {

// A sheet as a plotter of the 7475A kind holds it, in plotter units (0.025 mm): the paper,
// the hard-clip limits the pen can reach (plotter origin at their lower left corner), and
// the P1/P2 the plotter sets for that paper when it is initialised. Landscape throughout.
struct PlotterPage {
    QString name;
    double paperWidth = 0, paperHeight = 0; // the whole sheet
    double clipRight = 0, clipTop = 0;      // hard-clip limits: 0,0 to clipRight,clipTop
    double p1x = 0, p1y = 0, p2x = 0, p2y = 0;

    // The 7475A's figures for its paper sizes (Interfacing and Programming Manual, "Hard-clip
    // limits and default P1/P2" table).
    static PlotterPage a4();
    static PlotterPage a3();
    static PlotterPage letter();
    // "A4", "A3" or "letter" (any case); nothing for another name.
    static std::optional<PlotterPage> named(const QString& name);

    // Where the hard-clip area lies on the paper: centred, as the pinch wheels hold it.
    double marginX() const { return (paperWidth - clipRight) / 2; }
    double marginY() const { return (paperHeight - clipTop) / 2; }
    // The one scale that puts the whole paper on a board of this many pixels.
    double boardScale(double boardWidth, double boardHeight) const;
};

} // namespace ductora

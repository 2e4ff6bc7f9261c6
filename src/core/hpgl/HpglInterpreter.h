#pragma once

#include "common/DrawingDocument.h"
#include "hpgl/HpglLexer.h"
#include "hpgl/HpglPlotter.h"
#include "hpgl/HpglState.h"

#include <cstdint>

namespace ductora {

// The run loop: reads mnemonics from the lexer and hands each to its command group through
// one table. What reaches paper goes through the state's HpglPlotter.
class HpglInterpreter {
public:
    HpglInterpreter(HpglLexer& lexer, LoadReport& report, std::int64_t maxCommands,
                    std::int64_t maxWork, const PenTable<Color>& penColors = DefaultPenColors);

    // Draws on a plotter's page rather than for a fit: IN and IP; take the page's P1/P2, IR
    // its hard-clip limits, and RO shifts the origin to the turned page's corner. Before run().
    void placeOnPage(const HpglPage& page);
    // Runs to the end of the bytes or until the plotter is full.
    void run();
    HpglPlotter& plotter() { return state_.plotter; }
    const std::vector<PenColorRequest>& penColorRequests() const { return state_.requests; }
    bool turned() const { return state_.everTurned; }

private:
    HpglState state_;
};

} // namespace ductora

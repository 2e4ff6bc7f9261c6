#pragma once

#include "common/DrawingDocument.h"
#include "hpgl/HpglPage.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

namespace ductora {

// Interprets HP-GL / HP-GL/2 bytes and appends the machine's own commands to out: SP with the
// pen in Arg1 (as the dialect reader stores it: pen n is Arg1 = n), PU, PD and PA with one
// non-negative integer pair each (PU: lift, then travel; PD: lower, then draw; PA: draw on
// with the pen already down). Fills out.Commands, PensUsed, MaxX, MaxY, sets
// out.Reading = DrawingReading::Hpgl and counts what it skipped in out.Report. Returns false
// with a plain message in *error when the import stops (a limit reached, nothing to draw).
bool importHpgl(std::string_view bytes, DrawingDocument& out, QString* error);

// How far an import may go; tests and the fuzzer use a lower bound than a real run.
struct HpglImportOptions {
    std::int64_t MaxCommands = 20'000'000;
    std::int64_t ReadBlockSize = 1 << 20; // how much of a file is read at a time
    // Lines worked out before clipping, dashes and fill crossings tested: what bounds the
    // time a file takes even where nothing reaches paper (pen put away, all outside the
    // window).
    std::int64_t MaxWork = 400'000'000;
    // The carousel's pens: a pen the file colours (PC) is drawn by the one nearest that colour.
    PenTable<Color> PenColors = DefaultPenColors;
    // The plotter's page the drawing is placed on; none: the drawing is fitted to the sheet
    // (where RO turns about (0, 0), as the move to >= 0 makes any shift the same).
    std::optional<HpglPage> Page;
};
bool importHpgl(std::string_view bytes, DrawingDocument& out, QString* error,
                const HpglImportOptions& options);

// The same for a file, read in blocks; false with a message naming the file when it cannot
// be read.
bool readHpglFile(const QString& path, DrawingDocument& out, QString* error);
bool readHpglFile(const QString& path, DrawingDocument& out, QString* error,
                  const HpglImportOptions& options);

// The import's bounds: a file that would need more commands than this stops with a message,
// and no single arc, circle, fill or label expands into more strokes than its own bound.
struct HpglLimits {
    static constexpr std::int64_t MaxCommands = HpglImportOptions{}.MaxCommands;
    static constexpr std::int64_t MaxWork = HpglImportOptions{}.MaxWork;
    static constexpr int MaxChordsPerArc = 720; // a chord every 0.5 degrees at the finest
    static constexpr int MaxHatchLinesPerFill = 20'000;
    static constexpr int MaxDashesPerLine = 100'000;
    static constexpr int MaxPolygonPoints = 1'000'000;
    static constexpr int MaxLabelCharacters = 100'000;
};

} // namespace ductora

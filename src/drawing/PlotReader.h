#pragma once

#include "common/DrawingDocument.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace ductora {

// Turns the bytes of a plot file into commands. A command is every byte up to and including
// the next ";" (so a line break after a ";" starts the next command's text); bytes after the
// last ";" are dropped. Feed the file in blocks of any size: only the unfinished command's
// bytes are kept between blocks.
//
// Choices where the format says nothing:
// - an SP number whose pen, rounded, is not 1 to 8 (or not a 32-bit number at all) gives
//   Arg1 = -1 and marks no pen; the run leaves the mounted pen alone for it;
// - a PU, PD, PA or BK text longer than three bytes without a "," carries no values;
// - a coordinate that does not fit a 32-bit integer after rounding drops the whole pair, so
//   one wild number neither moves the pen nor shrinks the fit of the rest.
class PlotDecoder {
public:
    // Clears the document's Commands, PensUsed, MaxX and MaxY; nothing else is touched.
    explicit PlotDecoder(DrawingDocument& out);

    void feed(std::string_view bytes);
    // Forgets the bytes after the last ";".
    void finish() { pending_.clear(); }

    // One command's text, ";" included, appended to the document.
    void decode(std::string_view text);

private:
    DrawingDocument& out_;
    std::string pending_;
};

// The ";" in a block, i.e. the number of commands it completes.
std::size_t countCommands(std::string_view bytes);

// The whole text at once (tests, small inputs).
void readPlotText(std::string_view text, DrawingDocument& out);

// Reads a plot file into out's Commands, PensUsed, MaxX and MaxY. On failure returns false
// with a message in *error and leaves out in an unspecified state: read into a fresh
// document and keep it only on success.
bool readPlotFile(const QString& path, DrawingDocument& out, QString* error);

// The scale that fits a drawing reaching MaxX x MaxY onto the sheet: the smaller of the two
// ratios. An axis left at 0 does not count; with both at 0 the scale is 1.
float fitScale(std::int32_t MaxX, std::int32_t MaxY, std::int32_t BoardWidth,
               std::int32_t BoardHeight);

} // namespace ductora

#pragma once

#include "common/Colors.h"

#include <QString>

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace ductora {

// The raw first two bytes of a command's text (fewer when the text is shorter), compared
// exactly: a command written after a line break has the mnemonic "\r\n".
class MnemonicText {
public:
    constexpr MnemonicText() = default;
    constexpr MnemonicText(std::string_view text)
        : bytes_{text.size() > 0 ? text[0] : '\0', text.size() > 1 ? text[1] : '\0'},
          length_(static_cast<std::uint8_t>(text.size() < 2 ? text.size() : 2))
    {
    }
    constexpr MnemonicText(const char* text) : MnemonicText(std::string_view(text)) {}

    constexpr std::string_view view() const { return std::string_view(bytes_, length_); }
    constexpr std::size_t size() const { return length_; }
    constexpr bool operator==(const MnemonicText& other) const { return view() == other.view(); }

private:
    char bytes_[2] = {'\0', '\0'};
    std::uint8_t length_ = 0;
};

// One command of a plot file. An absent argument is -1. For SP Arg1 is the pen, for PU, PD
// and PA the arguments are X and Y, for BK Arg1 is a colour. Kept small: a drawing of a
// million commands holds a million of these.
struct PlotCommand {
    MnemonicText Mnemonic;
    float Arg1 = -1.0f;
    float Arg2 = -1.0f;

    bool operator==(const PlotCommand&) const = default;
};
static_assert(sizeof(PlotCommand) <= 12);

// Which reader made a drawing: the machine's own plot-file dialect, or the import of real
// HP-GL and HP-GL/2. Everything after the reader treats both alike; the preview names it.
enum class DrawingReading { Dialect, Hpgl };

// A command the reader did not understand: where its text starts in the file (a byte offset)
// and the text itself, shortened for showing.
struct UnrecognisedCommand {
    std::int64_t Offset = 0;
    QString Text;

    bool operator==(const UnrecognisedCommand&) const = default;
};

// Why an HP-GL command was skipped, in the numbers a plotter answers OE with.
enum HpglError : int {
    NoHpglError = 0,
    InstructionNotRecognised = 1,
    WrongNumberOfParameters = 2,
    ParameterOutOfRange = 3, // or a character that belongs in no parameter
};

// What a reader skipped: how many commands it did not understand, and the first few of them
// so that the operator can find them in the file.
struct LoadReport {
    static constexpr std::size_t KeptCount = 5;
    std::int64_t Unrecognised = 0;
    // Why the last skipped command was skipped, as OE answers it: IN clears it.
    HpglError LastError = NoHpglError;
    std::vector<UnrecognisedCommand> FirstUnrecognised; // at most KeptCount, in file order
    // Label characters drawn as a box for want of a glyph.
    std::int64_t MissingCharacters = 0;

    void noteUnrecognised(std::int64_t offset, QString text)
    {
        ++Unrecognised;
        if (FirstUnrecognised.size() < KeptCount)
            FirstUnrecognised.push_back({offset, std::move(text)});
    }
};

// A colour an HP-GL file gave one of its pens (PC), and the pen of the carousel whose colour
// is nearest to it, which draws in its place.
struct PenColorRequest {
    int FilePen = 0;
    Color Requested = 0;
    int Pen = 0;

    bool operator==(const PenColorRequest&) const = default;
};

// In an HP-GL drawing, the width of the pen from one command on: the lines of that command and
// of every later one, until the next change, are Width plotter units wide. The plot-file
// dialect has no pen widths; its lines are one pixel.
struct PenWidthChange {
    std::int64_t Index = 0; // into Commands
    float Width = 0.0f;

    bool operator==(const PenWidthChange&) const = default;
};

// The width a pen has in an HP-GL drawing when the file names none: 0.35 mm.
constexpr float DefaultHpglPenWidth = 14.0f;

// The loaded drawing: what the loader produces and the drawing run consumes.
struct DrawingDocument {
    std::vector<PlotCommand> Commands; // CommandCount is Commands.size()
    PenTable<bool> PensUsed;
    std::int32_t MaxX = 0;
    std::int32_t MaxY = 0;
    float DrawScale = 1.0f;
    QString DrawingTitle = QStringLiteral("No title");
    QString DrawingPath;
    DrawingReading Reading = DrawingReading::Dialect;
    // Why the file's content, not the operator, chose the reading; empty when it did not.
    QString ReadingNote;
    LoadReport Report;
    // Where each page after the first begins (an HP-GL file's PG): the index of its first
    // command. Empty for a drawing of one page.
    std::vector<std::int64_t> PageStarts;
    // The one page a run plots, from 1; 0 plots every page, each on a sheet of its own.
    int PlotPage = 0;
    // The colours the file asked for, in the order its pens were first taken with them.
    std::vector<PenColorRequest> PenColorRequests;
    // HP-GL only, in command order; lines before the first change have DefaultHpglPenWidth.
    std::vector<PenWidthChange> PenWidths;
    // HP-GL only: the plotter units at which the drawing's (0, 0) lies. The import moves a
    // drawing to lie at >= 0; a plotter's page places it where the file put it.
    std::int32_t HpglOriginX = 0;
    std::int32_t HpglOriginY = 0;
    // HP-GL only: RO turned some of it. On a plotter's page RO also shifts the origin by the
    // page's limits, so such a drawing is read again for the page it is placed on.
    bool HpglTurned = false;

    int commandCount() const { return static_cast<int>(Commands.size()); }
};

} // namespace ductora

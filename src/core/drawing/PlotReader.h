#pragma once

#include "common/DrawingDocument.h"

#include <QString>

#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ductora {

// Turns the bytes of a plot file into commands. A command is every byte up to and including
// the next ";" (so a line break after a ";" starts the next command's text); bytes after the
// last ";" are dropped. Feed the file in blocks of any size: only the unfinished command's
// bytes are kept between blocks.
//
// A command the machine cannot act on as written is noted in the document's load report,
// with its byte offset: an unknown mnemonic (a typo, or a command written after a line
// break), an SP that names no pen, a coordinate or BK text without its ",", a coordinate that
// is no clean number ("abc", "12x") or does not fit 32 bits. The command still takes its
// place in the list exactly as the format reads it.
//
// Choices where the format says nothing:
// - an SP number whose pen, rounded, is not 1 to 8 (or not a 32-bit number at all) gives
//   Arg1 = -1 and marks no pen; the run leaves the mounted pen alone for it;
// - a PU, PD, PA or BK text longer than three bytes without a "," carries no values;
// - a coordinate that does not fit a 32-bit integer after rounding drops the whole pair, so
//   one wild number neither moves the pen nor shrinks the fit of the rest.
class PlotDecoder {
public:
    // Clears the document's Commands, PensUsed, MaxX, MaxY and Report; nothing else is
    // touched.
    explicit PlotDecoder(DrawingDocument& out);

    void feed(std::string_view bytes);
    // Forgets the bytes after the last ";".
    void finish() { pending_.clear(); }

    // One command's text, ";" included, appended to the document.
    void decode(std::string_view text);

private:
    // A drawing's coordinates repeat: one axis reaches a few thousand distinct values. The
    // rounded value of a short number text is kept, so that reading and rounding run once
    // for each distinct text instead of once for every coordinate.
    class CoordinateCache {
    public:
        // The text's TextValue rounded to 32 bits when the text is a clean number that
        // fits; otherwise Unclean plus the value (a text such as "12x" that still fits), or
        // NoValue. A plain integer rather than a struct: this runs twice for every command,
        // and the common case is one range check.
        static constexpr std::int64_t NoValue = INT64_MIN;
        static constexpr std::int64_t Unclean = std::int64_t(1) << 40;
        static bool isPlain(std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }
        std::int64_t rounded(std::string_view text)
        {
            if (text.empty() || text.size() > MaxText || !keys_)
                return store(text, 0, 0);
            // The slot follows the digits as a decimal number would, so that a drawing's few
            // thousand coordinates fill a small, dense part of the table.
            std::uint64_t key = std::uint64_t(text.size()) << 56;
            std::size_t slot = 0;
            for (std::size_t i = 0; i < text.size(); ++i) {
                const unsigned char c = static_cast<unsigned char>(text[i]);
                key |= std::uint64_t(c) << (8 * i);
                if (c != ';')
                    slot = slot * 10 + (c & 15u);
            }
            slot &= SlotCount - 1;
            const std::uint64_t stored = keys_[slot];
            if ((stored & ~(FitsBit | CleanBit)) == key) {
                if ((stored & (FitsBit | CleanBit)) == (FitsBit | CleanBit))
                    return values_[slot];
                return (stored & FitsBit) ? values_[slot] + Unclean : NoValue;
            }
            return store(text, key, slot);
        }

    private:
        // Reads the text by TextValue and rounds it; a key other than 0 is kept at its slot.
        std::int64_t store(std::string_view text, std::uint64_t key, std::size_t slot);

        // A key holds up to 7 bytes of text and, in its top byte, the length, whether the
        // value fits 32 bits and whether the text was a clean number; 0 marks an empty slot.
        static constexpr std::size_t SlotCount = std::size_t(1) << 14;
        static constexpr std::size_t MaxText = 7;
        static constexpr std::uint64_t FitsBit = std::uint64_t(0x80) << 56;
        static constexpr std::uint64_t CleanBit = std::uint64_t(0x40) << 56;
        std::unique_ptr<std::uint64_t[]> keys_;
        std::unique_ptr<std::int32_t[]> values_;
        int uses_ = 0;
    };

    // The command text being decoded was not understood: counted in the document's report.
    void noteUnrecognised(std::string_view text);

    DrawingDocument& out_;
    std::string pending_;
    std::int64_t fed_ = 0;          // bytes fed before the current block
    std::int64_t pendingStart_ = 0; // file offset of pending_'s first byte
    std::int64_t offset_ = 0;       // file offset of the text being decoded
    CoordinateCache xTexts_;
    CoordinateCache yTexts_;
};

// The ";" in a block, i.e. the number of commands it completes.
std::size_t countCommands(std::string_view bytes);

// The whole text at once (tests, small inputs).
void readPlotText(std::string_view text, DrawingDocument& out);

// Reads a plot file into out's Commands, PensUsed, MaxX and MaxY. On failure returns false
// with a message in *error and may leave out half filled: read into a fresh
// document and keep it only on success.
bool readPlotFile(const QString& path, DrawingDocument& out, QString* error);

// The scale that fits a drawing reaching MaxX x MaxY onto the sheet: the smaller of the two
// ratios. An axis left at 0 does not count; with both at 0 the scale is 1.
float fitScale(std::int32_t MaxX, std::int32_t MaxY, std::int32_t BoardWidth,
               std::int32_t BoardHeight);

} // namespace ductora

// Plot-file reader: any bytes give a command list, extents and a fit that obey the format's
// rules, and the list does not depend on how the bytes were cut into blocks.

#include "FuzzSupport.h"

#include "common/DrawingDocument.h"
#include "common/Rounding.h"
#include "drawing/PlotReader.h"
#include "drawing/ReadingChoice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

using namespace ductora;
using namespace ductora::fuzz;

namespace {

constexpr std::int32_t BoardWidth = 792;
constexpr std::int32_t BoardHeight = 559;

bool sameDocument(const DrawingDocument& a, const DrawingDocument& b)
{
    if (a.MaxX != b.MaxX || a.MaxY != b.MaxY || !(a.PensUsed == b.PensUsed))
        return false;
    if (a.Report.Unrecognised != b.Report.Unrecognised ||
        a.Report.FirstUnrecognised != b.Report.FirstUnrecognised)
        return false;
    return sameCommands(a.Commands, b.Commands);
}

bool isWhole(float v)
{
    return std::isfinite(v) && std::rint(v) == v;
}

// What every list must satisfy, checked against the bytes it came from.
void checkDocument(std::string_view bytes, const DrawingDocument& d)
{
    check(d.Commands.size() == countCommands(bytes), "one command for every ';'");
    check(d.Report.Unrecognised >= 0 && std::size_t(d.Report.Unrecognised) <= d.Commands.size() &&
              d.Report.FirstUnrecognised.size() ==
                  std::min<std::size_t>(std::size_t(d.Report.Unrecognised), LoadReport::KeptCount),
          "the report counts commands and keeps the first few");
    std::int64_t previous = -1;
    for (const UnrecognisedCommand& u : d.Report.FirstUnrecognised) {
        const QByteArray text = u.Text.toLatin1();
        check(u.Offset > previous && u.Offset < std::int64_t(bytes.size()) &&
                  bytes.substr(std::size_t(u.Offset), std::size_t(text.size())) ==
                      std::string_view(text.constData(), std::size_t(text.size())),
              "a reported command is found at its offset, in file order");
        previous = u.Offset;
    }
    check(d.MaxX >= 0 && d.MaxY >= 0, "extents start at 0 and only grow");

    PenTable<bool> selected;
    bool reachedX = d.MaxX == 0;
    bool reachedY = d.MaxY == 0;
    std::size_t start = 0;
    for (const PlotCommand& c : d.Commands) {
        const std::size_t semi = bytes.find(';', start);
        const std::string_view text = bytes.substr(start, semi - start + 1);
        start = semi + 1;
        check(c.Mnemonic.view() == text.substr(0, 2), "mnemonic is the text's first two bytes");
        check(!std::isnan(c.Arg1) && !std::isnan(c.Arg2), "no NaN in the list");

        const std::string_view m = c.Mnemonic.view();
        if (m == "SP") {
            check(c.Arg2 == -1.0f, "SP has one argument");
            if (c.Arg1 != -1.0f) {
                const std::optional<std::int32_t> pen = tryRoundToInt32(c.Arg1);
                check(pen && *pen >= 1 && *pen <= PenCount, "SP gives a pen 1 to 8 or none");
                selected[*pen] = true;
            }
        } else if (m == "PU" || m == "PD" || m == "PA") {
            const bool none = c.Arg1 == -1.0f && c.Arg2 == -1.0f;
            if (!none) {
                check(isWhole(c.Arg1) && isWhole(c.Arg2), "coordinates are whole numbers");
                // The extents are the largest of the (32-bit) coordinates; float rounding
                // is monotonic, so none can stand beyond them.
                check(c.Arg1 <= static_cast<float>(d.MaxX) && c.Arg2 <= static_cast<float>(d.MaxY),
                      "every coordinate within the extents");
                reachedX = reachedX || c.Arg1 == static_cast<float>(d.MaxX);
                reachedY = reachedY || c.Arg2 == static_cast<float>(d.MaxY);
            }
            if (text.size() <= 3 || text.find(',') == std::string_view::npos)
                check(none, "no pair without a ',' or in a bare command");
        } else if (m == "BK") {
            check(c.Arg2 == -1.0f, "BK has one argument");
        } else {
            check(c.Arg1 == -1.0f && c.Arg2 == -1.0f, "an unknown command carries nothing");
        }
    }
    check(reachedX && reachedY, "the extents are reached by some coordinate");
    for (int p = 1; p <= PenCount; ++p)
        check(selected[p] == d.PensUsed[p], "PensUsed is exactly the pens SP selects");

    const float scale = fitScale(d.MaxX, d.MaxY, BoardWidth, BoardHeight);
    check(std::isfinite(scale) && scale > 0.0f, "the fit is a finite scale above 0");
    // The drawing fits the sheet, up to the float rounding of the scale itself.
    check(double(d.MaxX) * scale <= BoardWidth * (1.0 + 1e-6) &&
              double(d.MaxY) * scale <= BoardHeight * (1.0 + 1e-6),
          "the fitted drawing stays on the sheet");
    if (d.MaxX > 0 || d.MaxY > 0)
        check(double(d.MaxX) * scale >= BoardWidth * (1.0 - 1e-6) ||
                  double(d.MaxY) * scale >= BoardHeight * (1.0 - 1e-6),
              "the fit fills the sheet in one direction");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    DrawingDocument whole;
    readPlotText(bytes, whole);
    checkDocument(bytes, whole);

    // The same bytes in blocks of lengths chosen from the input: one byte at a time for
    // short inputs, mixed small and large blocks otherwise.
    Choices choose(bytes);
    DrawingDocument blocks;
    {
        PlotDecoder decoder(blocks);
        std::size_t at = 0;
        const bool bytewise = size <= 512 && choose.below(4) == 0;
        while (at < size) {
            std::size_t n = bytewise ? 1 : 1 + choose.below(choose.below(2) ? 8 : 4096);
            n = std::min(n, size - at);
            decoder.feed(bytes.substr(at, n));
            at += n;
        }
        decoder.finish();
    }
    check(sameDocument(whole, blocks), "blocks give the same list as one read");

    // The look that chooses a reading walks any bytes; text (no control code but the few plot
    // files carry) is never taken for a program or a picture.
    const bool text = std::all_of(bytes.begin(), bytes.end(), [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return (u >= 0x20 && u != 0x7F) ||
               (u != 0 && std::strchr("\t\n\v\f\r\x1b\x03\x0e\x0f\x08", c));
    });
    check(!text || !lookAt(bytes).binary, "text is never binary");

    // And through a real file, as the loader reads it.
    static const QString path = scratchFolder() + QStringLiteral("/input.plt");
    if (writeWhole(path, bytes)) {
        DrawingDocument file;
        QString error;
        check(readPlotFile(path, file, &error), "a readable file is read");
        check(sameDocument(whole, file), "the file gives the same list as the text");
    }
    return 0;
}

// HP-GL import: any bytes give either a plain refusal or a drawing the machine can run:
// pens from the carousel, whole coordinates inside the extents, the extents reached, the
// same drawing whether the bytes come at once or from a file in blocks of any size.

#include "FuzzSupport.h"

#include "common/DrawingDocument.h"
#include "drawing/PlotReader.h"
#include "hpgl/HpglImport.h"

#include <cmath>
#include <string_view>

using namespace ductora;
using namespace ductora::fuzz;

namespace {

// Small enough that a hostile input runs into them quickly.
constexpr std::int64_t MaxCommands = 2'000;
constexpr std::int64_t MaxWork = 20'000;

bool isWhole(float v)
{
    return std::isfinite(v) && std::rint(v) == v;
}

void checkDrawing(const DrawingDocument& d)
{
    check(d.Reading == DrawingReading::Hpgl, "the reading is HP-GL");
    check(!d.Commands.empty(), "a drawing has commands");
    check(d.commandCount() <= MaxCommands, "no more commands than allowed");
    check(d.MaxX >= 0 && d.MaxY >= 0, "extents at 0 or above");
    PenTable<bool> selected;
    bool down = false;
    bool penMounted = false;
    bool reachedX = false, reachedY = false;
    for (const PlotCommand& c : d.Commands) {
        const std::string_view m = c.Mnemonic.view();
        if (m == "SP") {
            check(isWhole(c.Arg1) && PenTable<bool>::isPen(static_cast<long long>(c.Arg1)),
                  "SP names a pen");
            check(c.Arg2 == -1.0f, "SP has one argument");
            selected[int(c.Arg1)] = true;
            penMounted = true;
            down = false;
            continue;
        }
        check(m == "PU" || m == "PD" || m == "PA", "only SP, PU, PD and PA");
        check(penMounted, "a pen is selected before the first move");
        check(isWhole(c.Arg1) && isWhole(c.Arg2), "whole coordinates");
        check(c.Arg1 >= 0 && c.Arg2 >= 0 && c.Arg1 <= float(d.MaxX) && c.Arg2 <= float(d.MaxY),
              "every coordinate within the extents");
        reachedX = reachedX || c.Arg1 == float(d.MaxX);
        reachedY = reachedY || c.Arg2 == float(d.MaxY);
        if (m == "PA")
            check(down, "PA draws on only while the pen is down");
        down = m == "PD" || (down && m == "PA");
    }
    check(reachedX && reachedY, "the extents are reached");
    for (int p = 1; p <= PenCount; ++p)
        check(selected[p] == d.PensUsed[p], "PensUsed is exactly the pens selected");
    check(d.Report.Unrecognised >= std::int64_t(d.Report.FirstUnrecognised.size()) &&
              d.Report.FirstUnrecognised.size() <= LoadReport::KeptCount,
          "the report keeps at most its few and counts them all");
    const float scale = fitScale(d.MaxX, d.MaxY, 792, 559);
    check(std::isfinite(scale) && scale > 0.0f, "the fit is a finite scale");
}

bool sameDrawing(const DrawingDocument& a, const DrawingDocument& b)
{
    return sameCommands(a.Commands, b.Commands) && a.MaxX == b.MaxX && a.MaxY == b.MaxY &&
           a.PensUsed == b.PensUsed && a.Report.Unrecognised == b.Report.Unrecognised &&
           a.Report.FirstUnrecognised == b.Report.FirstUnrecognised;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    HpglImportOptions options;
    options.MaxCommands = MaxCommands;
    options.MaxWork = MaxWork;

    DrawingDocument whole;
    QString error;
    const bool ok = importHpgl(bytes, whole, &error, options);
    if (ok)
        checkDrawing(whole);
    else
        check(!error.isEmpty() && whole.Commands.empty(), "a refusal says why and keeps nothing");

    // Through a real file read in small blocks chosen from the input; for one input in four,
    // so that the fuzzer's time goes mostly to the interpreter.
    static const QString path = scratchFolder() + QStringLiteral("/input.hpgl");
    Choices choose(bytes);
    if (choose.below(4) == 0 && writeWhole(path, bytes)) {
        options.ReadBlockSize = 1 + std::int64_t(choose.below(choose.below(2) ? 7 : 300));
        DrawingDocument file;
        QString fileError;
        const bool fileOk = readHpglFile(path, file, &fileError, options);
        check(fileOk == ok, "the file is read as the bytes are");
        check(!ok || sameDrawing(whole, file), "blocks give the same drawing as one read");
    }
    return 0;
}

#pragma once

#include "PictureFormat.h"
#include "common/DrawingDocument.h"
#include "common/Settings.h"
#include "drawing/PlotReport.h"
#include "machine/Machine.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace ductora {

// The window's layout: the sheet's inner size and where the carousel stands.
inline const BoardLayout WindowLayout{792, 559, 16, 514, 66};

// A drawing run on the machine and the final sheet written as a picture. This part of the
// renderer needs Qt Gui (the sheet, the sprites, the encoders), so it lives in a module of its
// own, loaded only when a picture is asked for: reading a drawing and telling about it starts
// without Gui and its thirty libraries.
struct SheetRunRequest {
    Settings settings;
    DrawingDocument drawing; // read and fitted; the run scales it in place
    bool paced = false;
    bool sprites = false; // the carriage and the holder over the paper, as the window shows it
    bool report = false;  // the plot report too, from the machine's start state
    // A drawing of several pages (PG) is plotted page by page, each on a fresh sheet: page 1
    // to `output`, page k to its sheetPath. With `page` set, that page alone, to `output`.
    int page = 0;
    QString output;
    PictureFormat format = PictureFormat::Bmp;
};

struct SheetRunResult {
    bool ok = false;
    QString error; // when not ok: what went wrong, for the user
    std::uint64_t steps = 0;
    std::uint64_t exchanges = 0;
    std::int64_t plotMs = 0;
    std::optional<PlotReport> plot; // when asked for
};

// The module's one entry point. The name carries the layout of the two structures above: a
// module from another build of the renderer is refused, not misread.
#define DUCTORA_SHEET_RUN_ENTRY "ductoraRunOnSheet_3"
using SheetRunEntry = void(SheetRunRequest& request, SheetRunResult& result);

} // namespace ductora

// The renderer's picture module: the machine run and the picture file.
#include "SheetRun.h"

#include "RenderHost.h"
#include "SheetPicture.h"
#include "drawing/DrawingPages.h"
#include "drawing/DrawingRun.h"
#include "machine/SheetFrame.h"
#include "settings/ProgramFolders.h"

#include <QCoreApplication>

#include <type_traits>
#include <utility>

using namespace ductora;

extern "C" Q_DECL_EXPORT void ductoraRunOnSheet_3(SheetRunRequest& request, SheetRunResult& result)
{
    static_assert(std::is_same_v<decltype(ductoraRunOnSheet_3), SheetRunEntry>);
    // As the window is after start-up: geometry, reset, no pen; then the load.
    RenderHost host(request.paced);
    DrawingDocument drawing;
    // The window shows every pen in its colour of the moment, the holder included. The paper
    // alone shows none of the pictures, and decoding them is a good part of a small run.
    Machine machine(host, request.settings, drawing,
                    request.sprites
                        ? MachinePictures::fromResources().withPenColors(request.settings.PenColors)
                        : MachinePictures(),
                    ProgramFolders::forProgram(QCoreApplication::applicationDirPath()));
    machine.setupGeometry(WindowLayout);
    machine.ResetMachine();
    DrawingDocument whole = std::move(request.drawing);
    if (request.report)
        result.plot = plotReport(whole.Commands, whole.DrawScale, whole.Reading, machine.state(),
                                 request.settings);
    const int pages = pageCount(whole);
    const int first = request.page ? request.page : 1;
    const int last = request.page ? request.page : pages;
    const std::int64_t start = host.sleptMicros();
    result.ok = true;
    for (int page = first; page <= last && result.ok; ++page) {
        // Every page on a sheet of its own: the run clears the sheet as a fresh one comes in.
        machine.drawing() = pages == 1 ? std::move(whole) : pageOf(whole, page);
        DrawIt(machine);
        const QImage& paper = machine.sheet().image();
        result.ok =
            writeSheetPicture(request.sprites ? composedFrame(paper, machine.shownFrame()) : paper,
                              request.page ? request.output : sheetPath(request.output, page),
                              request.format, &result.error);
    }
    result.steps = machine.motionSteps();
    result.exchanges = machine.exchanges();
    result.plotMs = (host.sleptMicros() - start) / 1000;
}

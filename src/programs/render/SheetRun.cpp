// The renderer's picture module: the machine run and the picture file.
#include "SheetRun.h"

#include "RenderHost.h"
#include "SheetPicture.h"
#include "drawing/DrawingRun.h"
#include "machine/SheetFrame.h"
#include "settings/ProgramFolders.h"

#include <QCoreApplication>

#include <type_traits>
#include <utility>

using namespace ductora;

extern "C" Q_DECL_EXPORT void ductoraRunOnSheet_2(SheetRunRequest& request, SheetRunResult& result)
{
    static_assert(std::is_same_v<decltype(ductoraRunOnSheet_2), SheetRunEntry>);
    // As the window is after start-up: geometry, reset, no pen; then the load.
    RenderHost host(request.paced);
    DrawingDocument drawing;
    // The window shows every pen in its colour of the moment, the holder included.
    Machine machine(host, request.settings, drawing,
                    MachinePictures::fromResources().withPenColors(request.settings.PenColors),
                    ProgramFolders::forProgram(QCoreApplication::applicationDirPath()));
    machine.setupGeometry(WindowLayout);
    machine.ResetMachine();
    machine.drawing() = std::move(request.drawing);
    if (request.report)
        result.plot = plotReport(machine.drawing().Commands, machine.drawing().DrawScale,
                                 machine.drawing().Reading, machine.state(), request.settings);
    const std::int64_t start = host.sleptMicros();
    DrawIt(machine);
    result.steps = machine.motionSteps();
    result.exchanges = machine.exchanges();
    result.plotMs = (host.sleptMicros() - start) / 1000;
    const QImage& paper = machine.sheet().image();
    result.ok =
        writeSheetPicture(request.sprites ? composedFrame(paper, machine.shownFrame()) : paper,
                          request.output, request.format, &result.error);
}

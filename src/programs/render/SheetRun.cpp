// The renderer's picture module: the machine run and the picture file.
#include "SheetRun.h"

#include "RenderHost.h"
#include "SheetPicture.h"
#include "drawing/DrawingRun.h"
#include "settings/ProgramFolders.h"

#include <QCoreApplication>

#include <utility>

using namespace ductora;

extern "C" Q_DECL_EXPORT void ductoraRunOnSheet_1(SheetRunRequest& request, SheetRunResult& result)
{
    static_assert(std::is_same_v<decltype(ductoraRunOnSheet_1), SheetRunEntry>);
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
    machine.setSpritesDeferred(true);
    const std::int64_t start = host.sleptMicros();
    DrawIt(machine);
    // Without the sprites the sheet holds the drawing alone, for comparing with others.
    if (!request.noSprites)
        machine.setSpritesDeferred(false);
    result.steps = machine.motionSteps();
    result.exchanges = machine.exchanges();
    result.plotMs = (host.sleptMicros() - start) / 1000;
    result.ok =
        writeSheetPicture(machine.sheet().image(), request.output, request.format, &result.error);
}

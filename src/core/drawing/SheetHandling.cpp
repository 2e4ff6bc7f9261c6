#include "drawing/SheetHandling.h"

#include "drawing/Loader.h"
#include "drawing/PictureFormats.h"
#include "machine/Machine.h"

#include <QDir>
#include <QFileInfo>
#include <QPointF>

namespace ductora {

namespace {

constexpr int SlidePixels = 3; // how far the sheet moves per step
constexpr int SlideStepMs = 1;
constexpr int OutsidePauseMs = 300; // the sheet waits outside, cleared, before it comes back

const QString BitmapExtension = QStringLiteral(".bmp");

// Counts the ejects under way for as long as it lives.
class SlideGuard {
public:
    explicit SlideGuard(int& count) : count_(count) { ++count_; }
    ~SlideGuard() { --count_; }
    SlideGuard(const SlideGuard&) = delete;
    SlideGuard& operator=(const SlideGuard&) = delete;

private:
    int& count_;
};

} // namespace

SheetHandler::SheetHandler(Machine& machine, OperatorQuestions& questions)
    : machine_(machine), questions_(&questions)
{
}

bool SheetHandler::ending() const
{
    return machine_.host().isShuttingDown();
}

void SheetHandler::eject()
{
    if (ending() || ejectPending_)
        return; // the operator already agreed; the sheet goes out when the run ends
    if (ConfirmDiscard(machine_, *questions_))
        return;
    MachineState& s = machine_.state();
    if (s.Drawing || runActive_) {
        // The click came inside the run's yield: resetting the machine here would let the
        // run go on over a fresh sheet. Stop it and eject once it has returned.
        s.Drawing = false;
        ejectPending_ = true;
        return;
    }
    slideOutAndBack();
}

void SheetHandler::runStarted()
{
    runActive_ = true;
    plotted_ = PlottedDrawing::of(machine_.drawing());
}

void SheetHandler::runEnded()
{
    runActive_ = false;
    if (!ejectPending_)
        return;
    ejectPending_ = false;
    if (ending())
        return;
    slideOutAndBack();
}

namespace {

// How many steps one slide takes: 1 to BoardWidth in steps of 2.
std::int32_t slideSteps(std::int32_t boardWidth)
{
    return boardWidth > 0 ? boardWidth / 2 + boardWidth % 2 : 0;
}

// One slide of the sheet by dx pixels per step; false when the program began to end.
bool slide(Machine& machine, int dx)
{
    const std::int32_t steps = slideSteps(machine.state().BoardWidth);
    MachineHost& host = machine.host();
    for (std::int32_t i = 0; i < steps; ++i) {
        if (host.isShuttingDown())
            return false;
        host.slideSheet(dx);
        machine.timeline().sleep(SlideStepMs);
        host.yieldOnce();
    }
    return !host.isShuttingDown();
}

} // namespace

bool swapSheet(Machine& machine)
{
    const MachineTimeline::Action paced(machine.timeline());
    MachineHost& host = machine.host();
    if (!slide(machine, -SlidePixels))
        return false;
    if (machine.settings().SoundsEnabled)
        host.playCue(CuePenUpDown);
    // Cleared while it is out: the carriage shows again at its next step.
    machine.clearSheetForRun(machine.sheet().backgroundColor());
    machine.timeline().pause(OutsidePauseMs);
    if (!slide(machine, SlidePixels))
        return false;
    if (machine.settings().SoundsEnabled)
        host.playCue(CueCarousel);
    return true;
}

void drawFromPenTip(Machine& machine)
{
    const MachineState& s = machine.state();
    machine.sheet().setCurrentPoint(QPointF(static_cast<float>(s.PenX + float(s.OriginX)),
                                            static_cast<float>(float(s.OriginY) - s.PenY)));
}

bool feedPage(Machine& machine)
{
    MachineState& s = machine.state();
    if (s.PenIsDown)
        machine.RaisePen();
    if (!swapSheet(machine))
        return false;
    drawFromPenTip(machine);
    s.StepDelay = 1;
    machine.Move2XY(0, 0);
    return !machine.host().isShuttingDown();
}

std::int64_t sheetSwapMicros(std::int32_t boardWidth, int speed)
{
    return 2 * std::int64_t(slideSteps(boardWidth)) *
               MachineTimeline::pacedMicros(SlideStepMs, speed) +
           MachineTimeline::pacedMicros(OutsidePauseMs, speed);
}

void SheetHandler::slideOutAndBack()
{
    const SlideGuard guard(slidesGoing_);
    if (!swapSheet(machine_))
        return;
    machine_.ResetMachine();
    plotted_.reset();
}

QString SheetHandler::proposedBitmapPath() const
{
    return proposedBitmapPath(machine_.folders(), machine_.drawing().DrawingTitle);
}

QString SheetHandler::proposedBitmapPath(const ProgramFolders& folders, const QString& title)
{
    return QDir(folders.bitmaps).filePath(title + BitmapExtension);
}

namespace {

bool saveVectors(const SheetToSave& sheet, const QString& path, OperatorQuestions& questions)
{
    const QString title = QStringLiteral("Save the current image");
    if (!sheet.plotted || !sheet.writeVectors || !*sheet.writeVectors || !sheet.settings) {
        questions.reportError(
            title, QStringLiteral("\"%1\" is not written: SVG and PDF hold the drawing itself, and "
                                  "no drawing has been plotted on this sheet. BMP and PNG save "
                                  "the sheet as it is.")
                       .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    QString error;
    if (!(*sheet.writeVectors)(sheet.plotted->commands, sheet.plotted->scale,
                               sheet.plotted->reading, sheet.plotted->penWidths, *sheet.settings,
                               sheet.sheetSize, path, &error)) {
        questions.reportError(title, error);
        return false;
    }
    return true;
}

} // namespace

bool saveSheetPicture(const SheetToSave& sheet, const QString& proposedPath,
                      OperatorQuestions& questions)
{
    const std::optional<ChosenPicture> chosen = questions.choosePictureToSave(proposedPath);
    if (!chosen)
        return false;
    const QString path = picturePathFor(chosen->path, chosen->filter);
    if (path.isEmpty())
        return false;
    // The dialog asked about the name it showed; the extension added here names another file.
    if (path != chosen->path && QFileInfo::exists(path) && !questions.confirmReplace(path))
        return false;

    const std::optional<PictureFormat> format = formatOfName(path);
    if (format && isVectorFormat(*format))
        return saveVectors(sheet, path, questions);
    if (QString error; !writePicture(sheet.paper, path, &error)) {
        questions.reportError(QStringLiteral("Save the current image"), error);
        return false;
    }
    return true;
}

bool SheetHandler::save()
{
    const MachineState& state = machine_.state();
    const SheetToSave sheet{machine_.sheet().image(), plotted_ ? &*plotted_ : nullptr,
                            &writeVectors_, &machine_.settings(),
                            QSize(state.BoardWidth, state.BoardHeight)};
    if (!saveSheetPicture(sheet, proposedBitmapPath(), *questions_))
        return false;
    MachineState& s = machine_.state();
    machine_.host().showTitle(machine_.drawing().DrawingTitle);
    // A run still drawing keeps changing the sheet after the file was written.
    if (!s.Drawing)
        s.SheetChanged = false;
    return true;
}

} // namespace ductora

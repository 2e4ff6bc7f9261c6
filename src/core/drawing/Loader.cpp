#include "drawing/Loader.h"

#include "drawing/DrawingRun.h"
#include "drawing/PlotReader.h"
#include "hpgl/HpglImport.h"
#include "machine/Machine.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace ductora {
namespace {

// Anything that runs inside a yield must not load over a list that is in use.
bool busy(const Machine& machine)
{
    return machine.state().Drawing || machine.isExchanging();
}

// Reads and fits the file; on success the machine's drawing becomes the new one.
bool loadInto(Machine& machine, OperatorQuestions& questions, const QString& path,
              const QString& title, DrawingReading reading = DrawingReading::Dialect)
{
    DrawingDocument fresh;
    QString error;
    questions.setBusyPointer(true);
    const bool ok = readDrawing(path, title, machine.state().BoardWidth,
                                machine.state().BoardHeight, fresh, &error, reading);
    questions.setBusyPointer(false);
    if (!ok) {
        questions.reportError(QStringLiteral("Cannot open the drawing"), error);
        return false;
    }
    // A run may have been started from a yield of the questions above.
    if (busy(machine))
        return false;
    machine.drawing() = std::move(fresh);
    return true;
}

} // namespace

QString drawingsFolder(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("Drawings"));
}

bool ConfirmDiscard(Machine& machine, OperatorQuestions& questions)
{
    if (!machine.state().SheetChanged)
        return false;
    return !questions.confirmContinueAnyway();
}

bool readDrawing(const QString& path, const QString& title, std::int32_t boardWidth,
                 std::int32_t boardHeight, DrawingDocument& out, QString* error,
                 DrawingReading reading)
{
    const bool read = reading == DrawingReading::Hpgl ? readHpglFile(path, out, error)
                                                      : readPlotFile(path, out, error);
    if (!read)
        return false;
    out.DrawScale = fitScale(out.MaxX, out.MaxY, boardWidth, boardHeight);
    out.DrawingTitle = title;
    out.DrawingPath = path;
    return true;
}

void LoadDrawing(Machine& machine, OperatorQuestions& questions, const QString& name)
{
    if (busy(machine))
        return;

    if (!name.isEmpty()) {
        const QString path = QDir(drawingsFolder(machine.programFolder())).filePath(name);
        if (loadInto(machine, questions, path, name))
            DrawIt(machine);
        return;
    }

    if (ConfirmDiscard(machine, questions))
        return;
    const std::optional<ChosenDrawing> chosen =
        questions.chooseDrawingToOpen(drawingsFolder(machine.programFolder()));
    if (!chosen || chosen->path.isEmpty())
        return;
    const QString fileName = QFileInfo(chosen->path).fileName();
    if (fileName.size() < 4)
        return;
    const DrawingReading reading = readingFor(*chosen);
    // The machine's own files lose their last four characters (".plt"); HP-GL files, whose
    // extensions vary in length, lose their extension.
    const QString title = reading == DrawingReading::Hpgl && fileName.contains('.')
                              ? fileName.left(fileName.lastIndexOf('.'))
                              : fileName.chopped(4);
    if (busy(machine) || !loadInto(machine, questions, chosen->path, title, reading))
        return;
    if (questions.showPreview() > 0)
        DrawIt(machine);
}

void PlotTestDrawing(Machine& machine, OperatorQuestions& questions)
{
    if (busy(machine))
        return;
    if (!ConfirmDiscard(machine, questions))
        LoadDrawing(machine, questions, TestDrawingName);
}

} // namespace ductora

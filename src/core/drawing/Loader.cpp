#include "drawing/Loader.h"

#include "drawing/DrawingRun.h"
#include "drawing/ReadingChoice.h"
#include "machine/Machine.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <utility>

namespace ductora {
namespace {

// Anything that runs inside a yield must not load over a list that is in use.
bool busy(const Machine& machine)
{
    return machine.state().Drawing || machine.isExchanging();
}

// Reads and fits the file, with the given reading or, without one, the reading its content
// calls for; on success the machine's drawing becomes the new one.
bool loadInto(Machine& machine, OperatorQuestions& questions, const QString& path,
              const QString& title, std::optional<DrawingReading> reading)
{
    std::optional<DrawingDocument> fresh =
        loadForSheet(questions, path, title, machine.state().BoardWidth,
                     machine.state().BoardHeight, reading, machine.settings().PenColors);
    // A run may have been started from a yield of the questions asked meanwhile.
    if (!fresh || busy(machine))
        return false;
    machine.drawing() = std::move(*fresh);
    return true;
}

// A chosen file through the preview; "Draw It !" plots it.
void loadAndPreview(Machine& machine, OperatorQuestions& questions, const QString& path,
                    std::optional<DrawingReading> reading)
{
    if (busy(machine) || !loadInto(machine, questions, path, drawingTitleOf(path), reading))
        return;
    if (questions.showPreview() > 0)
        DrawIt(machine);
}

// A command's text as it can be shown on one line: control characters by their escapes.
QString visibleText(const QString& text)
{
    QString shown;
    for (const QChar c : text) {
        if (c == QLatin1Char('\r'))
            shown += QStringLiteral("\\r");
        else if (c == QLatin1Char('\n'))
            shown += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            shown += QStringLiteral("\\t");
        else if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

} // namespace

QString drawingTitleOf(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

QString describeUnrecognised(const LoadReport& report)
{
    if (report.Unrecognised == 0)
        return QString();
    QString text = report.Unrecognised == 1
                       ? QStringLiteral("1 command was not understood:")
                       : QStringLiteral("%1 commands were not understood; the first:")
                             .arg(report.Unrecognised);
    for (const UnrecognisedCommand& u : report.FirstUnrecognised)
        text += QStringLiteral("\n  at byte %1: %2").arg(u.Offset).arg(visibleText(u.Text));
    return text;
}

std::optional<DrawingDocument> loadForSheet(OperatorQuestions& questions, const QString& path,
                                            const QString& title, std::int32_t boardWidth,
                                            std::int32_t boardHeight,
                                            std::optional<DrawingReading> reading,
                                            const PenTable<Color>& penColors)
{
    DrawingDocument fresh;
    QString error;
    questions.setBusyPointer(true);
    const bool ok =
        reading ? readDrawing(path, title, boardWidth, boardHeight, fresh, &error, *reading,
                              penColors)
                : readDrawingByContent(path, title, boardWidth, boardHeight, fresh, &error,
                                       penColors);
    questions.setBusyPointer(false);
    if (!ok) {
        questions.reportError(QStringLiteral("Cannot open the drawing"), error);
        return std::nullopt;
    }
    if (!hasSomethingToPlot(fresh)) {
        QString message = QStringLiteral("The drawing \"%1\" holds no command that draws: "
                                         "there is nothing to plot.")
                              .arg(QDir::toNativeSeparators(path));
        const QString unread = describeUnrecognised(fresh.Report);
        if (!unread.isEmpty())
            message += QStringLiteral("\n\n") + unread;
        questions.reportError(QStringLiteral("Nothing to plot"), message);
        return std::nullopt;
    }
    return fresh;
}

bool ConfirmDiscard(Machine& machine, OperatorQuestions& questions)
{
    if (!machine.state().SheetChanged)
        return false;
    return !questions.confirmContinueAnyway();
}

void LoadDrawing(Machine& machine, OperatorQuestions& questions, const QString& name)
{
    if (busy(machine))
        return;

    if (!name.isEmpty()) {
        const QString path = QDir(machine.folders().drawings).filePath(name);
        if (loadInto(machine, questions, path, name, DrawingReading::Dialect))
            DrawIt(machine);
        return;
    }

    if (ConfirmDiscard(machine, questions))
        return;
    const std::optional<ChosenDrawing> chosen =
        questions.chooseDrawingToOpen(machine.folders().drawings);
    if (!chosen || chosen->path.isEmpty())
        return;
    loadAndPreview(machine, questions, chosen->path, readingFor(*chosen));
}

void OpenDrawing(Machine& machine, OperatorQuestions& questions, const QString& path)
{
    if (busy(machine) || ConfirmDiscard(machine, questions))
        return;
    // No filter was chosen: as under "All files", the extension, else the content decides.
    loadAndPreview(machine, questions, path, readingFor(ChosenDrawing{path, OpenFilter::AllFiles}));
}

void PlotTestDrawing(Machine& machine, OperatorQuestions& questions)
{
    if (busy(machine))
        return;
    if (!ConfirmDiscard(machine, questions))
        LoadDrawing(machine, questions, TestDrawingName);
}

} // namespace ductora

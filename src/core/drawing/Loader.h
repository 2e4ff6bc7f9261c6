#pragma once

#include "common/DrawingDocument.h"
#include "drawing/OperatorQuestions.h"

#include <QString>

#include <cstdint>

namespace ductora {

class Machine;

// The drawing the Test button plots, in the Drawings folder beside the program.
inline const QString TestDrawingName = QStringLiteral("TestDuctora.PLT");

// The folder the open dialog starts in and named drawings are loaded from.
QString drawingsFolder(const QString& programFolder);

// Asked before the sheet's unsaved drawing is given up. True means: abandon the action.
bool ConfirmDiscard(Machine& machine, OperatorQuestions& questions);

// Reads the plot file at `path` into `out` (a fresh document) with the given reading and fits
// it to the sheet: Commands, PensUsed, MaxX, MaxY, Reading, Report, DrawScale,
// DrawingTitle = title, DrawingPath = path. False with a message naming the file when it
// cannot be read (or, read as HP-GL, holds nothing to draw).
bool readDrawing(const QString& path, const QString& title, std::int32_t boardWidth,
                 std::int32_t boardHeight, DrawingDocument& out, QString* error,
                 DrawingReading reading = DrawingReading::Dialect);

// With a name: loads Drawings/<name> and plots it at once. Without: asks ConfirmDiscard, lets
// the operator choose a file, loads it and shows the preview, plotting on "Draw It !".
// A file that cannot be read is reported and changes nothing: the previous drawing and the
// sheet stay. Does nothing while a run or a pen exchange is going on, so that the list a
// run is reading is never replaced.
void LoadDrawing(Machine& machine, OperatorQuestions& questions, const QString& name);

// The Test button: ConfirmDiscard, then the test drawing.
void PlotTestDrawing(Machine& machine, OperatorQuestions& questions);

} // namespace ductora

#pragma once

#include "common/DrawingDocument.h"
#include "drawing/OperatorQuestions.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace ductora {

class Machine;

// The drawing the Test button plots, in the Drawings folder.
inline const QString TestDrawingName = QStringLiteral("TestDuctora.PLT");

// Asked before the sheet's unsaved drawing is given up. True means: abandon the action.
bool ConfirmDiscard(Machine& machine, OperatorQuestions& questions);

// Reads the plot file at `path` into `out` (a fresh document) with the given reading and fits
// it to the sheet: Commands, PensUsed, MaxX, MaxY, Reading, Report, DrawScale,
// DrawingTitle = title, DrawingPath = path. False with a message naming the file when it
// cannot be read (or, read as HP-GL, holds nothing to draw). The pen colours are the
// carousel's: an HP-GL file's coloured pens are drawn by the nearest of them.
bool readDrawing(const QString& path, const QString& title, std::int32_t boardWidth,
                 std::int32_t boardHeight, DrawingDocument& out, QString* error,
                 DrawingReading reading = DrawingReading::Dialect,
                 const PenTable<Color>& penColors = DefaultPenColors);

// The scale a drawing read with the given reading is fitted with. The dialect keeps its own
// fit (fitScale), which maps MaxX onto BoardWidth, one past the sheet's last column; an
// HP-GL drawing is fitted onto the last column and row, so that the outermost line of a
// framed drawing stays on the sheet.
float drawingFitScale(DrawingReading reading, std::int32_t maxX, std::int32_t maxY,
                      std::int32_t boardWidth, std::int32_t boardHeight);

// The title a chosen file's drawing carries: its name without the folder and without its
// extension, if it has one ("House.plt" -> "House", "typo.hpgl" -> "typo", "sample" ->
// "sample"); a name that only begins with a "." (".plt") is kept whole.
QString drawingTitleOf(const QString& path);

// True when the drawing has something for the run to plot: a coordinate command with a
// pair. An empty file, or one of nothing but commands the machine cannot act on, has not.
bool hasSomethingToPlot(const DrawingDocument& d);

// The commands the reader did not understand, in words for the operator; empty when none.
QString describeUnrecognised(const LoadReport& report);

// Reads and fits the file for a sheet of that size, and checks that it holds something to
// plot; a failure is told to the operator and gives nothing. The window prepares a drawing
// this way on its own thread, before the machine is given it.
std::optional<DrawingDocument> loadForSheet(OperatorQuestions& questions, const QString& path,
                                            const QString& title, std::int32_t boardWidth,
                                            std::int32_t boardHeight,
                                            std::optional<DrawingReading> reading,
                                            const PenTable<Color>& penColors = DefaultPenColors);

// With a name: loads Drawings/<name> and plots it at once. Without: asks ConfirmDiscard, lets
// the operator choose a file, loads it and shows the preview, plotting on "Draw It !".
// A file that cannot be read, or holds nothing to plot, is reported and changes nothing:
// the previous drawing, the panel and the sheet stay. Does nothing while a run or a pen exchange is
// going on, so that the list a run is reading is never replaced.
void LoadDrawing(Machine& machine, OperatorQuestions& questions, const QString& name);

// A file the operator named without the open dialog (on the command line, or dropped on the
// window): as Start after its dialog, ConfirmDiscard first, then the preview and the run.
void OpenDrawing(Machine& machine, OperatorQuestions& questions, const QString& path);

// The Test button: ConfirmDiscard, then the test drawing.
void PlotTestDrawing(Machine& machine, OperatorQuestions& questions);

} // namespace ductora

#pragma once

#include "drawing/OperatorQuestions.h"
#include "settings/ProgramFolders.h"

#include "common/DrawingDocument.h"
#include "common/Settings.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace ductora {

class Machine;

// The sheet out of the machine, cleared while it is out, and back in, with the eject's cues:
// what Eject and a drawing's page feed both do to the paper. False when the program began to
// end on the way.
bool swapSheet(Machine& machine);
// How long swapSheet takes on the machine's timeline, the sheet `boardWidth` pixels wide, at
// `speed` times the machine's pace.
std::int64_t sheetSwapMicros(std::int32_t boardWidth, int speed);

// A page feed, as a drawing's PG and a sender's PG on the plotter line have it: the pen
// lifted, the sheet swapped, and the pen back at home before the next page. The pen stays in
// the holder and the machine is not reset. False when the program began to end on the way.
bool feedPage(Machine& machine);

// Lines drawn from now on start at the pen tip, not where the sheet's last line ended (a
// clear puts that at the top-left corner).
void drawFromPenTip(Machine& machine);

// The drawing as a run was handed it, before the run scaled its list in place: what Save
// writes as vectors.
struct PlottedDrawing {
    std::vector<PlotCommand> commands;
    float scale = 1;
    DrawingReading reading = DrawingReading::Dialect;
    std::vector<PenWidthChange> penWidths;

    static PlottedDrawing of(const DrawingDocument& drawing)
    {
        return {drawing.Commands, drawing.DrawScale, drawing.Reading, drawing.PenWidths};
    }
};

// Writes a drawing as vectors (SVG or PDF, by the name's extension): its commands as read,
// the scale it was plotted at, its reading, its pen widths, the preferences and the sheet's
// size.
using VectorWriter = std::function<bool(const std::vector<PlotCommand>&, float, DrawingReading,
                                        const std::vector<PenWidthChange>&, const Settings&, QSize,
                                        const QString&, QString*)>;

// What Save may write of a sheet: its paper as a picture, and the drawing last plotted on it
// (none on a clean sheet) through `writeVectors` (none: the vector formats are refused).
struct SheetToSave {
    const QImage& paper;
    const PlottedDrawing* plotted = nullptr;
    const VectorWriter* writeVectors = nullptr;
    const Settings* settings = nullptr;
    QSize sheetSize;
};

// The save dialog on `proposedPath`, the file name the chosen name and filter give, the
// question before a file the dialog did not show is replaced, then the paper as a BMP or PNG
// file or the drawing as SVG or PDF; a failure is told to the operator. True when the file
// was written.
bool saveSheetPicture(const SheetToSave& sheet, const QString& proposedPath,
                      OperatorQuestions& questions);

// The sheet as a whole: Eject slides it out of the machine, clears it and slides a clean one
// back in; Save writes it as a bitmap file.
//
// The window calls eject() and save() from its buttons, runStarted() when a drawing run
// begins and runEnded() once DrawIt has returned, and asks ejectInProgress() before it
// starts a drawing (Start, Test).
class SheetHandler {
public:
    SheetHandler(Machine& machine, OperatorQuestions& questions);

    // Who answers the questions from now on (tests answer them themselves).
    void setQuestions(OperatorQuestions& questions) { questions_ = &questions; }

    // A click on Eject. Asks before an unsaved drawing is given up. During a drawing run the
    // run is stopped and the sheet goes out once the run has ended (runEnded()), so the run
    // never goes on over the reset machine. Clicked again during a slide, a whole eject of its
    // own runs inside it; every eject moves the sheet out and back by the same amount.
    void eject();

    using VectorWriter = ductora::VectorWriter;
    // Without one, Save offers the vector formats but says it cannot write them.
    void setVectorWriter(VectorWriter writer) { writeVectors_ = std::move(writer); }

    // A click on Save: the save dialog, then the sheet as a 24-bit BMP file or a PNG file, or
    // the drawing last plotted on it as SVG or PDF, as the name or the dialog's filter asks.
    // True when the file was written.
    bool save();

    // A drawing run has begun; an eject clicked before runEnded() waits for the run's end,
    // also once Stop has let the run finish its current command.
    void runStarted();
    // The drawing run is over (DrawIt has returned): carries out an eject that was asked for
    // during the run, without asking again.
    void runEnded();

    // True while the sheet slides; Start and Test do nothing meanwhile.
    bool ejectInProgress() const { return slidesGoing_ > 0; }
    // True when an eject waits for the drawing run to end.
    bool ejectPending() const { return ejectPending_; }

    // The bitmap name the save dialog proposes: <DrawingTitle>.bmp in the program's folder, or
    // in the user's pictures folder for an installed program.
    QString proposedBitmapPath() const;
    // The same for a drawing of that title, with the bitmaps' folder of `folders`.
    static QString proposedBitmapPath(const ProgramFolders& folders, const QString& title);

    // The slide out, the clear, the pause, the slide back and the reset, with nothing asked:
    // the window's machine thread runs it once the operator has agreed and any run is over.
    void slideOutAndBack();

private:
    bool ending() const;

    Machine& machine_;
    OperatorQuestions* questions_;
    VectorWriter writeVectors_;
    // The drawing as the last run was handed it, before the run scaled its list in place;
    // cleared with the sheet.
    std::optional<PlottedDrawing> plotted_;
    int slidesGoing_ = 0; // more than one when an eject runs inside another's slide
    bool runActive_ = false;
    bool ejectPending_ = false;
};

} // namespace ductora

// Reading a drawing file and fitting it to the sheet: no machine and no picture, so that a
// program that only reads (ductora-render --info) needs nothing of Qt Gui.
#include "drawing/Loader.h"

#include "drawing/PlotReader.h"
#include "hpgl/HpglImport.h"

#include <algorithm>

namespace ductora {

float drawingFitScale(DrawingReading reading, std::int32_t maxX, std::int32_t maxY,
                      std::int32_t boardWidth, std::int32_t boardHeight)
{
    if (reading == DrawingReading::Dialect)
        return fitScale(maxX, maxY, boardWidth, boardHeight);
    return fitScale(maxX, maxY, std::max(boardWidth - 1, 1), std::max(boardHeight - 1, 1));
}

bool readDrawing(const QString& path, const QString& title, std::int32_t boardWidth,
                 std::int32_t boardHeight, DrawingDocument& out, QString* error,
                 DrawingReading reading, const PenTable<Color>& penColors)
{
    HpglImportOptions hpgl;
    hpgl.PenColors = penColors;
    const bool read = reading == DrawingReading::Hpgl ? readHpglFile(path, out, error, hpgl)
                                                      : readPlotFile(path, out, error);
    if (!read)
        return false;
    out.DrawScale = drawingFitScale(reading, out.MaxX, out.MaxY, boardWidth, boardHeight);
    out.DrawingTitle = title;
    out.DrawingPath = path;
    return true;
}

bool hasSomethingToPlot(const DrawingDocument& d)
{
    for (const PlotCommand& c : d.Commands) {
        const bool coordinate = c.Mnemonic == "PA" || c.Mnemonic == "PU" || c.Mnemonic == "PD";
        if (coordinate && c.Arg1 > -1.0f && c.Arg2 > -1.0f)
            return true;
    }
    return false;
}

} // namespace ductora

#pragma once

#include "common/DrawingDocument.h"

#include <QString>
#include <QStringList>

namespace ductora {

// The filters of the open dialog, in the order it offers them; the first is selected when it
// opens. The chosen filter decides how the file is read.
enum class OpenFilter { Ductora, Hpgl, AllFiles };

// The dialog's text of each filter, in that order: "Ductora drawings (*.plt)", then the HP-GL
// files by their usual extensions, then every file.
QStringList openFilterTexts();
// The filter of a text from openFilterTexts(); the first for any other text.
OpenFilter openFilterOf(const QString& text);

// What the open dialog answered: the file and the filter it was chosen under.
struct ChosenDrawing {
    QString path;
    OpenFilter filter = OpenFilter::Ductora;
};

// The machine's own plot files under their filter, HP-GL under its filter (".plt" included:
// many tools write HP-GL under that name). Under "All files" the extension decides: the HP-GL
// extensions other than ".plt" read as HP-GL, any other file as the machine's own.
DrawingReading readingFor(const ChosenDrawing& chosen);

} // namespace ductora

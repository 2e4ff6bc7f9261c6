#pragma once

#include "common/DrawingDocument.h"

#include <QString>
#include <QStringList>

#include <optional>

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

// The reading a choice fixes: HP-GL under its filter (".plt" included: many tools write HP-GL
// under that name), and under "All files" for the HP-GL extensions other than ".plt". None
// for the machine's own filter and any other file under "All files": the file's content
// decides (readDrawingByContent).
std::optional<DrawingReading> readingFor(const ChosenDrawing& chosen);

} // namespace ductora

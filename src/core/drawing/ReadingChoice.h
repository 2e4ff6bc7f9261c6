#pragma once

#include "common/DrawingDocument.h"

#include <QString>

#include <cstdint>
#include <string_view>

namespace ductora {

// What the first bytes of a file say about how it can be read. Many tools write real HP-GL
// under ".plt", the machine's own extension, so a file opened without an explicit reading is
// looked at before it is read.
struct FileLook {
    // Not text at all (an executable, an image): NUL bytes and other control codes that no
    // plot file holds make up a noticeable share of it.
    bool binary = false;
    // Holds HP-GL that the machine's own files never have: a command of HP-GL's beyond SP,
    // PU, PD and PA (IN, SC, LB, CI, ...), an escape sequence, a command ended by a line
    // break or by the next command instead of ";", several pairs in one PU, PD or PA (unless
    // the file also holds BK, which only the machine's own files have).
    bool holdsHpgl = false;
};

// The bytes looked at: the first ones of a file are enough to tell.
inline constexpr std::int64_t LookedAtBytes = 64 * 1024;

FileLook lookAt(std::string_view head);

// The note a drawing carries when its content, not the operator, chose HP-GL.
inline const QString NotADuctoraDrawing = QStringLiteral("the file is not a Ductora drawing");

// Reads and fits a file that was opened without an explicit reading (the default filter, a
// file named on the command line or dropped on the window), as readDrawing does:
// - what the machine's own reading takes without a command it does not understand, and with
//   something to plot, stays that reading, whatever else the file holds;
// - a file that is not text is refused, with a message naming it;
// - a file that holds HP-GL the machine's own files cannot have, and in which that reading
//   leaves commands not understood or finds nothing to plot, is read as HP-GL, and
//   out.ReadingNote says why;
// - anything else keeps the machine's own reading, with its report of what it skipped.
bool readDrawingByContent(const QString& path, const QString& title, std::int32_t boardWidth,
                          std::int32_t boardHeight, DrawingDocument& out, QString* error,
                          const PenTable<Color>& penColors = DefaultPenColors);

} // namespace ductora

#pragma once

#include "common/Colors.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace ductora {

// One command of a plot file. The mnemonic is the raw first two bytes of the command's
// text (fewer when the text is shorter), so a command after a line break keeps "\r\n".
struct PlotCommand {
    std::string Mnemonic;
    float Arg1 = -1.0f;
    float Arg2 = -1.0f;

    bool is(const char* mnemonic) const { return Mnemonic == mnemonic; }
    bool operator==(const PlotCommand&) const = default;
};

// The loaded drawing: what the loader produces and the drawing run consumes.
struct DrawingDocument {
    std::vector<PlotCommand> Commands; // CommandCount is Commands.size()
    PenTable<bool> PensUsed;
    std::int32_t MaxX = 0;
    std::int32_t MaxY = 0;
    float DrawScale = 1.0f;
    QString DrawingTitle = QStringLiteral("No title");
    QString DrawingPath;

    int commandCount() const { return static_cast<int>(Commands.size()); }
};

} // namespace ductora

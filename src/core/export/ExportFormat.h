#pragma once

#include <QString>

#include <optional>

namespace ductora {

// The formats the drawing is written in as vectors, or drawn from them.
enum class ExportFormat { Svg, Pdf, Png };

// From the name's extension, in any letter case; none for any other name. Qt Core alone, so
// that a program can check a name without loading the writers.
std::optional<ExportFormat> exportFormatOf(const QString& path);

} // namespace ductora

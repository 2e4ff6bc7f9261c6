#pragma once

#include "common/DrawingDocument.h"
#include "common/Settings.h"

#include <QCommandLineParser>
#include <QSize>
#include <QString>

#include <optional>

namespace ductora {

// --export OUT.svg|OUT.pdf|OUT.png [--size WxH]: the drawing as vectors, without the machine.
struct ExportRequest {
    QString path;              // empty: no export
    std::optional<QSize> size; // of a PNG
};

void addExportOptions(QCommandLineParser& parser);
// Fills `request` from a parsed command line; an error text for bad arguments.
std::optional<QString> readExportOptions(const QCommandLineParser& parser, ExportRequest& request);

// Writes the export asked for, of the drawing as read, on a sheet of `sheet` pixels.
bool writeExport(const ExportRequest& request, const DrawingDocument& drawing,
                 const Settings& settings, QSize sheet, QString* error);

} // namespace ductora

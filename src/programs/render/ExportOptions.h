#pragma once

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
// Fills `request` from a parsed command line; an error text for bad arguments. Qt Core alone:
// the writers are in ExportRun.
std::optional<QString> readExportOptions(const QCommandLineParser& parser, ExportRequest& request);

} // namespace ductora

#include "RenderModules.h"

#include "Listen.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <cstdio>

namespace ductora {
namespace {

// The entry `entry` of the module `name`, found from the program's own folder, never from the
// working folder or a search path. The module stays loaded until the program ends.
template <typename Entry> Entry* moduleEntry(const char* name, const char* entry, QString* error)
{
    const QString path = QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral(DUCTORA_MODULE_DIR "/") +
                                       QString::fromLatin1(name) + QStringLiteral(".so"));
    QLibrary module(QDir::cleanPath(path));
    auto* found = reinterpret_cast<Entry*>(module.resolve(entry));
    if (!found)
        *error = QStringLiteral("The %1 part of ductora-render cannot be loaded: %2")
                     .arg(QString::fromLatin1(name), module.errorString());
    return found;
}

} // namespace

SheetRunResult runOnSheet(SheetRunRequest& request)
{
    SheetRunResult result;
    if (auto* entry = moduleEntry<SheetRunEntry>("ductora-render-sheet", DUCTORA_SHEET_RUN_ENTRY,
                                                 &result.error))
        entry(request, result);
    return result;
}

bool writeExport(const ExportRunRequest& run, QString* error)
{
    if (run.request.path.isEmpty())
        return true;
    auto* entry =
        moduleEntry<ExportRunEntry>("ductora-render-sheet", DUCTORA_EXPORT_RUN_ENTRY, error);
    return entry && entry(run, error);
}

int runPlotter(const QStringList& args)
{
    QString error;
    auto* entry =
        moduleEntry<PlotterRunEntry>("ductora-render-plotter", DUCTORA_PLOTTER_RUN_ENTRY, &error);
    if (!entry) {
        std::fprintf(stderr, "ductora-render: %s\n", qPrintable(error));
        return 1;
    }
    return entry(args);
}

} // namespace ductora

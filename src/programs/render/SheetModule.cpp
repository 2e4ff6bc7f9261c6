#include "SheetRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace ductora {

SheetRunResult runOnSheet(SheetRunRequest& request)
{
    // Found from the program's own folder, never from the working folder or a search path.
    const QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(DUCTORA_SHEET_MODULE));
    QLibrary module(QDir::cleanPath(path));
    auto* entry = reinterpret_cast<SheetRunEntry*>(module.resolve(DUCTORA_SHEET_RUN_ENTRY));
    SheetRunResult result;
    if (!entry) {
        result.error = QStringLiteral("The picture part of ductora-render cannot be loaded: %1")
                           .arg(module.errorString());
        return result;
    }
    entry(request, result);
    return result;
}

} // namespace ductora

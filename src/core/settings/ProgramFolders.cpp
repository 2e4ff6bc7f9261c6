#include "settings/ProgramFolders.h"

#include "settings/SettingsFile.h"
#include "settings/StateFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ductora {
namespace {

const QString DrawingsName = QStringLiteral("Drawings");

// The installed drawings, seen from the folder that holds the installed program.
const QString InstalledDrawings = QStringLiteral("../share/ductora/Drawings");

// A user's own location, or empty when there is none. Without a home Qt reports the root
// folder as home, which would put the user's files into "/.config" or "/"; only a location
// given by XDG_CONFIG_HOME still counts then. A relative location never counts either, so
// that nothing lands wherever the program happened to be started.
QString userLocation(QStandardPaths::StandardLocation location)
{
    const bool homeless = QDir::cleanPath(QDir::homePath()) == QDir::rootPath();
    const bool givenByEnvironment = location == QStandardPaths::GenericConfigLocation &&
                                    !qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME");
    if (homeless && !givenByEnvironment)
        return {};
    const QString path = QStandardPaths::writableLocation(location);
    return !path.isEmpty() && QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

} // namespace

ProgramFolders ProgramFolders::besideProgram(const QString& programFolder)
{
    const QDir dir(programFolder);
    return {programFolder, dir.filePath(DrawingsName), IniPath(programFolder), programFolder,
            false};
}

ProgramFolders ProgramFolders::forProgram(const QString& programFolder)
{
    const QDir dir(programFolder);
    const QString installedDrawings = QDir::cleanPath(dir.filePath(InstalledDrawings));
    if (QFileInfo(dir.filePath(DrawingsName)).isDir() || !QFileInfo(installedDrawings).isDir())
        return besideProgram(programFolder);

    ProgramFolders folders;
    folders.program = programFolder;
    folders.drawings = installedDrawings;
    folders.installed = true;
    const QString config = userLocation(QStandardPaths::GenericConfigLocation);
    if (!config.isEmpty())
        folders.settingsFile = IniPath(QDir(config).filePath(QStringLiteral("Ductora")));
    const QString pictures = userLocation(QStandardPaths::PicturesLocation);
    folders.bitmaps = !pictures.isEmpty() && QFileInfo(pictures).isDir()
                          ? pictures
                          : userLocation(QStandardPaths::HomeLocation);
    return folders;
}

bool ProgramFolders::makeSettingsFolder() const
{
    if (settingsFile.isEmpty())
        return false;
    return QDir().mkpath(QFileInfo(settingsFile).absolutePath());
}

QString ProgramFolders::stateFile() const
{
    return StatePath(settingsFile);
}

} // namespace ductora

#include "settings/StateFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace ductora {
namespace {

const QString SpeedKey = QStringLiteral("Machine/Speed");
const QString OpenFolderKey = QStringLiteral("Open/Folder");
const QString OpenFilterKey = QStringLiteral("Open/Filter");
const QString ListeningLineKey = QStringLiteral("Plotter/ListeningLine");
const QString LineSettingsKey = QStringLiteral("Plotter/LineSettings");
const QString SerialDeviceKey = QStringLiteral("Plotter/SerialDevice");

void writeText(QSettings& file, const QString& key, const QString& value)
{
    if (value.isEmpty())
        file.remove(key);
    else
        file.setValue(key, value);
}

} // namespace

bool isSpeedChoice(int speed)
{
    return std::find(SpeedChoices.begin(), SpeedChoices.end(), speed) != SpeedChoices.end();
}

QString StatePath(const QString& iniPath)
{
    if (iniPath.isEmpty())
        return {};
    return QFileInfo(iniPath).dir().filePath(QStringLiteral("state.ini"));
}

void LoadState(ProgramState& state, const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    const QSettings file(path, QSettings::IniFormat);
    bool ok = false;
    const int speed = file.value(SpeedKey).toInt(&ok);
    if (ok && isSpeedChoice(speed))
        state.Speed = speed;
    state.OpenFolder = file.value(OpenFolderKey, state.OpenFolder).toString();
    state.OpenFilter = file.value(OpenFilterKey, state.OpenFilter).toString();
    state.ListeningLine = file.value(ListeningLineKey, state.ListeningLine).toString();
    state.LineSettings = file.value(LineSettingsKey, state.LineSettings).toString();
    state.SerialDevice = file.value(SerialDeviceKey, state.SerialDevice).toBool();
}

bool SaveState(const ProgramState& state, const QString& path, QString* error)
{
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = QStringLiteral("The file \"%1\" cannot be written: %2.")
                         .arg(QDir::toNativeSeparators(path), reason);
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("there is no folder for it"));
    // QSettings makes missing folders itself but says only "access error" when it cannot.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(QStringLiteral("its folder cannot be made"));
    QSettings file(path, QSettings::IniFormat);
    file.setValue(SpeedKey, state.Speed);
    writeText(file, OpenFolderKey, state.OpenFolder);
    writeText(file, OpenFilterKey, state.OpenFilter);
    writeText(file, ListeningLineKey, state.ListeningLine);
    writeText(file, LineSettingsKey, state.LineSettings);
    if (state.SerialDevice)
        file.setValue(SerialDeviceKey, true);
    else
        file.remove(SerialDeviceKey);
    file.sync();
    if (file.status() != QSettings::NoError)
        return fail(file.status() == QSettings::AccessError
                        ? QStringLiteral("access denied or the disk is full")
                        : QStringLiteral("the file is not in INI form"));
    return true;
}

bool UpdateState(const QString& path, const std::function<void(ProgramState&)>& change,
                 QString* error)
{
    ProgramState kept;
    LoadState(kept, path);
    change(kept);
    return SaveState(kept, path, error);
}

} // namespace ductora

#pragma once

#include "common/Settings.h"

#include <QString>

#include <string>
#include <string_view>

namespace ductora {

// Full path of the settings file "Ductora.ini" in the program's folder.
QString IniPath(const QString& programFolder);

// Profile strings: section and key match without regard to letter case. A missing file,
// section or key gives defaultValue; a value is cut to 2047 characters.
std::string ReadIniString(std::string_view section, std::string_view key,
                          std::string_view defaultValue, const QString& path);

// Sets one key, changing only its own line (or adding it at the end of its section, or the
// section at the end of the file). A failure to write is ignored.
void WriteIniString(std::string_view section, std::string_view key, std::string_view value,
                    const QString& path);

// The twelve entries of sections GENERAL and COLORS.
void LoadSettings(Settings& settings, const QString& iniPath);
void SaveSettings(const Settings& settings, const QString& iniPath);

} // namespace ductora

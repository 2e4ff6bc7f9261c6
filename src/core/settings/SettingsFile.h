#pragma once

#include "common/Settings.h"

#include <QString>

#include <string>
#include <string_view>

namespace ductora {

// Full path of the settings file "Ductora.ini" in the program's folder.
QString IniPath(const QString& programFolder);

// Profile strings: section and key match without regard to letter case; blanks around a
// value are not part of it; when a key appears twice in a section the first one counts.
// A missing or unreadable file, section or key gives defaultValue; the result is cut to
// 2047 characters.
std::string ReadIniString(std::string_view section, std::string_view key,
                          std::string_view defaultValue, const QString& path);

// Sets one key, changing only its own line (or adding it after the last entry of its
// section, or the section at the end of the file); every other byte stays as it was and new
// lines follow the file's line-break style. The file is replaced whole or not at all. A
// failure to write is ignored, and so is a section, key or value that does not fit on one
// line (a line break in it, "=" in the key, "]" in the section, an empty section or key).
void WriteIniString(std::string_view section, std::string_view key, std::string_view value,
                    const QString& path);

// The twelve entries of sections GENERAL and COLORS. Reading never fails: an entry that is
// missing, empty or not a boolean/colour where one is expected gives its factory value.
// Saving makes the twelve writes in order and replaces the file once; unlike a single
// WriteIniString it says when the file could not be written, with the reason in `error`.
void LoadSettings(Settings& settings, const QString& iniPath);
bool SaveSettings(const Settings& settings, const QString& iniPath, QString* error = nullptr);

} // namespace ductora

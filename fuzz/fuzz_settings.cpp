// Settings file: any file contents can be read; and writing one key of a hand-edited file
// gives that key back as written while every other key reads as before.

#include "FuzzSupport.h"

#include "common/Settings.h"
#include "settings/SettingsFile.h"

#include <array>
#include <string>
#include <string_view>

using namespace ductora;
using namespace ductora::fuzz;

namespace {

struct Key {
    const char* section;
    const char* key;
};

// The program's twelve entries, and one of a section the program never uses.
constexpr std::array<Key, 13> Keys{{
    {"GENERAL", "Enable QuickJump"},
    {"GENERAL", "Enable Fast Movement"},
    {"GENERAL", "Enable Sounds"},
    {"COLORS", "Papersheet color"},
    {"COLORS", "Current Pen #1"},
    {"COLORS", "Current Pen #2"},
    {"COLORS", "Current Pen #3"},
    {"COLORS", "Current Pen #4"},
    {"COLORS", "Current Pen #5"},
    {"COLORS", "Current Pen #6"},
    {"COLORS", "Current Pen #7"},
    {"COLORS", "Current Pen #8"},
    {"FUZZ", "Some key"},
}};

// A default no file holds, so that "missing" and "present" can be told apart.
constexpr std::string_view Missing = "\x01missing\x01";

std::string_view trimBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static const QString path = scratchFolder() + QStringLiteral("/Ductora.ini");
    if (!writeWhole(path, bytes))
        return 0;

    Settings settings;
    LoadSettings(settings, path);
    check(settings.PaperColor <= 0xFFFFFF, "paper colour is a 24-bit colour");
    for (int pen = 1; pen <= PenCount; ++pen)
        check(settings.PenColors[pen] <= 0xFFFFFF, "pen colour is a 24-bit colour");

    // Every read parses the file again; the other keys are checked through LoadSettings
    // (one parse for all twelve) and two of them also as raw text.
    Choices choose(bytes);
    const std::size_t which = choose.below(Keys.size());
    const std::array<std::size_t, 2> others{
        (which + 1 + choose.below(Keys.size() - 1)) % Keys.size(),
        (which + 1 + choose.below(Keys.size() - 1)) % Keys.size()};
    std::array<std::string, 2> before;
    for (std::size_t i = 0; i < others.size(); ++i) {
        before[i] = ReadIniString(Keys[others[i]].section, Keys[others[i]].key, Missing, path);
        check(before[i].size() <= 2047, "a value is at most 2047 characters");
    }

    // A key the file itself names: the text before the first "=" of some line.
    {
        const std::size_t equals = bytes.find('=');
        if (equals != std::string_view::npos) {
            const std::size_t lineStart = bytes.find_last_of("\r\n", equals);
            const std::string_view key = trimBlanks(
                bytes.substr(lineStart == std::string_view::npos ? 0 : lineStart + 1,
                             equals - (lineStart == std::string_view::npos ? 0 : lineStart + 1)));
            const std::string value =
                ReadIniString(Keys[choose.below(Keys.size())].section, key, "", path);
            check(value.size() <= 2047, "a value is at most 2047 characters");
        }
    }

    // Write a value taken from the input, without line breaks or NULs (which the writer
    // refuses), under one of the keys.
    const std::size_t from = size == 0 ? 0 : choose.below(size);
    std::string value;
    for (char c : bytes.substr(from, 1 + choose.below(3000))) {
        if (c != '\r' && c != '\n' && c != '\0')
            value.push_back(c);
    }
    WriteIniString(Keys[which].section, Keys[which].key, value, path);

    std::string expected(trimBlanks(value));
    if (expected.size() > 2047)
        expected.resize(2047);
    check(ReadIniString(Keys[which].section, Keys[which].key, Missing, path) == expected,
          "the key reads back as written");
    for (std::size_t i = 0; i < others.size(); ++i)
        check(ReadIniString(Keys[others[i]].section, Keys[others[i]].key, Missing, path) ==
                  before[i],
              "every other key reads as before");

    // The settings read as before, but for the entry written.
    Settings after;
    LoadSettings(after, path);
    if (which == 2)
        after.SoundsEnabled = settings.SoundsEnabled;
    else if (which == 1)
        after.FastMovement = settings.FastMovement;
    else if (which == 0)
        after.QuickJump = settings.QuickJump;
    else if (which == 3)
        after.PaperColor = settings.PaperColor;
    else if (which < 12)
        after.PenColors[static_cast<int>(which) - 3] =
            settings.PenColors[static_cast<int>(which) - 3];
    check(after == settings, "the other settings read as before");
    return 0;
}

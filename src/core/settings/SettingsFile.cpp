#include "settings/SettingsFile.h"

#include "common/Colors.h"
#include "common/TextValue.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

// The file is 8-bit text read as bytes: no wide-character conversion (Debian's package
// ships the library without the converter's header). Debian also guards the template
// definitions; taking them here keeps the reader header-only, with no library to link.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace ductora {
namespace {

// The read buffer of a profile string holds 2048 characters with its terminator.
constexpr std::size_t MaxValueLength = 2047;

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Same notion of letter case as the reader: ASCII letters only.
bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    }
    return true;
}

std::string_view trimBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string cut(std::string text)
{
    if (text.size() > MaxValueLength)
        text.resize(MaxValueLength);
    return text;
}

// SimpleIni parses a C string and takes a line that opens "[" without closing it as a
// section whose name runs on into the following lines. The writer sees a NUL as an ordinary
// byte and passes over such a line; so that both see the same entries, the reader's copy
// carries DEL for NUL and such a line as a comment.
void prepareForParser(QByteArray& bytes)
{
    char* const begin = bytes.data();
    char* const end = begin + bytes.size();
    // The parser drops a leading byte-order mark itself.
    char* lineStart = bytes.startsWith(QByteArrayView(Utf8Bom.data(), Utf8Bom.size()))
                          ? begin + Utf8Bom.size()
                          : begin;
    for (char* p = lineStart;; ++p) {
        if (p == end || *p == '\n' || *p == '\r') {
            char* first = lineStart;
            while (first < p && (*first == ' ' || *first == '\t'))
                ++first;
            if (first < p && *first == '[' && std::find(first, p, ']') == p)
                *first = ';';
            if (p == end)
                break;
            lineStart = p + 1;
        } else if (*p == '\0') {
            *p = '\x7F';
        }
    }
}

// Parsed once, then asked for as many keys as needed.
class IniReader {
public:
    explicit IniReader(const QString& path)
    {
        ini_.SetUnicode(false);
        // When a key appears twice the first one counts: that is the one the writer changes.
        ini_.SetMultiKey(true);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        QByteArray bytes = file.readAll();
        prepareForParser(bytes);
        loaded_ = ini_.LoadData(bytes.constData(), static_cast<std::size_t>(bytes.size())) >= 0;
    }

    std::string read(std::string_view section, std::string_view key,
                     std::string_view defaultValue) const
    {
        // The parser looks names up as C strings; a NUL would cut the name short, and no
        // entry of the file holds one.
        if (!loaded_ || section.find('\0') != section.npos || key.find('\0') != key.npos)
            return cut(std::string(defaultValue));
        CSimpleIniA::TNamesDepend values;
        if (!ini_.GetAllValues(std::string(section).c_str(), std::string(key).c_str(), values) ||
            values.empty())
            return cut(std::string(defaultValue));
        values.sort(CSimpleIniA::Entry::LoadOrder());
        return cut(values.front().pItem ? values.front().pItem : "");
    }

private:
    CSimpleIniA ini_;
    bool loaded_ = false;
};

// A line editor for INI text: a change touches one line (or adds lines) and leaves every
// other byte of the file as it was. Lines end at "\r\n", "\n" or a lone "\r", as the
// reader sees them.
class IniText {
public:
    explicit IniText(std::string_view bytes)
    {
        std::size_t start = 0;
        std::size_t i = 0;
        while (i < bytes.size()) {
            const char c = bytes[i];
            if (c == '\n' || c == '\r') {
                const std::size_t endLength =
                    c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
                lines_.push_back({std::string(bytes.substr(start, i - start)),
                                  std::string(bytes.substr(i, endLength))});
                i += endLength;
                start = i;
            } else {
                ++i;
            }
        }
        if (start < bytes.size())
            lines_.push_back({std::string(bytes.substr(start)), {}});
        // New lines follow the file's own style; a file that has none gets "\n".
        for (const Line& line : lines_) {
            if (!line.end.empty()) {
                if (line.end == "\r\n")
                    newline_ = "\r\n";
                break;
            }
        }
    }

    void set(std::string_view section, std::string_view key, std::string_view value)
    {
        std::string entry;
        entry.append(key).append("=").append(value);

        std::optional<std::size_t> insertAfter; // in the first block of the section
        bool inSection = false;
        bool seenSection = false;
        bool firstBlock = false;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const std::string_view text = content(i);
            const std::string_view trimmed = trimBlanks(text);
            if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#')
                continue;
            if (trimmed.front() == '[') {
                const auto close = trimmed.find(']');
                if (close == std::string_view::npos)
                    continue; // not a section line; the reader skips it too
                inSection = equalsNoCase(trimBlanks(trimmed.substr(1, close - 1)), section);
                firstBlock = inSection && !seenSection;
                if (firstBlock) {
                    seenSection = true;
                    insertAfter = i;
                }
                continue;
            }
            const auto equals = trimmed.find('=');
            if (equals == std::string_view::npos || !inSection)
                continue;
            if (equalsNoCase(trimBlanks(trimmed.substr(0, equals)), key)) {
                replace(i, entry);
                return;
            }
            if (firstBlock)
                insertAfter = i;
        }

        if (insertAfter) {
            insertLine(*insertAfter + 1, std::move(entry));
            return;
        }
        insertLine(lines_.size(), "[" + std::string(section) + "]");
        insertLine(lines_.size(), std::move(entry));
    }

    std::string bytes() const
    {
        std::string out;
        for (const Line& line : lines_)
            out.append(line.text).append(line.end);
        return out;
    }

private:
    struct Line {
        std::string text;
        std::string end; // empty only for a last line without a line break
    };

    // A byte-order mark belongs to no line's meaning.
    std::size_t bomLength(std::size_t i) const
    {
        return i == 0 && std::string_view(lines_[0].text).starts_with(Utf8Bom) ? Utf8Bom.size() : 0;
    }
    std::string_view content(std::size_t i) const
    {
        return std::string_view(lines_[i].text).substr(bomLength(i));
    }
    void replace(std::size_t i, const std::string& text)
    {
        lines_[i].text = lines_[i].text.substr(0, bomLength(i)) + text;
    }
    void insertLine(std::size_t at, std::string text)
    {
        if (at > 0 && lines_[at - 1].end.empty())
            lines_[at - 1].end = newline_;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                      Line{std::move(text), newline_});
    }

    std::vector<Line> lines_;
    std::string newline_ = "\n";
};

// A section, key or value that cannot stand on one line would plant other lines in the
// file; such a write is refused like any other failed write.
bool storable(std::string_view section, std::string_view key, std::string_view value)
{
    constexpr std::string_view breaks("\r\n\0", 3);
    return !section.empty() && !key.empty() && section.find_first_of(breaks) == section.npos &&
           key.find_first_of(breaks) == key.npos && value.find_first_of(breaks) == value.npos &&
           section.find(']') == section.npos && key.find('=') == key.npos;
}

struct Edit {
    std::string_view section;
    std::string key;
    std::string value;
};

// Applies the edits to the file in memory, then replaces the file whole: a temporary file
// beside it is renamed over it. False on failure, with the reason in `error` when asked.
bool applyEdits(const std::vector<Edit>& edits, const QString& path, QString* error = nullptr)
{
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("there is no folder to keep it in"));
    QByteArray original;
    QFile existing(path);
    if (existing.exists()) {
        // A file that cannot be read is left alone rather than replaced by a partial one.
        if (!existing.open(QIODevice::ReadOnly))
            return fail(existing.errorString());
        original = existing.readAll();
        if (existing.error() != QFileDevice::NoError)
            return fail(existing.errorString());
        existing.close();
    }
    IniText text(std::string_view(original.constData(), static_cast<std::size_t>(original.size())));
    bool any = false;
    for (const Edit& e : edits) {
        if (storable(e.section, e.key, e.value)) {
            text.set(e.section, e.key, e.value);
            any = true;
        }
    }
    if (!any)
        return true;
    const std::string out = text.bytes();

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (file.write(out.data(), static_cast<qint64>(out.size())) !=
        static_cast<qint64>(out.size())) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(reason);
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

std::string penKey(int pen)
{
    return "Current Pen #" + std::to_string(pen);
}

// "True"/"False" in any letter case, or a number: 0 is false, any other true.
std::optional<bool> parseBoolean(std::string_view text)
{
    if (equalsNoCase(text, "True"))
        return true;
    if (equalsNoCase(text, "False"))
        return false;
    if (const auto n = parseNumber(text))
        return *n != 0.0;
    return std::nullopt;
}

std::optional<Color> parseColor(std::string_view text)
{
    const auto n = parseNumber(text);
    if (!n || !isColorValue(*n))
        return std::nullopt;
    return static_cast<Color>(*n);
}

// An entry that is empty or cannot be read falls back to the default passed for it,
// so the program always starts.
bool readBoolean(const IniReader& ini, std::string_view section, std::string_view key,
                 std::string_view defaultText)
{
    if (const auto b = parseBoolean(ini.read(section, key, defaultText)))
        return *b;
    return parseBoolean(defaultText).value_or(false);
}

Color readColor(const IniReader& ini, std::string_view section, std::string_view key,
                Color defaultColor)
{
    const std::string defaultText = std::to_string(defaultColor);
    return parseColor(ini.read(section, key, defaultText)).value_or(defaultColor);
}

} // namespace

QString IniPath(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("Ductora.ini"));
}

std::string ReadIniString(std::string_view section, std::string_view key,
                          std::string_view defaultValue, const QString& path)
{
    return IniReader(path).read(section, key, defaultValue);
}

void WriteIniString(std::string_view section, std::string_view key, std::string_view value,
                    const QString& path)
{
    applyEdits({Edit{section, std::string(key), std::string(value)}}, path);
}

void LoadSettings(Settings& settings, const QString& iniPath)
{
    const IniReader ini(iniPath);
    settings.QuickJump = readBoolean(ini, "GENERAL", "Enable QuickJump", "False");
    settings.FastMovement = readBoolean(ini, "GENERAL", "Enable Fast Movement", "True");
    settings.SoundsEnabled = readBoolean(ini, "GENERAL", "Enable Sounds", "True");
    settings.PaperColor = readColor(ini, "COLORS", "Papersheet color", DefaultPaperColor);
    for (int pen = 1; pen <= PenCount; ++pen)
        settings.PenColors[pen] = readColor(ini, "COLORS", penKey(pen), DefaultPenColors[pen]);
}

bool SaveSettings(const Settings& settings, const QString& iniPath, QString* error)
{
    auto boolText = [](bool b) { return std::string(b ? "True" : "False"); };
    // The same twelve writes, in order, as one replacement of the file.
    std::vector<Edit> edits{
        {"GENERAL", "Enable QuickJump", boolText(settings.QuickJump)},
        {"GENERAL", "Enable Fast Movement", boolText(settings.FastMovement)},
        {"GENERAL", "Enable Sounds", boolText(settings.SoundsEnabled)},
        {"COLORS", "Papersheet color", colorToHexText(settings.PaperColor)},
    };
    for (int pen = 1; pen <= PenCount; ++pen)
        edits.push_back({"COLORS", penKey(pen), colorToHexText(settings.PenColors[pen])});
    return applyEdits(edits, iniPath, error);
}

} // namespace ductora

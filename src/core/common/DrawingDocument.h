#pragma once

#include "common/Colors.h"

#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

namespace ductora {

// The raw first two bytes of a command's text (fewer when the text is shorter), compared
// exactly: a command written after a line break has the mnemonic "\r\n".
class MnemonicText {
public:
    constexpr MnemonicText() = default;
    constexpr MnemonicText(std::string_view text)
        : bytes_{text.size() > 0 ? text[0] : '\0', text.size() > 1 ? text[1] : '\0'},
          length_(static_cast<std::uint8_t>(text.size() < 2 ? text.size() : 2))
    {
    }
    constexpr MnemonicText(const char* text) : MnemonicText(std::string_view(text)) {}

    constexpr std::string_view view() const { return std::string_view(bytes_, length_); }
    constexpr std::size_t size() const { return length_; }
    constexpr bool operator==(const MnemonicText& other) const { return view() == other.view(); }

private:
    char bytes_[2] = {'\0', '\0'};
    std::uint8_t length_ = 0;
};

// One command of a plot file. An absent argument is -1. For SP Arg1 is the pen, for PU, PD
// and PA the arguments are X and Y, for BK Arg1 is a colour. Kept small: a drawing of a
// million commands holds a million of these.
struct PlotCommand {
    MnemonicText Mnemonic;
    float Arg1 = -1.0f;
    float Arg2 = -1.0f;

    bool operator==(const PlotCommand&) const = default;
};
static_assert(sizeof(PlotCommand) <= 12);

// The loaded drawing: what the loader produces and the drawing run consumes.
struct DrawingDocument {
    std::vector<PlotCommand> Commands; // CommandCount is Commands.size()
    PenTable<bool> PensUsed;
    std::int32_t MaxX = 0;
    std::int32_t MaxY = 0;
    float DrawScale = 1.0f;
    QString DrawingTitle = QStringLiteral("No title");
    QString DrawingPath;

    int commandCount() const { return static_cast<int>(Commands.size()); }
};

} // namespace ductora

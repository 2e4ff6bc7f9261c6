#pragma once

#include "common/DrawingDocument.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ductora {

// Sets aside room for `count` commands in one allocation, so that a reader fills the list
// without moving it, each page touched once when the command written into it lands there.
// The room is asked to be backed by large pages: a big drawing then takes a few page faults
// instead of thousands. Room never filled costs address space only. Without memory for it the
// list simply grows as it must.
void reserveCommandRoom(std::vector<PlotCommand>& commands, std::size_t count);

// How many commands a file of this many bytes likely holds at the most, for reserveCommandRoom:
// a command with a pair takes four bytes at the least ("1,2;" with its mnemonic makes six).
// For an unknown size (a pipe), a first step of 64 K commands. A file of shorter commands
// makes the list grow as it must.
inline std::size_t likelyCommandCount(std::int64_t bytes)
{
    return bytes > 0 ? static_cast<std::size_t>(bytes / 4 + 64) : std::size_t(1) << 16;
}

} // namespace ductora

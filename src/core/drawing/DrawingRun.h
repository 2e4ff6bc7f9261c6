#pragma once

#include <QString>

#include <cstdint>

namespace ductora {

class Machine;

// Plots the loaded drawing: a clean sheet (in the paper colour, or the colour of a leading
// BK), then every command in turn, yielding after each. Ends after the last command, or
// after the command during which Stop (Drawing = false) came or the program began to end.
// Does nothing when a run or a pen exchange is already going on: a run never starts inside
// another action's yield.
void DrawIt(Machine& machine);

// Display panel texts.
// The scale in plain decimal with at most seven significant digits and no trailing zeros:
// 1 -> "1", 0.5 -> "0.5", 12/17 -> "0.7058824".
QString scaleText(float scale);
// Whole seconds of a tick difference as "hh:mm:ss", hours modulo 24.
QString elapsedText(std::uint32_t elapsedMs);
// "Time left: hh:mm:ss" for a run's remaining milliseconds, whole seconds rounded up so
// that only a finished run shows no time left.
QString timeLeftText(std::int64_t leftMs);
// "12 - 340": the command being executed and the list's length.
QString progressText(std::int64_t current, std::int64_t count);

} // namespace ductora

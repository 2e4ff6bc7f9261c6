#pragma once

#include "hpgl/HpglState.h"

namespace ductora {

// The frame a plot is drawn in: P1/P2, user units, rotation, the window and the page.

// The plotter as it is switched on: IN without reading parameters.
void startPlotter(HpglState& st);
void initialize(HpglState& st);               // IN
void setDefaults(HpglState& st);              // DF
void inputP1P2(HpglState& st, bool relative); // IP, IR
void scale(HpglState& st);                    // SC
void rotate(HpglState& st);                   // RO
void window(HpglState& st);                   // IW
void pageSize(HpglState& st);                 // PS

} // namespace ductora

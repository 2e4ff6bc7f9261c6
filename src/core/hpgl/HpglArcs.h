#pragma once

#include "hpgl/HpglState.h"

namespace ductora {

// Arcs, circles and wedges, drawn as chords.
void chordTolerance(HpglState& st);               // CT
void arc(HpglState& st, bool relative);           // AA AR
void threePointArc(HpglState& st, bool relative); // AT RT
void circle(HpglState& st);                       // CI
void wedge(HpglState& st, bool fill);             // EW WG

} // namespace ductora

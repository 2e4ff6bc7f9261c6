#pragma once

#include "hpgl/HpglState.h"

namespace ductora {

// Polygons and fills: the polygon buffer, rectangles and the fill types.
void rectangle(HpglState& st, bool relative, bool fill); // EA ER RA RR
void polygonMode(HpglState& st);                         // PM
void edgePolygonCommand(HpglState& st);                  // EP
void fillPolygonCommand(HpglState& st);                  // FP
void fillType(HpglState& st);                            // FT

// The outlines of a polygon drawn, or the polygon filled by the fill type; the pen ends where
// it was.
void edgePolygon(HpglState& st, const HpglPolygon& polygon);
void fillPolygon(HpglState& st, const HpglPolygon& polygon, bool evenOdd);

} // namespace ductora

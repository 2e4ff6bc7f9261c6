#pragma once

#include "hpgl/HpglState.h"

namespace ductora {

// Pens, line types and widths.
void selectPen(HpglState& st);    // SP
void penColor(HpglState& st);     // PC
void colorRange(HpglState& st);   // CR
void lineType(HpglState& st);     // LT
void userLineType(HpglState& st); // UL
void penWidth(HpglState& st);     // PW
void widthUnits(HpglState& st);   // WU
void penThickness(HpglState& st); // PT

} // namespace ductora

#pragma once

#include "hpgl/HpglState.h"

#include <string_view>

namespace ductora {

// Labels and their fonts: LB and the commands that shape its text.
void label(HpglState& st, bool readText);               // LB; PB with readText false
void bufferLabel(HpglState& st);                        // BL
void printBuffer(HpglState& st);                        // PB
void labelTerminator(HpglState& st);                    // DT
void characterSize(HpglState& st, bool relative);       // SI SR
void fontDefinition(HpglState& st, bool alternate);     // SD AD
void textPath(HpglState& st);                           // DV
void characterSet(HpglState& st, bool alternate);       // CS CA
void labelDirection(HpglState& st, bool relative);      // DI DR
void characterSlant(HpglState& st);                     // SL
void labelOrigin(HpglState& st);                        // LO
void extraSpace(HpglState& st);                         // ES
void characterPlot(HpglState& st);                      // CP
void selectCharacterSet(HpglState& st, bool alternate); // SA SS
void symbolMode(HpglState& st);                         // SM

// The size of a character (width, height) and the unit vectors along and across a line, in
// plotter units.
struct CharacterFrame {
    double width, height;
    HpglPoint along, up;
};
CharacterFrame characterFrame(const HpglState& st);
// CP: moves by character cells along the label direction; crlf: to the next line's start.
void moveByCells(HpglState& st, double spaces, double lines, bool crlf);
// Draws the text from the current position as LB does, leaving the pen after it.
void drawText(HpglState& st, std::string_view text);
// The symbol of symbol mode, centred on the pen.
void drawSymbol(HpglState& st);

} // namespace ductora

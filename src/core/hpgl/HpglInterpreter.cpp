#include "hpgl/HpglInterpreter.h"

#include "hpgl/HpglArcs.h"
#include "hpgl/HpglFills.h"
#include "hpgl/HpglFrame.h"
#include "hpgl/HpglLabels.h"
#include "hpgl/HpglLineTypes.h"
#include "hpgl/HpglVectors.h"

#include <array>
#include <string_view>

namespace ductora {
namespace {

using Handler = void (*)(HpglState&);

// A comment: a quoted string as HP-GL/2 writes it, or older files' bare text up to the ";"
// or the end of the line.
void comment(HpglState& st)
{
    for (int c = st.lexer.getByte(); c >= 0 && c != ';'; c = st.lexer.getByte()) {
        if (c == '"') {
            for (int q = st.lexer.getByte(); q >= 0 && q != '"'; q = st.lexer.getByte()) {
            }
        } else if (c == '\n' || c == '\r') {
            break;
        }
    }
}

// Text for a front-panel display.
void display(HpglState& st)
{
    for (int c = st.lexer.getByte(); c >= 0 && c != 0x03; c = st.lexer.getByte()) {
    }
}

// PG: the sheet is fed out; what follows is drawn on the next one.
void pageFeed(HpglState& st)
{
    double v[1];
    bool bad = false;
    st.numbers(v, 1, bad);
    st.plotter.pageBreak();
}

// Set-up, output and device commands: understood, and nothing on paper changes.
void noEffect(HpglState& st)
{
    st.lexer.skipRest();
}

constexpr std::string_view NoEffectOnPaper =
    "BP NR VS FS AS CV NP MC PP TR QL RF SV LA OI OP OS OE OH OW OC OF OD OG OK OL "
    "OO OA EC AP KY IM GM GP CM MG DS LM TD FI FN SB CO AC FR MT RP PH GC BF CF DL IV SG "
    "VA VN AF AH CC CN LL";

struct Entry {
    const char* mnemonic;
    Handler handler;
};

// Every command the plotter carries out, by mnemonic.
constexpr Entry Commands[] = {
    // the frame
    {"IN", initialize},
    {"DF", setDefaults},
    {"IP", [](HpglState& st) { inputP1P2(st, false); }},
    {"IR", [](HpglState& st) { inputP1P2(st, true); }},
    {"SC", scale},
    {"RO", rotate},
    {"IW", window},
    {"PS", pageSize},
    // vectors
    {"PA", [](HpglState& st) { coordinates(st, false, -1); }},
    {"PR", [](HpglState& st) { coordinates(st, true, -1); }},
    {"PU", [](HpglState& st) { coordinates(st, false, 0); }},
    {"PD", [](HpglState& st) { coordinates(st, false, 1); }},
    {"PE", encodedPolyline},
    {"BZ", [](HpglState& st) { bezier(st, false); }},
    {"BR", [](HpglState& st) { bezier(st, true); }},
    {"TL", tickLength},
    {"XT", [](HpglState& st) { ticks(st, true); }},
    {"YT", [](HpglState& st) { ticks(st, false); }},
    // arcs and circles
    {"CT", chordTolerance},
    {"AA", [](HpglState& st) { arc(st, false); }},
    {"AR", [](HpglState& st) { arc(st, true); }},
    {"AT", [](HpglState& st) { threePointArc(st, false); }},
    {"RT", [](HpglState& st) { threePointArc(st, true); }},
    {"CI", circle},
    {"EW", [](HpglState& st) { wedge(st, false); }},
    {"WG", [](HpglState& st) { wedge(st, true); }},
    // polygons and fills
    {"EA", [](HpglState& st) { rectangle(st, false, false); }},
    {"ER", [](HpglState& st) { rectangle(st, true, false); }},
    {"RA", [](HpglState& st) { rectangle(st, false, true); }},
    {"RR", [](HpglState& st) { rectangle(st, true, true); }},
    {"PM", polygonMode},
    {"EP", edgePolygonCommand},
    {"FP", fillPolygonCommand},
    {"FT", fillType},
    // pens, line types and widths
    {"SP", selectPen},
    {"PC", penColor},
    {"CR", colorRange},
    {"LT", lineType},
    {"UL", userLineType},
    {"PW", penWidth},
    {"WU", widthUnits},
    {"PT", penThickness},
    // labels
    {"LB", [](HpglState& st) { label(st, true); }},
    {"BL", bufferLabel},
    {"PB", printBuffer},
    {"DT", labelTerminator},
    {"SI", [](HpglState& st) { characterSize(st, false); }},
    {"SR", [](HpglState& st) { characterSize(st, true); }},
    {"DI", [](HpglState& st) { labelDirection(st, false); }},
    {"DR", [](HpglState& st) { labelDirection(st, true); }},
    {"SL", characterSlant},
    {"SD", [](HpglState& st) { fontDefinition(st, false); }},
    {"AD", [](HpglState& st) { fontDefinition(st, true); }},
    {"DV", textPath},
    {"CS", [](HpglState& st) { characterSet(st, false); }},
    {"CA", [](HpglState& st) { characterSet(st, true); }},
    {"LO", labelOrigin},
    {"ES", extraSpace},
    {"CP", characterPlot},
    {"SA", [](HpglState& st) { selectCharacterSet(st, true); }},
    {"SS", [](HpglState& st) { selectCharacterSet(st, false); }},
    {"SM", symbolMode},
    // what needs no group
    {"CO", comment},
    {"WD", display},
    {"PG", pageFeed},
};

constexpr int Letters = 26;

constexpr int slot(char a, char b)
{
    return (a - 'A') * Letters + (b - 'A');
}

// Mnemonic → handler; null for a mnemonic the plotter does not know.
using Table = std::array<Handler, Letters * Letters>;

constexpr Table makeTable()
{
    Table table{};
    for (std::size_t i = 0; i + 1 < NoEffectOnPaper.size(); i += 3)
        table[std::size_t(slot(NoEffectOnPaper[i], NoEffectOnPaper[i + 1]))] = noEffect;
    for (const Entry& e : Commands)
        table[std::size_t(slot(e.mnemonic[0], e.mnemonic[1]))] = e.handler;
    return table;
}

constexpr Table Handlers = makeTable();

Handler handlerFor(const char m[2])
{
    if (m[0] < 'A' || m[0] > 'Z' || m[1] < 'A' || m[1] > 'Z')
        return nullptr;
    return Handlers[std::size_t(slot(m[0], m[1]))];
}

} // namespace

HpglInterpreter::HpglInterpreter(HpglLexer& lexer, LoadReport& report, std::int64_t maxCommands,
                                 std::int64_t maxWork, const PenTable<Color>& penColors)
    : state_(lexer, report, maxCommands, maxWork, penColors)
{
    startPlotter(state_);
}

void HpglInterpreter::placeOnPage(const HpglPage& page)
{
    state_.page = page;
    startPlotter(state_);
}

void HpglInterpreter::run()
{
    HpglState& st = state_;
    char m[2];
    std::int64_t offset = 0;
    for (;;) {
        if (st.plotter.full())
            return;
        st.lexer.startCapture(st.report.FirstUnrecognised.size() < LoadReport::KeptCount);
        const HpglLexer::Next n = st.lexer.next(m, offset);
        st.noted = false;
        st.commandOffset = offset;
        if (n == HpglLexer::Next::End)
            return;
        if (n == HpglLexer::Next::Stray) {
            st.noteSkipped(InstructionNotRecognised);
            continue;
        }
        if (const Handler handle = handlerFor(m)) {
            handle(st);
        } else {
            st.lexer.skipRest();
            st.noteSkipped(InstructionNotRecognised);
        }
    }
}

} // namespace ductora

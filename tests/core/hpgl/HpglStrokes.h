#pragma once

#include "common/DrawingDocument.h"
#include "hpgl/HpglImport.h"

#include <QByteArray>
#include <QLine>
#include <QList>
#include <QString>
#include <QStringList>

#include <string_view>

namespace ductora::test {

// One line the machine draws: from where the pen goes down (or was) to the next point.
struct Stroke {
    int pen = 0;
    QLine line;
    bool isDot() const { return line.p1() == line.p2(); }
    double length() const { return std::hypot(line.dx(), line.dy()); }
};

// The lines a drawing run makes of the commands: PU travels, PD lowers and draws to its pair,
// PA draws on while the pen is down.
inline QList<Stroke> strokesOf(const DrawingDocument& d)
{
    QList<Stroke> out;
    int pen = 0;
    bool down = false;
    QPoint at;
    for (const PlotCommand& c : d.Commands) {
        const QPoint p(int(c.Arg1), int(c.Arg2));
        if (c.Mnemonic == "SP") {
            pen = int(c.Arg1);
            down = false;
            continue;
        }
        if (c.Mnemonic == "PU")
            down = false;
        else if (c.Mnemonic == "PD")
            down = true;
        if (down)
            out.push_back({pen, QLine(at, p)});
        at = p;
    }
    return out;
}

inline DrawingDocument imported(const QByteArray& text, bool* ok = nullptr,
                                QString* error = nullptr)
{
    DrawingDocument d;
    QString message;
    const bool result =
        importHpgl(std::string_view(text.constData(), std::size_t(text.size())), d, &message);
    if (ok)
        *ok = result;
    if (error)
        *error = message;
    return d;
}

// The strokes of text drawn after a dot at the origin, so that coordinates stay as the file
// gives them (the import moves a drawing to start at 0): "x,y-x,y", the pen in brackets
// where it changes.
inline QString drawn(const QByteArray& text)
{
    const QList<Stroke> strokes = strokesOf(imported("PA0,0;PD;PU;" + text));
    QStringList parts;
    int pen = 1;
    for (qsizetype i = 1; i < strokes.size(); ++i) {
        const Stroke& s = strokes[i];
        QString t = QStringLiteral("%1,%2-%3,%4")
                        .arg(s.line.x1())
                        .arg(s.line.y1())
                        .arg(s.line.x2())
                        .arg(s.line.y2());
        if (s.pen != pen)
            t = QStringLiteral("[%1] ").arg(s.pen) + t;
        pen = s.pen;
        parts << t;
    }
    return parts.join(' ');
}

// The strokes of text after the origin dot, dots left out.
inline QList<Stroke> linesDrawn(const QByteArray& text)
{
    QList<Stroke> strokes = strokesOf(imported("PA0,0;PD;PU;" + text));
    strokes.removeFirst();
    strokes.removeIf([](const Stroke& s) { return s.isDot(); });
    return strokes;
}

} // namespace ductora::test

#include "Drawings.h"

#include "common/Rounding.h"

#include <QByteArray>
#include <QFile>
#include <QPointF>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <numbers>
#include <vector>

namespace resgen {
namespace {

using Path = std::vector<QPointF>;
constexpr double Tau = 2 * std::numbers::pi;

// Drawing units: 0..10000 across; 7058 up keeps the sheet's 792:559 shape, so the loader's
// fit uses the whole sheet.
constexpr int DrawingWidth = 10000;
constexpr int DrawingHeight = 7058;

// Writes plot commands one after another, with nothing between them: a blank or a line
// break after a ";" would become part of the next command's mnemonic.
class PlotWriter {
public:
    void background(int color) { out_ += "BK" + QByteArray::number(color) + ",0;"; }

    // The machine takes the pen after the number written: "SP0;" is pen 1, "SP7;" pen 8.
    void pen(int pen) { out_ += "SP" + QByteArray::number(pen - 1) + ";"; }

    void polyline(const Path& path)
    {
        if (path.size() < 2)
            return;
        out_ += "PU" + pair(path.front()) + ";";
        out_ += "PD" + pair(path[1]) + ";";
        for (std::size_t i = 2; i < path.size(); ++i)
            out_ += "PA" + pair(path[i]) + ";";
    }

    // Lifts the pen and parks it in the upper right corner, which also fixes the drawing's
    // extents at the full drawing size.
    void park() { out_ += "PU" + pair(QPointF(DrawingWidth, DrawingHeight)) + ";"; }

    const QByteArray& text() const { return out_; }

private:
    static QByteArray pair(QPointF p)
    {
        return QByteArray::number(ductora::roundToInt32(p.x())) + "," +
               QByteArray::number(ductora::roundToInt32(p.y()));
    }

    QByteArray out_;
};

// ---- Shapes ------------------------------------------------------------------------------

Path rectangle(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

Path circle(QPointF c, double r, int segments, double startAngle = 0)
{
    Path p;
    for (int i = 0; i <= segments; ++i) {
        const double a = startAngle + Tau * i / segments;
        p.push_back(c + QPointF(r * std::cos(a), r * std::sin(a)));
    }
    return p;
}

// A star polygon {points/skip}, drawn in one stroke.
Path star(QPointF c, double r, int points, int skip)
{
    Path p;
    for (int i = 0; i <= points; ++i) {
        const double a = Tau / 4 + Tau * skip * i / points;
        p.push_back(c + QPointF(r * std::cos(a), r * std::sin(a)));
    }
    return p;
}

Path spiral(QPointF c, double r0, double r1, double turns, double degreesPerSegment,
            double phase = 0)
{
    Path p;
    const int segments = static_cast<int>(turns * 360 / degreesPerSegment);
    for (int i = 0; i <= segments; ++i) {
        const double t = static_cast<double>(i) / segments;
        const double a = phase + Tau * turns * t;
        const double r = r0 + (r1 - r0) * t;
        p.push_back(c + QPointF(r * std::cos(a), r * std::sin(a)));
    }
    return p;
}

Path lissajous(QPointF c, double ax, double ay, int fx, int fy, double phase, int segments)
{
    Path p;
    for (int i = 0; i <= segments; ++i) {
        const double t = Tau * i / segments;
        p.push_back(c + QPointF(ax * std::sin(fx * t + phase), ay * std::sin(fy * t)));
    }
    return p;
}

// A small stroke font on a 4 x 6 grid, for the title block.
const std::map<char, std::vector<Path>>& strokeFont()
{
    static const std::map<char, std::vector<Path>> font = {
        {'A', {{{0, 0}, {0, 4}, {2, 6}, {4, 4}, {4, 0}}, {{0, 3}, {4, 3}}}},
        {'C', {{{4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}, {3, 0}, {4, 1}}}},
        {'D', {{{0, 0}, {0, 6}, {3, 6}, {4, 5}, {4, 1}, {3, 0}, {0, 0}}}},
        {'E', {{{4, 6}, {0, 6}, {0, 0}, {4, 0}}, {{0, 3}, {3, 3}}}},
        {'L', {{{0, 6}, {0, 0}, {4, 0}}}},
        {'O', {{{1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 1}, {3, 0}, {1, 0}}}},
        {'P', {{{0, 0}, {0, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {0, 3}}}},
        {'R', {{{0, 0}, {0, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {0, 3}}, {{2, 3}, {4, 0}}}},
        {'S',
         {{{4, 5},
           {3, 6},
           {1, 6},
           {0, 5},
           {0, 4},
           {1, 3},
           {3, 3},
           {4, 2},
           {4, 1},
           {3, 0},
           {1, 0},
           {0, 1}}}},
        {'T', {{{0, 6}, {4, 6}}, {{2, 6}, {2, 0}}}},
        {'U', {{{0, 6}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 6}}}},
        {'0', {{{1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 1}, {3, 0}, {1, 0}}}},
        {'1', {{{1, 5}, {2, 6}, {2, 0}}, {{1, 0}, {3, 0}}}},
        {'5', {{{4, 6}, {0, 6}, {0, 3}, {3, 3}, {4, 2}, {4, 1}, {3, 0}, {0, 0}}}},
        {'.', {{{1.5, 0}, {2.5, 0}, {2.5, 1}, {1.5, 1}, {1.5, 0}}}},
    };
    return font;
}

std::vector<Path> lettering(const char* text, QPointF origin, double unit)
{
    std::vector<Path> strokes;
    double x = origin.x();
    for (const char* c = text; *c; ++c, x += 6 * unit) {
        const auto it = strokeFont().find(*c);
        if (it == strokeFont().end())
            continue; // a blank
        for (const Path& stroke : it->second) {
            Path p;
            for (QPointF q : stroke)
                p.push_back(QPointF(x + q.x() * unit, origin.y() + q.y() * unit));
            strokes.push_back(p);
        }
    }
    return strokes;
}

double textWidth(const char* text, double unit)
{
    return (6.0 * static_cast<double>(std::strlen(text)) - 2.0) * unit;
}

// ---- Plot time at the factory settings ---------------------------------------------------

// Follows the machine's timing: a move of g units (the larger axis distance on the sheet)
// takes ceil(g / h) steps with FastMovement's strides, each step one StepDelay; a pen
// exchange travels to the store and back at 1 ms a step, backs off and approaches at 10 ms a
// step and waits 500 ms per carousel step. Command handling itself is not counted.
class PlotClock {
public:
    explicit PlotClock(double scale) : scale_(scale) {}

    void run(const QByteArray& text)
    {
        int start = 0;
        for (int i = 0; i < text.size(); ++i) {
            if (text[i] != ';')
                continue;
            command(text.mid(start, i - start));
            start = i + 1;
        }
    }

    double seconds() const { return ms_ / 1000.0; }
    int exchanges() const { return exchanges_; }

private:
    void command(const QByteArray& c)
    {
        const QByteArray m = c.left(2);
        if (m == "SP") {
            changePen(c.mid(2).toInt() + 1);
            return;
        }
        if ((m == "PU" || m == "PD" || m == "PA") && c.size() > 2) {
            const QList<QByteArray> xy = c.mid(2).split(',');
            if (xy.size() == 2) {
                const float sx = static_cast<float>(scale_ * xy[0].toInt());
                const float sy = static_cast<float>(scale_ * xy[1].toInt());
                move(ductora::roundToInt32(sx), ductora::roundToInt32(sy), 1);
            }
        }
    }

    void move(double tx, double ty, int stepDelay)
    {
        const int g = ductora::roundToInt32(std::max(std::abs(tx - x_), std::abs(ty - y_)));
        if (g == 0)
            return;
        const int h = g > 200 ? 20 : g > 100 ? 10 : g > 50 ? 5 : g > 20 ? 2 : 1;
        ms_ += static_cast<double>((g + h - 1) / h) * stepDelay;
        x_ = std::clamp(tx, 0.0, 792.0);
        y_ = std::clamp(ty, 0.0, 558.0);
    }

    void changePen(int pen)
    {
        if (pen > 8)
            pen = pen % 8 + 1;
        if (pen == pen_)
            return;
        ++exchanges_;
        const double rx = x_, ry = y_;
        move(797, 27, 1);
        move(781, 27, 10);
        int steps = pen - pen_;
        if (steps < 0)
            steps += 8;
        ms_ += 500.0 * steps;
        move(797, 27, 10);
        move(rx, ry, 1);
        pen_ = pen;
    }

    double scale_;
    double x_ = 0, y_ = 0;
    int pen_ = 0;
    double ms_ = 0;
    int exchanges_ = 0;
};

// ---- The drawings ------------------------------------------------------------------------

QByteArray testDrawing()
{
    PlotWriter w;

    // Pen 1: a double frame and a title block.
    w.pen(1);
    w.polyline(rectangle(120, 120, 9880, 6940));
    w.polyline(rectangle(220, 220, 9780, 6840));
    w.polyline(rectangle(6500, 220, 9780, 1500));
    w.polyline({{6500, 760}, {9780, 760}});
    const double big = 72, small = 34;
    for (const Path& p : lettering("DUCTORA", {8140 - textWidth("DUCTORA", big) / 2, 914}, big))
        w.polyline(p);
    const char* sub = "TEST PLOT 1.05";
    for (const Path& p : lettering(sub, {8140 - textWidth(sub, small) / 2, 388}, small))
        w.polyline(p);

    // Pen 2: a rosette inside an eight-pointed star, and the roof of the house.
    w.pen(2);
    const QPointF rose(2500, 4550);
    w.polyline(star(rose, 1900, 8, 3));
    for (int i = 0; i < 18; ++i) {
        const double a = Tau * i / 18;
        w.polyline(circle(rose + QPointF(700 * std::cos(a), 700 * std::sin(a)), 700, 36, a));
    }
    w.polyline({{850, 1900}, {2000, 2520}, {3150, 1900}, {850, 1900}});

    // Pen 4: the house.
    w.pen(4);
    w.polyline({{500, 500}, {3600, 500}});
    w.polyline(rectangle(1000, 500, 3000, 1900));
    w.polyline(rectangle(1800, 500, 2200, 1250));
    for (double x0 : {1200.0, 2400.0}) {
        w.polyline(rectangle(x0, 1250, x0 + 400, 1650));
        w.polyline({{x0 + 200, 1250}, {x0 + 200, 1650}});
        w.polyline({{x0, 1450}, {x0 + 400, 1450}});
    }
    // The chimney stands on the right slope of the roof.
    const auto roofY = [](double x) { return 2520 - (x - 2000) / 1150 * 620; };
    w.polyline({{2550, roofY(2550)}, {2550, 2450}, {2780, 2450}, {2780, roofY(2780)}});

    // Pen 5: a wave along the top of the frame.
    w.pen(5);
    Path wave;
    for (int x = 400; x <= 9600; x += 40)
        wave.push_back(QPointF(x, 6650 + 110 * std::sin((x - 400) * Tau / 460)));
    w.polyline(wave);

    // Pen 6: a spiral.
    w.pen(6);
    w.polyline(spiral({7450, 4300}, 60, 2000, 11, 6));

    // Pen 7: a Lissajous figure.
    w.pen(7);
    w.polyline(lissajous({4950, 1400}, 1050, 820, 5, 4, std::numbers::pi / 4, 400));

    w.park();
    return w.text();
}

QByteArray houseDrawing()
{
    PlotWriter w;
    w.pen(1); // ground and walls
    w.polyline({{300, 900}, {9700, 900}});
    w.polyline(rectangle(2500, 900, 7000, 4200));
    w.polyline(rectangle(4300, 900, 5200, 2700));
    w.polyline(circle({5050, 1800}, 60, 8));
    for (double x0 : {3000.0, 5800.0}) {
        w.polyline(rectangle(x0, 2500, x0 + 800, 3500));
        w.polyline({{x0 + 400, 2500}, {x0 + 400, 3500}});
        w.polyline({{x0, 3000}, {x0 + 800, 3000}});
    }
    w.pen(2); // roof and chimney
    w.polyline({{2100, 4200}, {4750, 6300}, {7400, 4200}, {2100, 4200}});
    const auto roofY = [](double x) { return 6300 - (x - 4750) / 2650 * 2100; };
    w.polyline({{6000, roofY(6000)}, {6000, 6100}, {6500, 6100}, {6500, roofY(6500)}});
    w.pen(3); // the sun
    w.polyline(circle({1300, 5900}, 600, 36));
    for (int i = 0; i < 12; ++i) {
        const double a = Tau * i / 12;
        w.polyline({{1300 + 750 * std::cos(a), 5900 + 750 * std::sin(a)},
                    {1300 + 1000 * std::cos(a), 5900 + 1000 * std::sin(a)}});
    }
    w.pen(4); // a tree and the grass
    w.polyline(rectangle(8200, 900, 8500, 2560));
    w.polyline(circle({8350, 3500}, 950, 36));
    for (int x = 400; x < 9700; x += 300)
        w.polyline({{static_cast<double>(x), 900}, {x + 120.0, 1150}, {x + 240.0, 900}});
    w.pen(6); // smoke
    w.polyline(spiral({6250, 6500}, 80, 420, 2.5, 15));
    w.park();
    return w.text();
}

QByteArray rosetteDrawing()
{
    // Every pen draws a ring of circles, each ring turned against the one before.
    PlotWriter w;
    const QPointF c(5000, 3529);
    for (int pen = 1; pen <= 8; ++pen) {
        w.pen(pen);
        const double r = 900 + 220 * (pen - 1) * 0.5;
        for (int i = 0; i < 6; ++i) {
            const double a = Tau * i / 6 + pen * Tau / 48;
            w.polyline(circle(c + QPointF(r * std::cos(a), r * std::sin(a)), r, 40, a));
        }
    }
    w.park();
    return w.text();
}

QByteArray spiralDrawing()
{
    // Light pens on a navy sheet: four interleaved spirals.
    PlotWriter w;
    w.background(0x400000); // 0xBBGGRR: dark blue
    const QPointF c(5000, 3529);
    int arm = 0;
    for (int pen : {3, 5, 7, 8}) {
        w.pen(pen);
        w.polyline(spiral(c, 100, 3300, 3.5, 6, arm * Tau / 4));
        ++arm;
    }
    w.park();
    return w.text();
}

bool writeOne(const QString& folder, const QString& name, const QByteArray& text)
{
    QFile f(folder + QLatin1Char('/') + name);
    const bool ok = f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    const double scale = std::min(792.0 / DrawingWidth, 559.0 / DrawingHeight);
    PlotClock clock(static_cast<float>(scale));
    clock.run(text);
    std::printf("%-16s %6d bytes %5lld commands %d pen changes, about %.1f s to plot\n",
                qPrintable(name), static_cast<int>(text.size()),
                static_cast<long long>(text.count(';')), clock.exchanges(), clock.seconds());
    return ok;
}

} // namespace

bool writeDrawings(const QString& folder)
{
    bool ok = writeOne(folder, QStringLiteral("TestDuctora.PLT"), testDrawing());
    ok = writeOne(folder, QStringLiteral("House.plt"), houseDrawing()) && ok;
    ok = writeOne(folder, QStringLiteral("Rosette.plt"), rosetteDrawing()) && ok;
    ok = writeOne(folder, QStringLiteral("Spiral.plt"), spiralDrawing()) && ok;
    return ok;
}

} // namespace resgen

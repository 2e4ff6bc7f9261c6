#include "Pictures.h"

#include "common/Colors.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>
#include <functional>
#include <numbers>

namespace resgen {
namespace {

using ductora::DefaultPenColors;

// Casing colours: a pale cream a shade darker than the window (FDFFE8), with a light and a
// dark bevel edge.
const QColor CreamFace(0xF3, 0xF1, 0xD6);
const QColor CreamLight(0xFF, 0xFF, 0xF2);
const QColor CreamShade(0xD6, 0xD2, 0xB0);
const QColor CreamDark(0xA8, 0xA3, 0x84);
const QColor CreamInk(0x8E, 0x89, 0x6A); // engraved marks on the casing

const QColor Outline(0x1C, 0x1C, 0x24);

QColor penColor(int pen)
{
    return ductora::toQColor(DefaultPenColors[pen]);
}

QImage blank(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

QString family(const QString& file, const QString& fallback)
{
    const int id = QFontDatabase::addApplicationFont(file);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? fallback : families.first();
}

QFont dejaVu(double pixelSize, bool bold, bool condensed = false)
{
    static const QString sans =
        family(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
               QStringLiteral("DejaVu Sans"));
    static const QString sansBold =
        family(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"), sans);
    static const QString narrow =
        family(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf"), sans);
    QFont f(condensed ? narrow : (bold ? sansBold : sans));
    f.setPixelSize(static_cast<int>(pixelSize));
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Sprites are copied with white as the only see-through colour, so half-transparent edge
// pixels would turn into pale fringes on a dark sheet: every pixel is made either fully
// opaque or fully transparent, and opaque art never keeps pure white.
QImage hardenForSprite(const QImage& art)
{
    QImage img = art.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = line[x];
            if (qAlpha(p) < 128) {
                line[x] = qRgba(0, 0, 0, 0);
                continue;
            }
            int r = qRed(p), g = qGreen(p), b = qBlue(p);
            if (r == 255 && g == 255 && b == 255)
                r = g = b = 0xF8;
            line[x] = qRgba(r, g, b, 255);
        }
    }
    return img;
}

// A raised panel: face gradient, light top and left edges, dark bottom and right edges.
void bevel(QPainter& p, const QRect& r, int depth = 2)
{
    QLinearGradient face(r.topLeft(), r.bottomRight());
    face.setColorAt(0, CreamFace.lighter(102));
    face.setColorAt(1, CreamFace.darker(103));
    p.fillRect(r, face);
    for (int i = 0; i < depth; ++i) {
        const QColor light = i == 0 ? CreamLight : CreamLight.darker(103);
        const QColor dark = i == 0 ? CreamDark : CreamShade;
        const int l = r.left() + i, t = r.top() + i, rr = r.right() - i, b = r.bottom() - i;
        p.setPen(light);
        p.drawLine(l, t, rr - 1, t);
        p.drawLine(l, t, l, b - 1);
        p.setPen(dark);
        p.drawLine(l + 1, b, rr, b);
        p.drawLine(rr, t + 1, rr, b);
    }
}

// A screw head: a small dished disc with a slot.
void screw(QPainter& p, QPointF c, double radius, double slotAngle)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(c - QPointF(radius * 0.4, radius * 0.4), radius * 1.6);
    g.setColorAt(0, QColor(0xF4, 0xF2, 0xE4));
    g.setColorAt(1, QColor(0x9A, 0x96, 0x7C));
    p.setBrush(g);
    p.setPen(QPen(CreamDark, 0.8));
    p.drawEllipse(c, radius, radius);
    p.translate(c);
    p.rotate(slotAngle);
    p.setPen(QPen(QColor(0x6E, 0x6A, 0x52), 1.0));
    p.drawLine(QPointF(-radius * 0.7, 0), QPointF(radius * 0.7, 0));
    p.restore();
}

bool save(const QImage& img, const QString& folder, const QString& name, int quality = -1)
{
    return img.save(folder + QLatin1Char('/') + name, nullptr, quality);
}

// ---- Frame strips around the sheet -------------------------------------------------------

// Machine X = 0 sits at window column 34 (the sheet control at 32 plus its 2-pixel border),
// machine Y = 0 at window row 576; the rulers on the strips follow the machine's units.
QImage frameLeft()
{
    QImage img = blank(32, 594);
    QPainter p(&img);
    bevel(p, img.rect());
    p.setPen(CreamShade);
    p.drawLine(27, 14, 27, 580); // the groove beside the sheet
    p.setPen(CreamLight);
    p.drawLine(28, 14, 28, 580);
    p.setFont(dejaVu(7, false, true));
    for (int y = 0; y <= 550; y += 10) {
        const int row = 576 - y;
        const int len = y % 100 == 0 ? 9 : (y % 50 == 0 ? 6 : 3);
        p.setPen(CreamInk);
        p.drawLine(27 - len, row, 26, row);
        if (y % 100 == 0 && y > 0) {
            p.save();
            p.setRenderHint(QPainter::TextAntialiasing);
            p.translate(12, row);
            p.rotate(-90);
            p.drawText(QRectF(-12, -9, 24, 9), Qt::AlignCenter, QString::number(y));
            p.restore();
        }
    }
    screw(p, QPointF(12, 8), 3.2, 30);
    screw(p, QPointF(12, 586), 3.2, -20);
    return img;
}

QImage frameTop()
{
    QImage img = blank(930, 16);
    QPainter p(&img);
    bevel(p, img.rect());
    p.setFont(dejaVu(7, false, true));
    for (int x = 0; x <= 790; x += 10) {
        const int col = 2 + x;
        const int len = x % 100 == 0 ? 7 : (x % 50 == 0 ? 5 : 3);
        p.setPen(CreamInk);
        p.drawLine(col, 13 - len, col, 13);
        if (x % 100 == 0 && x > 0) {
            p.setRenderHint(QPainter::TextAntialiasing);
            p.drawText(QRectF(col + 2, 1, 24, 9), Qt::AlignLeft | Qt::AlignVCenter,
                       QString::number(x));
        }
    }
    screw(p, QPointF(812, 8), 3.2, 70);
    screw(p, QPointF(920, 8), 3.2, 10);
    return img;
}

QImage frameBottom()
{
    QImage img = blank(930, 16);
    QPainter p(&img);
    bevel(p, img.rect());
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f = dejaVu(9, true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 2.5);
    p.setFont(f);
    const QRectF label(40, 2, 300, 12);
    p.setPen(CreamLight); // embossed: a light copy one pixel down-right
    p.drawText(label.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("DUCTORA  PEN PLOTTER"));
    p.setPen(CreamInk);
    p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("DUCTORA  PEN PLOTTER"));
    // Eight dots in the pens' colours after the name plate.
    p.setRenderHint(QPainter::Antialiasing);
    for (int pen = 1; pen <= 8; ++pen) {
        p.setPen(QPen(CreamDark, 0.8));
        p.setBrush(penColor(pen));
        p.drawEllipse(QPointF(250 + pen * 9, 8), 2.6, 2.6);
    }
    screw(p, QPointF(14, 8), 3.2, -40);
    screw(p, QPointF(916, 8), 3.2, 50);
    return img;
}

QImage frameRight()
{
    QImage img = blank(16, 498);
    QPainter p(&img);
    bevel(p, img.rect());
    p.setPen(CreamShade);
    p.drawLine(3, 20, 3, 478);
    p.setPen(CreamLight);
    p.drawLine(4, 20, 4, 478);
    screw(p, QPointF(9, 10), 3.0, 15);
    screw(p, QPointF(9, 488), 3.0, -60);
    return img;
}

// The corner behind the carousel: the carousel picture covers its left 66 columns from row 16
// down, so the bevel shows as a band above and beside a dark recess.
QImage frameCorner()
{
    QImage img = blank(80, 80);
    QPainter p(&img);
    bevel(p, img.rect());
    p.setRenderHint(QPainter::Antialiasing);
    QRectF well(0, 14, 68, 66);
    QLinearGradient g(well.topLeft(), well.bottomRight());
    g.setColorAt(0, QColor(0x8A, 0x86, 0x6A));
    g.setColorAt(1, QColor(0xC4, 0xC0, 0x9E));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(well.adjusted(-4, 0, 0, 4), 4, 4);
    screw(p, QPointF(74, 7), 3.0, 35);
    screw(p, QPointF(74, 72), 3.0, -15);
    return img;
}

// ---- Carriage bar ------------------------------------------------------------------------

QImage bar()
{
    QImage img(15, 562, QImage::Format_RGB32);
    img.fill(QColor(0xFF, 0xFF, 0xFF)); // left 7 columns: see-through
    // A round steel rod lit from the left, darker at both ends where it is mounted.
    const int shade[8] = {0x5C, 0x84, 0xAE, 0xCC, 0xD8, 0xC2, 0x98, 0x6A};
    for (int y = 0; y < 562; ++y) {
        const double end = std::min({1.0, (y + 1) / 6.0, (562 - y) / 6.0});
        const double dim = 0.72 + 0.28 * end;
        for (int i = 0; i < 8; ++i) {
            const int v = static_cast<int>(shade[i] * dim);
            img.setPixel(7 + i, y, qRgb(v - 4, v - 1, v + 6));
        }
    }
    return img;
}

// ---- Pen holder ----------------------------------------------------------------------------

enum class Gripper { Holding, Open, Closed };

struct HolderLook {
    QColor carriage;
    QColor marker;
    Gripper gripper = Gripper::Holding;
    int pen = 0; // 0: empty
    bool lowered = false;
};

// The pen tip is pixel (26, 16): the pen's centre in painter units is (26.5, 16.5).
const QPointF PenCentre(26.5, 16.5);

void drawPenCap(QPainter& p, QPointF c, double radius, const QColor& colour)
{
    p.setPen(QPen(Outline, 1.0));
    p.setBrush(colour);
    p.drawEllipse(c, radius, radius);
    // A glint on the upper left of the cap, kept off its centre so the tip shows the colour.
    QColor glint =
        colour.lightness() > 200 ? QColor(0xFF, 0xFF, 0xFF, 150) : QColor(0xFF, 0xFF, 0xF0, 110);
    p.setPen(QPen(glint, 1.1, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(
        QRectF(c.x() - radius + 1.4, c.y() - radius + 1.4, 2 * radius - 2.8, 2 * radius - 2.8),
        100 * 16, 70 * 16);
}

void drawJaw(QPainter& p, double angle, double offset)
{
    // One jaw of the gripper, pivoting at the back plate (x 22).
    p.save();
    p.translate(22.5, PenCentre.y());
    p.rotate(angle);
    QPainterPath jaw;
    jaw.addRoundedRect(QRectF(0, offset - 1.4, 9.0, 2.8), 1.2, 1.2);
    QLinearGradient g(0, offset - 1.4, 0, offset + 1.4);
    g.setColorAt(0, QColor(0xB8, 0xBC, 0xC4));
    g.setColorAt(1, QColor(0x5E, 0x62, 0x6C));
    p.setPen(QPen(Outline, 0.9));
    p.setBrush(g);
    p.drawPath(jaw);
    p.restore();
}

QImage holder(const HolderLook& look)
{
    QImage img = blank(32, 32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // Carriage block riding on the rail (the rail runs under columns 7 to 14).
    const QRectF block(4.5, 4.5, 13, 24);
    QLinearGradient body(block.topLeft(), block.topRight());
    body.setColorAt(0, look.carriage.lighter(135));
    body.setColorAt(0.5, look.carriage);
    body.setColorAt(1, look.carriage.darker(150));
    p.setPen(QPen(Outline, 1.0));
    p.setBrush(body);
    p.drawRoundedRect(block, 2.5, 2.5);
    // Rollers over the rail at both ends, and a clamp screw in the middle.
    p.setPen(QPen(Outline, 0.8));
    p.setBrush(QColor(0x3A, 0x3E, 0x48));
    p.drawRoundedRect(QRectF(7, 6.5, 8, 3), 1, 1);
    p.drawRoundedRect(QRectF(7, 23.5, 8, 3), 1, 1);
    p.setBrush(QColor(0xC8, 0xCC, 0xD4));
    p.drawEllipse(QPointF(11, 16.5), 1.8, 1.8);

    // Arm to the gripper, with the state marker on it.
    QLinearGradient arm(0, 13.5, 0, 19.5);
    arm.setColorAt(0, QColor(0xC0, 0xC4, 0xCC));
    arm.setColorAt(1, QColor(0x60, 0x64, 0x6E));
    p.setPen(QPen(Outline, 0.9));
    p.setBrush(arm);
    p.drawRect(QRectF(17.5, 14, 5.5, 5));
    p.setBrush(look.marker);
    p.drawRoundedRect(QRectF(17.8, 12.2, 3.6, 8.6), 1, 1);

    // Back plate of the gripper.
    p.setBrush(QColor(0x7A, 0x7E, 0x88));
    p.drawRoundedRect(QRectF(21.5, 9.5, 2.4, 14), 1, 1);

    switch (look.gripper) {
    case Gripper::Holding: {
        const double radius = look.lowered ? 4.0 : 4.6;
        if (look.lowered) {
            // The pen sits lower: a shadow ring shows its collar pressed into the holder.
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x10, 0x10, 0x18, 150));
            p.drawEllipse(PenCentre, 5.3, 5.3);
        }
        drawJaw(p, 0, -6.0);
        drawJaw(p, 0, 6.0);
        drawPenCap(p, PenCentre, radius, penColor(look.pen));
        break;
    }
    case Gripper::Open:
        drawJaw(p, -24, -3.6);
        drawJaw(p, 24, 3.6);
        break;
    case Gripper::Closed:
        drawJaw(p, 0, -1.5);
        drawJaw(p, 0, 1.5);
        break;
    }
    p.end();

    QImage out = hardenForSprite(img);
    if (look.gripper == Gripper::Holding) {
        // The tip and its neighbours carry the pen's own colour exactly.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                out.setPixel(26 + dx, 16 + dy, penColor(look.pen).rgb());
    }
    return out;
}

const QColor RaisedCarriage(0x2E, 0x5C, 0xD6);
const QColor RaisedMarker(0xE0, 0x22, 0x1C);
const QColor LoweredCarriage(0x8A, 0x3C, 0xC8);
const QColor LoweredMarker(0xF6, 0xD8, 0x10);

// ---- Pen up / pen down button icons ------------------------------------------------------

void drawArrow(QPainter& p, QPointF from, QPointF to, const QColor& colour)
{
    const QPointF d = to - from;
    const double len = std::hypot(d.x(), d.y());
    const QPointF u = d / len;
    const QPointF n(-u.y(), u.x());
    const QPointF neck = to - u * 6.0;
    QPainterPath arrow;
    arrow.moveTo(from + n * 1.6);
    arrow.lineTo(neck + n * 1.6);
    arrow.lineTo(neck + n * 4.2);
    arrow.lineTo(to);
    arrow.lineTo(neck - n * 4.2);
    arrow.lineTo(neck - n * 1.6);
    arrow.lineTo(from - n * 1.6);
    arrow.closeSubpath();
    p.setPen(QPen(colour.darker(170), 0.9));
    p.setBrush(colour);
    p.drawPath(arrow);
}

QImage penButton(bool down)
{
    QImage img = blank(32, 32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The paper line.
    p.setPen(QPen(QColor(0x70, 0x70, 0x78), 1.2));
    p.drawLine(QPointF(3, 28.5), QPointF(29, 28.5));
    // A pen seen from the side, its tip above the paper or on it.
    const double lift = down ? 0 : 5;
    const double tipY = 28 - lift;
    QLinearGradient barrel(8, 0, 16, 0);
    barrel.setColorAt(0, QColor(0x6A, 0x8C, 0xE8));
    barrel.setColorAt(0.5, QColor(0x2E, 0x52, 0xB8));
    barrel.setColorAt(1, QColor(0x16, 0x2A, 0x6A));
    p.setPen(QPen(Outline, 0.9));
    p.setBrush(barrel);
    p.drawRoundedRect(QRectF(8.5, tipY - 22, 7, 15), 1.5, 1.5);
    p.setBrush(QColor(0xC8, 0xCC, 0xD4)); // collar
    p.drawRect(QRectF(8.5, tipY - 8, 7, 2.5));
    QPainterPath cone;
    cone.moveTo(9, tipY - 5.5);
    cone.lineTo(15, tipY - 5.5);
    cone.lineTo(12.5, tipY);
    cone.lineTo(11.5, tipY);
    cone.closeSubpath();
    p.setBrush(QColor(0x40, 0x40, 0x48));
    p.drawPath(cone);
    if (down) {
        p.setPen(QPen(QColor(0x1E, 0x40, 0xB0), 1.4));
        p.drawLine(QPointF(12, 28.5), QPointF(3.5, 28.5)); // a fresh stroke behind the tip
    }
    if (down)
        drawArrow(p, QPointF(23.5, 4), QPointF(23.5, 24), QColor(0x7A, 0x30, 0xC8));
    else
        drawArrow(p, QPointF(23.5, 24), QPointF(23.5, 3), QColor(0xE0, 0x22, 0x1C));
    return img;
}

// ---- Carousel --------------------------------------------------------------------------

// Slot k (0 at the pick-up slot on the left, then clockwise on screen) of the 64 x 64 disc.
QPointF carouselSlot(int k)
{
    const double a = (180.0 - 45.0 * k) * std::numbers::pi / 180.0;
    return QPointF(32.5 + 20.0 * std::cos(a), 32.5 - 20.0 * std::sin(a));
}

QImage carousel(int penAtSlot)
{
    QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    bevel(p, img.rect(), 1);
    p.setRenderHint(QPainter::Antialiasing);

    // The pick-up slot: an opening in the casing on the left, where the holder arrives.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x6A, 0x66, 0x4E));
    p.drawRoundedRect(QRectF(-3, 24.5, 12, 16), 3, 3);

    // The disc.
    QRadialGradient disc(QPointF(26, 24), 40);
    disc.setColorAt(0, QColor(0xC4, 0xC8, 0xD0));
    disc.setColorAt(1, QColor(0x5E, 0x62, 0x6C));
    p.setPen(QPen(Outline, 1.0));
    p.setBrush(disc);
    p.drawEllipse(QPointF(32.5, 32.5), 29.5, 29.5);
    p.setPen(QPen(QColor(0x4A, 0x4E, 0x58), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(32.5, 32.5), 11, 11);

    // Hub.
    QRadialGradient hub(QPointF(30.5, 30.5), 7);
    hub.setColorAt(0, QColor(0xE6, 0xE8, 0xEC));
    hub.setColorAt(1, QColor(0x70, 0x74, 0x7E));
    p.setPen(QPen(Outline, 0.9));
    p.setBrush(hub);
    p.drawEllipse(QPointF(32.5, 32.5), 5.5, 5.5);
    p.setBrush(QColor(0x3A, 0x3E, 0x48));
    p.drawEllipse(QPointF(32.5, 32.5), 1.6, 1.6);

    for (int k = 0; k < 8; ++k) {
        const int pen = (penAtSlot - 1 + k) % 8 + 1;
        const QPointF c = carouselSlot(k);
        // Socket: a bright collar so that even the black pen stands out.
        p.setPen(QPen(Outline, 0.9));
        p.setBrush(QColor(0xDE, 0xE2, 0xE8));
        p.drawEllipse(c, 7.0, 7.0);
        drawPenCap(p, c, 5.0, penColor(pen));
    }
    // The slot's marker: an amber arc around the pen waiting for the holder.
    p.setPen(QPen(QColor(0xF0, 0xA0, 0x10), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(carouselSlot(0) - QPointF(8.6, 8.6), QSizeF(17.2, 17.2)), 110 * 16, 140 * 16);
    p.end();

    for (int k = 0; k < 8; ++k) {
        const int pen = (penAtSlot - 1 + k) % 8 + 1;
        const QPointF c = carouselSlot(k);
        const int cx = static_cast<int>(std::floor(c.x()));
        const int cy = static_cast<int>(std::floor(c.y()));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                img.setPixel(cx + dx, cy + dy, penColor(pen).rgb());
    }
    return img;
}

// ---- Jog arrows ------------------------------------------------------------------------

const QColor JogLight(0x4C, 0xB0, 0x6C);
const QColor JogDark(0x1C, 0x6A, 0x38);
const QColor JogEdge(0x0E, 0x3C, 0x1E);

void chevron(QPainter& p, double cx, double tipY, double halfWidth, double height, double thickness)
{
    QPainterPath c;
    c.moveTo(cx, tipY);
    c.lineTo(cx + halfWidth, tipY + height);
    c.lineTo(cx + halfWidth - thickness, tipY + height + thickness * 0.6);
    c.lineTo(cx, tipY + thickness * 1.2);
    c.lineTo(cx - halfWidth + thickness, tipY + height + thickness * 0.6);
    c.lineTo(cx - halfWidth, tipY + height);
    c.closeSubpath();
    QLinearGradient g(0, tipY, 0, tipY + height + thickness);
    g.setColorAt(0, JogLight);
    g.setColorAt(1, JogDark);
    p.setPen(QPen(JogEdge, 0.9));
    p.setBrush(g);
    p.drawPath(c);
}

// Pointing up; the other directions are turned copies.
QImage jogContinuousUp()
{
    QImage img = blank(32, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    chevron(p, 16, 1.5, 11, 5.5, 3.0);
    chevron(p, 16, 7.5, 11, 5.5, 3.0);
    return img;
}

QImage jogStepUp()
{
    QImage img = blank(32, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath t;
    t.moveTo(16, 3.5);
    t.lineTo(22.5, 12.5);
    t.lineTo(9.5, 12.5);
    t.closeSubpath();
    QLinearGradient g(0, 3.5, 0, 12.5);
    g.setColorAt(0, JogLight);
    g.setColorAt(1, JogDark);
    p.setPen(QPen(JogEdge, 0.9));
    p.setBrush(g);
    p.drawPath(t);
    return img;
}

QImage turned(const QImage& up, int degrees)
{
    return up.transformed(QTransform().rotate(degrees));
}

// ---- Power badge, icon and splash ------------------------------------------------------

QImage logo()
{
    QImage img = blank(32, 32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(16, 16);
    QRadialGradient g(QPointF(12, 11), 20);
    g.setColorAt(0, QColor(0xFF, 0x7A, 0x62));
    g.setColorAt(0.6, QColor(0xD0, 0x22, 0x1A));
    g.setColorAt(1, QColor(0x8A, 0x0E, 0x0A));
    p.setPen(QPen(QColor(0x5A, 0x08, 0x06), 1.2));
    p.setBrush(g);
    p.drawEllipse(c, 14.6, 14.6);
    p.setPen(QPen(QColor(0xFF, 0xB0, 0xA0, 120), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 12.6, 12.6);
    // The power symbol: a broken ring with a bar through its gap.
    const QPen symbol(QColor(0xFF, 0xF6, 0xE0), 2.6, Qt::SolidLine, Qt::RoundCap);
    p.setPen(symbol);
    p.drawArc(QRectF(c.x() - 7.5, c.y() - 6.5, 15, 15), 125 * 16, 290 * 16);
    p.drawLine(QPointF(16, 6.5), QPointF(16, 14.5));
    return img;
}

// Drawn on a 64-pixel grid and scaled to `size`.
QImage icon(int size = 64)
{
    QImage img = blank(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    // Casing.
    QLinearGradient casing(0, 6, 0, 58);
    casing.setColorAt(0, QColor(0xF8, 0xF6, 0xDE));
    casing.setColorAt(1, QColor(0xCC, 0xC8, 0xA6));
    p.setPen(QPen(QColor(0x5E, 0x5A, 0x44), 1.4));
    p.setBrush(casing);
    p.drawRoundedRect(QRectF(2, 7, 60, 50), 6, 6);
    // Paper with a plotted curve in three colours.
    p.setPen(QPen(QColor(0x8E, 0x89, 0x6A), 1.0));
    p.setBrush(QColor(0xF8, 0xF8, 0xF2));
    p.drawRect(QRectF(7, 12, 38, 40));
    auto curve = [&](const QColor& c, double phase, double amp) {
        QPainterPath path;
        for (int i = 0; i <= 40; ++i) {
            const double x = 9 + i * 0.85;
            const double y = 32 + amp * std::sin(i * 0.32 + phase);
            if (i == 0)
                path.moveTo(x, y);
            else
                path.lineTo(x, y);
        }
        p.setPen(QPen(c, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    };
    curve(QColor(0xE0, 0x20, 0x20), 0, 11);
    curve(QColor(0x20, 0x50, 0xE0), 1.6, 8);
    curve(QColor(0x10, 0xA0, 0x30), 3.1, 5);
    // The rail and the holder carrying a red pen.
    QLinearGradient rail(27, 0, 33, 0);
    rail.setColorAt(0, QColor(0x5C, 0x60, 0x68));
    rail.setColorAt(0.4, QColor(0xD6, 0xD8, 0xDC));
    rail.setColorAt(1, QColor(0x60, 0x64, 0x6C));
    p.setPen(Qt::NoPen);
    p.setBrush(rail);
    p.drawRect(QRectF(27, 9, 6, 46));
    p.setPen(QPen(Outline, 1.0));
    p.setBrush(RaisedCarriage);
    p.drawRoundedRect(QRectF(24, 17, 12, 14), 2, 2);
    p.setBrush(QColor(0x90, 0x94, 0x9C));
    p.drawRect(QRectF(36, 21.5, 5, 5));
    p.setBrush(QColor(0xE0, 0x22, 0x1C));
    p.drawEllipse(QPointF(44, 24), 4, 4);
    // The carousel at the side.
    p.setBrush(QColor(0x80, 0x84, 0x8E));
    p.drawEllipse(QPointF(53.5, 44), 7, 7);
    for (int k = 0; k < 8; ++k) {
        const double a = k * std::numbers::pi / 4;
        p.setPen(Qt::NoPen);
        p.setBrush(penColor(k + 1));
        p.drawEllipse(QPointF(53.5 + 4.6 * std::cos(a), 44 - 4.6 * std::sin(a)), 1.6, 1.6);
    }
    return img;
}

QImage splash()
{
    QImage img(373, 280, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient ground(0, 0, 0, 280);
    ground.setColorAt(0, QColor(0x0A, 0x0E, 0x24));
    ground.setColorAt(1, QColor(0x18, 0x1C, 0x3C));
    p.fillRect(img.rect(), ground);
    // Plotting paper grid.
    p.setPen(QPen(QColor(0x22, 0x2A, 0x52), 1.0));
    for (int x = 6; x < 373; x += 20)
        p.drawLine(x, 0, x, 280);
    for (int y = 10; y < 280; y += 20)
        p.drawLine(0, y, 373, y);

    p.setRenderHint(QPainter::Antialiasing);
    auto plot = [&](const QColor& c, int steps, const std::function<QPointF(double)>& f,
                    double width = 1.2) {
        QPainterPath path(f(0));
        for (int i = 1; i <= steps; ++i)
            path.lineTo(f(static_cast<double>(i) / steps));
        p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    };
    const double tau = 2 * std::numbers::pi;
    // A spirograph figure on the left.
    plot(QColor(0x30, 0xE0, 0xF0), 1400, [&](double t) {
        const double a = t * tau * 3, R = 5, r = 3, d = 4.2, k = 14.0;
        return QPointF(88 + k * ((R - r) * std::cos(a) + d * std::cos((R - r) / r * a)),
                       128 + k * ((R - r) * std::sin(a) - d * std::sin((R - r) / r * a)));
    });
    plot(QColor(0xF0, 0x40, 0xE0), 1400, [&](double t) {
        const double a = t * tau * 3, R = 5, r = 3, d = 2.2, k = 14.0;
        return QPointF(88 + k * ((R - r) * std::cos(a) + d * std::cos((R - r) / r * a)),
                       128 + k * ((R - r) * std::sin(a) - d * std::sin((R - r) / r * a)));
    });
    // A Lissajous figure on the right.
    plot(QColor(0xF8, 0xE0, 0x30), 900, [&](double t) {
        return QPointF(292 + 58 * std::sin(3 * t * tau + 0.5), 82 + 50 * std::sin(4 * t * tau));
    });
    // A rose at the lower right.
    plot(QColor(0x40, 0xF0, 0x60), 900, [&](double t) {
        const double a = t * tau * 3;
        const double r = 34 * std::cos(5.0 / 3.0 * a);
        return QPointF(318 + r * std::cos(a), 218 + r * std::sin(a));
    });
    // Waves along the bottom.
    const QColor waves[] = {QColor(0xFF, 0x50, 0x40), QColor(0x50, 0x80, 0xFF),
                            QColor(0xFF, 0xA0, 0x30)};
    for (int w = 0; w < 3; ++w) {
        plot(waves[w], 400, [&](double t) {
            const double x = t * 260;
            return QPointF(x, 250 + w * 7 +
                                  9 * std::sin(t * tau * 3.2 + w * 0.9) * std::exp(-t * 0.8));
        });
    }
    // A star in the upper left corner.
    plot(QColor(0xC8, 0xC8, 0xD0), 9, [&](double t) {
        const double a = t * tau * 4 - std::numbers::pi / 2;
        return QPointF(30 + 20 * std::cos(a), 30 + 20 * std::sin(a));
    });

    // The name plate.
    const QRectF panel(104, 150, 166, 78);
    p.setPen(QPen(QColor(0x5A, 0x54, 0x38), 2.0));
    p.setBrush(QColor(0xFD, 0xFF, 0xE8, 238));
    p.drawRoundedRect(panel, 7, 7);
    p.setPen(QPen(QColor(0xC8, 0xC0, 0x88), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(panel.adjusted(4, 4, -4, -4), 4, 4);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(dejaVu(32, true));
    p.setPen(QColor(0x1A, 0x26, 0x58));
    p.drawText(QRectF(panel.left(), panel.top() + 6, panel.width(), 40), Qt::AlignCenter,
               QStringLiteral("Ductora"));
    p.setFont(dejaVu(12, false));
    p.setPen(QColor(0x4A, 0x48, 0x40));
    p.drawText(QRectF(panel.left(), panel.top() + 44, panel.width(), 16), Qt::AlignCenter,
               QStringLiteral("ver 1.05"));
    // The eight pens as a colour strip under the version.
    p.setPen(QPen(QColor(0x5A, 0x54, 0x38), 0.8));
    for (int pen = 1; pen <= 8; ++pen) {
        p.setBrush(penColor(pen));
        p.drawRoundedRect(QRectF(panel.left() + 27 + (pen - 1) * 14, panel.top() + 63, 11, 6), 1.5,
                          1.5);
    }
    return img;
}

} // namespace

bool writePictures(const QString& folder)
{
    bool ok = true;
    auto put = [&](const QImage& img, const QString& name) { ok = save(img, folder, name) && ok; };

    put(frameLeft(), QStringLiteral("frame_left.png"));
    put(frameTop(), QStringLiteral("frame_top.png"));
    put(frameBottom(), QStringLiteral("frame_bottom.png"));
    put(frameRight(), QStringLiteral("frame_right.png"));
    put(frameCorner(), QStringLiteral("frame_corner.png"));
    put(bar(), QStringLiteral("bar.png"));

    for (int pen = 1; pen <= 8; ++pen) {
        put(carousel(pen), QStringLiteral("carousel_%1.png").arg(pen));
        put(holder({RaisedCarriage, RaisedMarker, Gripper::Holding, pen, false}),
            QStringLiteral("holder_pen%1_up.png").arg(pen));
        put(holder({LoweredCarriage, LoweredMarker, Gripper::Holding, pen, true}),
            QStringLiteral("holder_pen%1_down.png").arg(pen));
    }
    put(holder({RaisedCarriage, RaisedMarker, Gripper::Open, 0, false}),
        QStringLiteral("holder_open.png"));
    put(holder({RaisedCarriage, RaisedMarker, Gripper::Closed, 0, false}),
        QStringLiteral("holder_closed.png"));
    put(penButton(false), QStringLiteral("button_pen_up.png"));
    put(penButton(true), QStringLiteral("button_pen_down.png"));

    const QImage contUp = jogContinuousUp();
    const QImage stepUp = jogStepUp();
    put(contUp, QStringLiteral("jog_cont_up.png"));
    put(turned(contUp, 90), QStringLiteral("jog_cont_right.png"));
    put(turned(contUp, 180), QStringLiteral("jog_cont_down.png"));
    put(turned(contUp, 270), QStringLiteral("jog_cont_left.png"));
    put(stepUp, QStringLiteral("jog_step_up.png"));
    put(turned(stepUp, 90), QStringLiteral("jog_step_right.png"));
    put(turned(stepUp, 180), QStringLiteral("jog_step_down.png"));
    put(turned(stepUp, 270), QStringLiteral("jog_step_left.png"));

    put(logo(), QStringLiteral("logo.png"));
    put(icon(), QStringLiteral("icon.png"));
    ok = save(splash(), folder, QStringLiteral("splash.jpg"), 92) && ok;
    return ok;
}

bool writeIcons(const QString& folder)
{
    bool ok = true;
    for (const int size : IconSizes) {
        const QString sizeFolder = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        ok = QDir().mkpath(sizeFolder) &&
             save(icon(size), sizeFolder, QStringLiteral("ductora.png")) && ok;
    }
    return ok;
}

} // namespace resgen

#include "machine/MachinePictures.h"

#include <QPainter>
#include <QPointF>
#include <QSize>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace ductora {
namespace {

// The machine copies its sprites with white as the see-through colour, so every picture is
// flattened over white: a transparent pixel of the file becomes FFFFFF.
QImage overWhite(const QString& resource, QSize expected)
{
    const QImage art(resource);
    QImage out(art.isNull() ? expected : art.size(), QImage::Format_RGB32);
    out.fill(Qt::white); // a missing picture stays all see-through rather than null
    if (!art.isNull()) {
        QPainter p(&out);
        p.drawImage(0, 0, art);
    }
    return out;
}

// Where the pictures show ink: the pen caps, filled with the pen's colour, ringed by the
// outline and lit by a glint, all antialiased. A cap pixel is a blend of the ink with one of
// those; the blend is kept and only the ink changes.
const QRgb CapOutline = qRgb(0x1C, 0x1C, 0x24);
const QRgb CapGlints[] = {qRgb(0xFF, 0xFF, 0xFF), qRgb(0xFF, 0xFF, 0xF0)};
constexpr int BlendTolerance = 6;

struct Cap {
    QPointF centre;
    double radius;
};

// The cap of the pen at slot k (0 at the pick-up slot, then clockwise) of a carousel picture.
Cap carouselCap(int k)
{
    const double a = (180.0 - 45.0 * k) * std::numbers::pi / 180.0;
    return {QPointF(32.5 + 20.0 * std::cos(a), 32.5 - 20.0 * std::sin(a)), 5.0};
}

const QPointF HolderCapCentre(26.5, 16.5);
constexpr double RaisedCapRadius = 4.6;
constexpr double LoweredCapRadius = 4.0;

int channel(QRgb c, int i)
{
    return i == 0 ? qRed(c) : i == 1 ? qGreen(c) : qBlue(c);
}

// The pixel with its share of `from` replaced by `to`, when it is a blend of `from` with the
// outline and a glint; otherwise unchanged. The shares come from a least-squares fit over
// the three channels.
QRgb reink(QRgb pixel, QRgb from, QRgb to)
{
    if ((pixel & 0xFFFFFF) == (from & 0xFFFFFF))
        return to;
    for (const QRgb glint : CapGlints) {
        // pixel - from = b (outline - from) + c (glint - from)
        double u[3] = {}, v[3] = {}, w[3] = {};
        for (int i = 0; i < 3; ++i) {
            u[i] = channel(CapOutline, i) - channel(from, i);
            v[i] = channel(glint, i) - channel(from, i);
            w[i] = channel(pixel, i) - channel(from, i);
        }
        const double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
        const double vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        const double uv = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
        const double uw = u[0] * w[0] + u[1] * w[1] + u[2] * w[2];
        const double vw = v[0] * w[0] + v[1] * w[1] + v[2] * w[2];
        double b = 0, c = 0;
        const double det = uu * vv - uv * uv;
        if (std::abs(det) > 1e-9) {
            b = (uw * vv - vw * uv) / det;
            c = (vw * uu - uw * uv) / det;
        } else if (uu > 0) {
            b = uw / uu;
        }
        constexpr double slack = 0.05;
        if (b < -slack || c < -slack || b + c > 1 + slack)
            continue;
        bool fits = true;
        for (int i = 0; i < 3 && fits; ++i)
            fits = std::abs(w[i] - b * u[i] - c * v[i]) <= BlendTolerance;
        if (!fits)
            continue;
        b = std::clamp(b, 0.0, 1.0);
        c = std::clamp(c, 0.0, 1.0 - b);
        auto mix = [&](int i) {
            const double value = channel(to, i) + b * (channel(CapOutline, i) - channel(to, i)) +
                                 c * (channel(glint, i) - channel(to, i));
            return std::clamp(int(std::lround(value)), 0, 255);
        };
        return qRgb(mix(0), mix(1), mix(2));
    }
    return pixel;
}

void reinkCap(QImage& picture, const Cap& cap, Color from, Color to)
{
    if (from == to)
        return;
    const QRgb f = toQRgb(from), t = toQRgb(to);
    const int reach = int(std::ceil(cap.radius + 0.5));
    const int cx = int(std::floor(cap.centre.x())), cy = int(std::floor(cap.centre.y()));
    for (int y = cy - reach; y <= cy + reach; ++y) {
        for (int x = cx - reach; x <= cx + reach; ++x) {
            if (!picture.valid(x, y))
                continue;
            const double dx = x + 0.5 - cap.centre.x(), dy = y + 0.5 - cap.centre.y();
            if (dx * dx + dy * dy > (cap.radius + 0.5) * (cap.radius + 0.5))
                continue;
            picture.setPixel(x, y, reink(picture.pixel(x, y), f, t));
        }
    }
}

} // namespace

MachinePictures MachinePictures::withPenColors(const PenTable<Color>& colours) const
{
    MachinePictures out = *this;
    for (int n = 1; n <= PenCount; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        for (int k = 0; k < PenCount; ++k) {
            const int pen = (n - 1 + k) % PenCount + 1;
            reinkCap(out.ILS[i], carouselCap(k), DefaultPenColors[pen], colours[pen]);
        }
        reinkCap(out.ILH[i], {HolderCapCentre, RaisedCapRadius}, DefaultPenColors[n], colours[n]);
        reinkCap(out.ILH[i + 8], {HolderCapCentre, LoweredCapRadius}, DefaultPenColors[n],
                 colours[n]);
    }
    return out;
}

const QImage& MachinePictures::image(PictureRef ref) const
{
    static const QImage none;
    const auto pick = [&](const auto& list) -> const QImage& {
        if (ref.index < 1 || ref.index > static_cast<int>(list.size()))
            return none;
        return list[static_cast<std::size_t>(ref.index - 1)];
    };
    switch (ref.list) {
    case PictureList::ILH:
        return pick(ILH);
    case PictureList::ILS:
        return pick(ILS);
    case PictureList::ILB:
        return pick(ILB);
    }
    return none;
}

MachinePictures MachinePictures::fromResources()
{
    MachinePictures pictures;
    const QSize holderSize(32, 32);
    for (int pen = 1; pen <= 8; ++pen) {
        const auto i = static_cast<std::size_t>(pen - 1);
        pictures.ILH[i] =
            overWhite(QStringLiteral(":/pictures/holder_pen%1_up.png").arg(pen), holderSize);
        pictures.ILH[i + 8] =
            overWhite(QStringLiteral(":/pictures/holder_pen%1_down.png").arg(pen), holderSize);
        pictures.ILS[i] =
            overWhite(QStringLiteral(":/pictures/carousel_%1.png").arg(pen), QSize(64, 64));
    }
    pictures.ILB[0] = overWhite(QStringLiteral(":/pictures/holder_open.png"), holderSize);
    pictures.ILB[1] = overWhite(QStringLiteral(":/pictures/holder_closed.png"), holderSize);
    pictures.ILB[2] = overWhite(QStringLiteral(":/pictures/button_pen_up.png"), holderSize);
    pictures.ILB[3] = overWhite(QStringLiteral(":/pictures/button_pen_down.png"), holderSize);
    pictures.bar = overWhite(QStringLiteral(":/pictures/bar.png"), QSize(15, 562));
    return pictures;
}

} // namespace ductora

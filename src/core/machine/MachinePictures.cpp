#include "machine/MachinePictures.h"

#include <QPainter>
#include <QSize>
#include <QString>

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

} // namespace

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

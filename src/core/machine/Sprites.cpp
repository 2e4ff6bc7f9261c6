#include "machine/Sprites.h"

#include <algorithm>
#include <cstdint>

namespace ductora {

namespace {

// Intersects a w x h transfer with both images; false when nothing is left to move.
bool clipTransfer(const QImage& dst, int& dx, int& dy, const QImage& src, int& sx, int& sy, int& w,
                  int& h)
{
    if (w <= 0 || h <= 0)
        return false;
    auto clipAxis = [](int& d, int& s, int& len, int dstLen, int srcLen) {
        if (d < 0) {
            s -= d;
            len += d;
            d = 0;
        }
        if (s < 0) {
            d -= s;
            len += s;
            s = 0;
        }
        len = std::min({len, dstLen - d, srcLen - s});
        return len > 0;
    };
    return clipAxis(dx, sx, w, dst.width(), src.width()) &&
           clipAxis(dy, sy, h, dst.height(), src.height());
}

constexpr QRgb ColourBits = 0x00FFFFFF;

// Row y of an image as pixels. The rows are found from the image's bits once per transfer:
// QImage::scanLine checks for sharing at every call, which a strip of the full sheet height
// pays hundreds of times a step.
QRgb* row(uchar* bits, qsizetype stride, int y)
{
    return reinterpret_cast<QRgb*>(bits + stride * y);
}
const QRgb* row(const uchar* bits, qsizetype stride, int y)
{
    return reinterpret_cast<const QRgb*>(bits + stride * y);
}

} // namespace

void copyBlock(QImage& dst, int dx, int dy, const QImage& src, int sx, int sy, int w, int h)
{
    if (!clipTransfer(dst, dx, dy, src, sx, sy, w, h))
        return;
    uchar* to = dst.bits();
    const uchar* from = src.constBits();
    const qsizetype toStride = dst.bytesPerLine(), fromStride = src.bytesPerLine();
    for (int j = 0; j < h; ++j) {
        const QRgb* f = row(from, fromStride, sy + j) + sx;
        std::copy(f, f + w, row(to, toStride, dy + j) + dx);
    }
}

void TransparentBlit(QImage& DestSurface, const QImage& BackSurface, const QImage& SpriteSurface,
                     const SpriteRect& SourceRect, std::int32_t DestX, std::int32_t DestY,
                     Color TransColor)
{
    const std::int64_t W = SourceRect.width();
    const std::int64_t H = SourceRect.height();
    if (W <= 0 || H <= 0 || W > INT16_MAX || H > INT16_MAX)
        return;
    const QRgb transparent = toQRgb(TransColor) & ColourBits;

    // The pixel rule, for each pixel that lands on the destination (and reads from inside
    // the sprite and the background).
    int dx = DestX, dy = DestY, sx = SourceRect.Left, sy = SourceRect.Top;
    int w = static_cast<int>(W), h = static_cast<int>(H);
    if (!clipTransfer(DestSurface, dx, dy, SpriteSurface, sx, sy, w, h))
        return;
    const bool sameBack = &DestSurface == &BackSurface;
    uchar* destBits = DestSurface.bits();
    const uchar* spriteBits = SpriteSurface.constBits();
    const uchar* backBits = BackSurface.constBits();
    const qsizetype destStride = DestSurface.bytesPerLine();
    const qsizetype spriteStride = SpriteSurface.bytesPerLine();
    const qsizetype backStride = BackSurface.bytesPerLine();
    for (int j = 0; j < h; ++j) {
        const QRgb* sprite = row(spriteBits, spriteStride, sy + j) + sx;
        QRgb* dest = row(destBits, destStride, dy + j) + dx;
        const bool backRow = sameBack || (dy + j < BackSurface.height());
        const QRgb* back = sameBack || !backRow ? nullptr : row(backBits, backStride, dy + j);
        for (int i = 0; i < w; ++i) {
            if ((sprite[i] & ColourBits) != transparent)
                dest[i] = sprite[i];
            else if (back && dx + i < BackSurface.width())
                dest[i] = back[dx + i];
        }
    }
}

} // namespace ductora

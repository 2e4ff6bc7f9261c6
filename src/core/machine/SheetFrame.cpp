#include "machine/SheetFrame.h"

#include "machine/Sprites.h"

namespace ductora {

namespace {

QRect placed(const SpriteRect& source, std::int32_t left, std::int32_t top)
{
    return QRect(left, top, int(source.width()), int(source.height()));
}

QRect barPlace(const SheetFrame& f)
{
    return placed(f.barRect, f.spriteLeft, 0);
}

QRect holderPlace(const SheetFrame& f)
{
    return placed(f.holderRect, f.spriteLeft, f.spriteTop);
}

// The part of a sprite placed at `where` that falls inside `area`.
void blitWithin(QImage& out, const QImage& sprite, const SpriteRect& source, const QRect& where,
                const QRect& area)
{
    const QRect visible = where & area;
    if (visible.isEmpty() || sprite.isNull())
        return;
    const int dx = visible.left() - where.left();
    const int dy = visible.top() - where.top();
    const SpriteRect part{source.Left + dx, source.Top + dy, source.Left + dx + visible.width() - 1,
                          source.Top + dy + visible.height() - 1};
    TransparentBlit(out, out, sprite, part, visible.left(), visible.top(), White);
}

} // namespace

void gatherFrame(SheetFrame& gathered, const SheetFrame& next)
{
    const QRect paper = gathered.paperChanged | next.paperChanged;
    gathered = next;
    gathered.paperChanged = paper;
}

QRegion spriteArea(const SheetFrame& frame)
{
    if (!frame.spritesShown)
        return {};
    return QRegion(barPlace(frame)) + QRegion(holderPlace(frame));
}

QRegion frameChange(const SheetFrame& before, const SheetFrame& after)
{
    QRegion change(after.paperChanged);
    const bool same =
        before.spritesShown == after.spritesShown && before.spriteLeft == after.spriteLeft &&
        before.spriteTop == after.spriteTop && before.barRect == after.barRect &&
        before.holderRect == after.holderRect && before.bar.cacheKey() == after.bar.cacheKey() &&
        before.holder.cacheKey() == after.holder.cacheKey();
    if (!same)
        change += spriteArea(before) + spriteArea(after);
    return change;
}

void composeFrame(QImage& out, const QImage& paper, const SheetFrame& frame, const QRect& area)
{
    const QRect within = area & paper.rect();
    if (within.isEmpty())
        return;
    copyBlock(out, within.left(), within.top(), paper, within.left(), within.top(), within.width(),
              within.height());
    if (!frame.spritesShown)
        return;
    // The holder is drawn after the bar and covers it.
    blitWithin(out, frame.bar, frame.barRect, barPlace(frame), within);
    blitWithin(out, frame.holder, frame.holderRect, holderPlace(frame), within);
}

QImage composedFrame(const QImage& paper, const SheetFrame& frame)
{
    QImage out(paper.size(), QImage::Format_RGB32);
    composeFrame(out, paper, frame, paper.rect());
    return out;
}

} // namespace ductora

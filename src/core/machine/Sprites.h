#pragma once

#include "common/Colors.h"
#include "machine/MachineState.h"

#include <QImage>

namespace ductora {

// Opaque copy of a w x h block from src at (sx, sy) to dst at (dx, dy). Only pixels that
// lie inside both images move; the rest of dst keeps what it held.
void copyBlock(QImage& dst, int dx, int dy, const QImage& src, int sx, int sy, int w, int h);

// Copy of the SourceRect part of SpriteSurface onto DestSurface at (DestX, DestY) in which
// every pixel equal to TransColor lets BackSurface show through:
//   dest(DestX + i, DestY + j) = sprite(Left + i, Top + j) == TransColor
//                                    ? back(DestX + i, DestY + j) : sprite(Left + i, Top + j)
// A SourceRect wider or taller than 32767 pixels draws nothing.
void TransparentBlit(QImage& DestSurface, const QImage& BackSurface, const QImage& SpriteSurface,
                     const SpriteRect& SourceRect, std::int32_t DestX, std::int32_t DestY,
                     Color TransColor);

} // namespace ductora

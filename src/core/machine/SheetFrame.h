#pragma once

#include "machine/MachinePictures.h"
#include "machine/MachineState.h"

#include <QImage>
#include <QRect>
#include <QRegion>

#include <cstdint>

namespace ductora {

// What stands over the paper after a motion step: the carriage bar and the pen holder where
// the step left them, in the pictures they had then, and the paper pixels that changed. The
// paper itself holds only ink; the window composes the two over it. A plain value that a
// host can copy away under a lock (the pictures are shared, not copied).
struct SheetFrame {
    std::uint64_t step = 0;      // motion steps so far
    bool spritesShown = false;   // a cleared sheet shows no carriage until the next step
    std::int32_t spriteLeft = 0; // the bar's and the holder's common left column
    std::int32_t spriteTop = 0;  // the holder's top row; the bar starts at row 0
    SpriteRect barRect;          // the parts of the two pictures that are drawn
    SpriteRect holderRect;
    QImage bar;
    QImage holder;
    PictureRef holderPicture;
    QRect paperChanged; // paper pixels changed since the previous frame: new ink, or all
};

// Frames a host gathers until the screen takes them: the latest, with the paper changed by
// all of them.
void gatherFrame(SheetFrame& gathered, const SheetFrame& next);

// The sheet pixels the bar and the holder cover; empty when they are not shown.
QRegion spriteArea(const SheetFrame& frame);

// What a screen showing `before` repaints to show `after`: the changed paper, and the
// sprites' old and new places when the sprites moved or changed their pictures.
QRegion frameChange(const SheetFrame& before, const SheetFrame& after);

// Into `out` (the paper's size), within `area`: the paper, the bar over it and the holder
// over both, their white pixels letting what lies under them show through.
void composeFrame(QImage& out, const QImage& paper, const SheetFrame& frame, const QRect& area);

// The whole sheet as the window shows it.
QImage composedFrame(const QImage& paper, const SheetFrame& frame);

} // namespace ductora

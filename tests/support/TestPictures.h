#pragma once

#include "machine/MachinePictures.h"

namespace ductora::test {

// Plain machine pictures for tests, independent of the artwork: each holder picture is white
// with a solid square of its pen's factory colour around the tip (26, 16), a white pixel
// inside the art at (28, 16), and a carriage block over columns 7..14; the bar has 7 white
// columns and a grey rail.
MachinePictures testPictures();

// Pixel of the test holder that stays white (and so transparent) inside the art.
constexpr int HolderHoleX = 28;
constexpr int HolderHoleY = 16;

} // namespace ductora::test

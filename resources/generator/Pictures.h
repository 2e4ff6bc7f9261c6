#pragma once

#include <QString>

namespace resgen {

// Draws every picture of the program into `folder`; false if a file could not be written.
bool writePictures(const QString& folder);

// The sizes of the desktop icon in the hicolor theme.
inline constexpr int IconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The desktop icon at every size, as <folder>/<N>x<N>/apps/ductora.png.
bool writeIcons(const QString& folder);

} // namespace resgen

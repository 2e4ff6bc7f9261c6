#pragma once

#include <QString>

namespace resgen {

// Draws every picture of the program into `folder`; false if a file could not be written.
bool writePictures(const QString& folder);

} // namespace resgen

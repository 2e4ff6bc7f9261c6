#pragma once

#include <QString>

namespace resgen {

// Writes the test drawing and the sample drawings into `folder`, and prints the estimated
// plot time of each at the factory settings.
bool writeDrawings(const QString& folder);

} // namespace resgen

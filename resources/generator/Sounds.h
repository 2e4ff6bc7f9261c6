#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace resgen {

// The four cue clips as 16-bit samples, and their WAV images.
std::vector<std::int16_t> tickSamples();
std::vector<std::int16_t> gripSamples();
std::vector<std::int16_t> carouselSamples();
std::vector<std::int16_t> penUpDownSamples(const std::vector<std::int16_t>& tick);

// A RIFF WAVE image: PCM mono 11025 Hz 16-bit, an 18-byte "fmt " chunk, an optional "fact"
// chunk with the sample count, the data chunk, then `padding` zero bytes counted in the RIFF size.
QByteArray waveImage(const std::vector<std::int16_t>& samples, bool withFact, int padding);

bool writeSounds(const QString& folder);

} // namespace resgen

#include "Sounds.h"

#include "common/Rounding.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace resgen {
namespace {

constexpr int SampleRate = 11025;
// Peaks at two thirds of full scale leave room for the player's mixing.
constexpr double PeakLevel = 32768.0 * 2.0 / 3.0;

// One fixed seed: the rasp and the rattle are the same noise at every run.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : engine_(seed) {}
    // Uniform in [-1, 1). Computed from the raw engine output, which the standard fixes,
    // rather than from a distribution, which it does not.
    double next() { return static_cast<double>(engine_()) / 2147483648.0 - 1.0; }

private:
    std::mt19937 engine_;
};

// A two-pole resonator: rings at `hz` and keeps the noise fed through it near that pitch.
class Resonator {
public:
    Resonator(double hz, double radius)
        : a1_(2.0 * radius * std::cos(2.0 * std::numbers::pi * hz / SampleRate)),
          a2_(-radius * radius)
    {
    }
    double step(double x)
    {
        const double y = x + a1_ * y1_ + a2_ * y2_;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double a1_, a2_, y1_ = 0, y2_ = 0;
};

std::vector<std::int16_t> toPcm(const std::vector<double>& wave)
{
    double peak = 0;
    for (double v : wave)
        peak = std::max(peak, std::abs(v));
    std::vector<std::int16_t> out;
    out.reserve(wave.size());
    for (double v : wave) {
        const double scaled = peak > 0 ? v / peak * PeakLevel : 0.0;
        out.push_back(
            static_cast<std::int16_t>(std::clamp(ductora::roundToInt32(scaled), -32768, 32767)));
    }
    return out;
}

double phaseAt(double hz, int i)
{
    return 2.0 * std::numbers::pi * hz * i / SampleRate;
}

void putTag(QByteArray& out, const char* tag)
{
    out.append(tag, 4);
}

void putU16(QByteArray& out, std::uint16_t v)
{
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}

void putU32(QByteArray& out, std::uint32_t v)
{
    putU16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    putU16(out, static_cast<std::uint16_t>(v >> 16));
}

} // namespace

std::vector<std::int16_t> tickSamples()
{
    // A hard edge followed by a fast-dying ring: the snap of a stepper's detent.
    std::vector<double> wave(25);
    for (int i = 0; i < 25; ++i) {
        const double envelope = std::exp(-i / 4.5);
        wave[i] =
            envelope * (0.75 * std::cos(phaseAt(3100, i)) + 0.25 * std::cos(phaseAt(1300, i)));
    }
    wave[24] *= 0.5; // let the ring die out at the very end
    return toPcm(wave);
}

std::vector<std::int16_t> gripSamples()
{
    // Scraping metal: bright noise chopped into a rapid train of scrapes, loudest at the start.
    Noise noise(0xD0C7u);
    Resonator body(2300, 0.86);
    std::vector<double> wave(408);
    for (int i = 0; i < 408; ++i) {
        const double attack = std::min(1.0, i / 12.0);
        const double decay = std::exp(-i / 190.0);
        const double scrape = 0.45 + 0.55 * std::fmod(i / 50.0, 1.0); // 220 Hz saw, the rasp
        const double n = noise.next();
        const double release = std::min(1.0, (408 - i) / 24.0);
        wave[i] = attack * decay * release * scrape * (0.55 * n + 0.2 * body.step(n));
    }
    return toPcm(wave);
}

std::vector<std::int16_t> carouselSamples()
{
    // The carousel latching into place: a low thump, a ring of the disc at 870 Hz and a few
    // rattles of the pens in their sockets, which ring at the same pitch.
    Noise noise(0x0870u);
    Resonator disc(870, 0.985);
    const int rattles[] = {0, 150, 300, 420, 560};
    std::vector<double> wave(816);
    for (int i = 0; i < 816; ++i) {
        double excite = 0;
        for (int start : rattles) {
            const int t = i - start;
            if (t >= 0 && t < 24)
                excite += noise.next() * (start == 0 ? 1.0 : 0.45) * (1.0 - t / 24.0);
        }
        const double ring = disc.step(excite);
        const double thump = std::exp(-i / 70.0) * std::sin(phaseAt(110, i));
        const double fade = i > 760 ? (816 - i) / 56.0 : 1.0;
        wave[i] = fade * (ring * 0.12 + 0.35 * thump);
    }
    return toPcm(wave);
}

std::vector<std::int16_t> penUpDownSamples(const std::vector<std::int16_t>& tick)
{
    // The tick at half speed: each sample, then the mean of it and the next one. After the
    // last sample the clip is silent, so the last mean is taken with zero.
    std::vector<std::int16_t> out;
    out.reserve(tick.size() * 2);
    for (std::size_t i = 0; i < tick.size(); ++i) {
        const int next = i + 1 < tick.size() ? tick[i + 1] : 0;
        out.push_back(tick[i]);
        out.push_back(static_cast<std::int16_t>(ductora::roundToInt32((tick[i] + next) / 2.0)));
    }
    return out;
}

QByteArray waveImage(const std::vector<std::int16_t>& samples, bool withFact, int padding)
{
    const auto count = static_cast<std::uint32_t>(samples.size());
    const std::uint32_t dataBytes = count * 2;
    const std::uint32_t total = 12 + 26 + (withFact ? 12 : 0) + 8 + dataBytes + padding;

    QByteArray out;
    putTag(out, "RIFF");
    putU32(out, total - 8);
    putTag(out, "WAVE");

    putTag(out, "fmt ");
    putU32(out, 18);
    putU16(out, 1);              // PCM
    putU16(out, 1);              // mono
    putU32(out, SampleRate);     // samples per second
    putU32(out, SampleRate * 2); // bytes per second
    putU16(out, 2);              // block align
    putU16(out, 16);             // bits per sample
    putU16(out, 0);              // no extra format bytes

    if (withFact) {
        putTag(out, "fact");
        putU32(out, 4);
        putU32(out, count);
    }

    putTag(out, "data");
    putU32(out, dataBytes);
    for (std::int16_t s : samples)
        putU16(out, static_cast<std::uint16_t>(s));
    out.append(padding, '\0');
    return out;
}

bool writeSounds(const QString& folder)
{
    const auto tick = tickSamples();
    const QByteArray images[] = {
        waveImage(tick, false, 0),
        waveImage(gripSamples(), false, 2),
        waveImage(carouselSamples(), true, 2),
        waveImage(penUpDownSamples(tick), true, 2),
    };
    bool ok = true;
    for (int i = 0; i < 4; ++i) {
        QFile f(folder + QStringLiteral("/cue%1.wav").arg(101 + i));
        ok = f.open(QIODevice::WriteOnly) && f.write(images[i]) == images[i].size() && ok;
    }
    return ok;
}

} // namespace resgen

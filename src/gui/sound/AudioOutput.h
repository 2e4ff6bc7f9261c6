#pragma once

#include "machine/Cue.h"

#include <QAudioFormat>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>

#include <array>
#include <atomic>
#include <functional>
#include <mutex>

namespace ductora {

class CuePlayer;

// The machine's loudspeaker: plays the embedded cue clips without waiting, a new cue
// cutting off the one that is still sounding. Callers decide whether sounds are on.
//
// The machine calls it from its own thread, and the sound is fed from a thread of its own:
// the audio sink lives there, with its own event loop, and reads the cue from a stream that
// the caller only swaps. PlayCue is called from one thread at a time.
class AudioOutput : public QObject {
    Q_OBJECT
public:
    // Clips are read from `soundFolder` + "cue10N.wav".
    explicit AudioOutput(QString soundFolder = QStringLiteral(":/sounds/"),
                         QObject* parent = nullptr);
    ~AudioOutput() override;

    // Never blocks and never reports an error. A clip that cannot be read gives the system
    // beep; without a working audio output everything stays silent.
    void PlayCue(int cue);

    // What a missing clip sounds like; the system beep unless a test listens instead.
    void setBeep(std::function<void()> beep) { beep_ = std::move(beep); }

    // False once the program knows it has no audio output for this run.
    bool hasOutput() const;
    // Looks for the audio output now, if no cue has looked yet; then as hasOutput(). Any
    // thread may ask, also while the machine plays a cue.
    bool findOutput();
    // The cue that was handed to the output last, 0 for none.
    int lastCueStarted() const { return lastStarted_.load(); }

private:
    struct Clip {
        bool read = false;    // the clip was looked up
        bool present = false; // it had data
        bool playable = false;
        QAudioFormat format;
        QByteArray samples;
    };

    const Clip& clip(int cue);
    bool ensureOutput();

    QString soundFolder_;
    std::array<Clip, 4> clips_;
    std::function<void()> beep_;
    QThread soundThread_;
    std::atomic<CuePlayer*> player_{nullptr}; // lives on soundThread_
    std::mutex probeMutex_;                   // one thread looks for the output at a time
    std::atomic<bool> probed_{false};
    std::atomic<int> lastStarted_{0};
};

// The PCM samples and format of a RIFF WAVE image; false for anything else.
bool parseWave(const QByteArray& image, QAudioFormat& format, QByteArray& samples);

} // namespace ductora

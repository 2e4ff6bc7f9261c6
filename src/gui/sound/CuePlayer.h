#pragma once

#include "sound/CueStream.h"

#include <QAudioFormat>
#include <QObject>

#include <atomic>
#include <memory>

class QAudioSink;
class QTimer;

namespace ductora {

// The audio sink and its feeding, on the sound thread. The sink pulls the cue stream from
// that thread's event loop, so a cue keeps sounding while the GUI thread sleeps.
class CuePlayer final : public QObject {
public:
    CuePlayer();
    ~CuePlayer() override;

    // From any thread.
    CueStream& stream() { return *stream_; }
    bool failed() const { return failed_.load(); }

    // On the sound thread: make sure the sink runs, in this format.
    void run(const QAudioFormat& format);

private:
    void stopWhenQuiet();
    void fail(const char* why);

    CueStream* stream_;
    std::unique_ptr<QAudioSink> sink_;
    QAudioFormat format_;
    QTimer* quiet_ = nullptr;
    std::atomic<bool> failed_{false};
};

// Says once in the whole run that the machine stays silent, and why.
void reportSilence(const char* why);

} // namespace ductora

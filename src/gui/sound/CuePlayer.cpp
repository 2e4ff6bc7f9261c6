#include "sound/CuePlayer.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>
#include <QTimer>

namespace ductora {

namespace {

// What the sink holds ahead of the speaker: a new cue is heard at most this late, and
// the sound thread may be this late to feed it before the sound breaks up.
constexpr int BufferMs = 100;
// A stream that has just started loses its first few milliseconds (about 10 ms with
// PulseAudio): a cue that starts the sink comes after this much silence.
constexpr int LeadInMs = 30;
// A sink left running on silence keeps the sound device awake; it stops when nothing
// has sounded for this long and starts again with the next cue.
constexpr int QuietStopMs = 2000;

std::atomic<bool> reportedSilence{false};

} // namespace

void reportSilence(const char* why)
{
    // One line about a missing audio output is enough for the whole run, however many
    // consoles come and go.
    if (!reportedSilence.exchange(true))
        qWarning("Ductora: %s; the machine's sounds stay off for this run.", why);
}

CuePlayer::CuePlayer() : stream_(new CueStream)
{
    stream_->setParent(this);
}

CuePlayer::~CuePlayer()
{
    if (sink_)
        sink_->stop();
}

void CuePlayer::run(const QAudioFormat& format)
{
    if (failed())
        return;
    if (sink_ && format != format_) {
        sink_->stop();
        sink_.reset();
    }
    if (!sink_) {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            fail("no audio output");
            return;
        }
        sink_ = std::make_unique<QAudioSink>(device, format);
        format_ = format;
        sink_->setBufferSize(format.bytesForDuration(BufferMs * 1000));
        connect(sink_.get(), &QAudioSink::stateChanged, this, [this] {
            if (sink_ && sink_->error() == QAudio::FatalError)
                fail("the audio output stopped working");
        });
        quiet_ = new QTimer(this);
        quiet_->setInterval(QuietStopMs / 2);
        connect(quiet_, &QTimer::timeout, this, &CuePlayer::stopWhenQuiet);
    }
    if (sink_->state() == QAudio::StoppedState) {
        stream_->leadIn(format.bytesForDuration(LeadInMs * 1000));
        sink_->start(stream_);
        const QAudio::Error error = sink_->error();
        if (error == QAudio::OpenError || error == QAudio::FatalError) {
            fail("the audio output does not work");
            return;
        }
    }
    quiet_->start();
}

void CuePlayer::stopWhenQuiet()
{
    if (!sink_ || stream_->silentBytes() < format_.bytesForDuration(QuietStopMs * 1000))
        return;
    quiet_->stop();
    sink_->stop();
}

void CuePlayer::fail(const char* why)
{
    failed_ = true;
    if (quiet_)
        quiet_->stop();
    if (sink_) {
        sink_->stop();
        sink_.reset();
    }
    reportSilence(why);
}

} // namespace ductora

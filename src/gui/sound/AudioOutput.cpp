#include "sound/AudioOutput.h"

#include "sound/CuePlayer.h"

#include <QApplication>
#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QtEndian>

#include <cstring>
#include <future>
#include <mutex>

namespace ductora {

namespace {

void discardMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

// Taken by the thread that ends a player and by the sound thread before it deletes it; a
// lock of no object, so that the sound thread takes it before it reads anything handed to it.
std::mutex handOverMutex;

quint32 le32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}
quint16 le16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}

} // namespace

bool parseWave(const QByteArray& image, QAudioFormat& format, QByteArray& samples)
{
    const char* d = image.constData();
    const qsizetype size = image.size();
    if (size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0)
        return false;

    bool haveFormat = false;
    bool haveData = false;
    qsizetype pos = 12;
    while (pos + 8 <= size && !(haveFormat && haveData)) {
        const char* chunk = d + pos;
        const quint32 declared = le32(chunk + 4);
        const qsizetype body = pos + 8;
        const qsizetype length = qMin<qsizetype>(declared, size - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16)
                return false;
            const quint16 tag = le16(d + body);
            const quint16 channels = le16(d + body + 2);
            const quint32 rate = le32(d + body + 4);
            const quint16 bits = le16(d + body + 14);
            if (tag != 1 || channels < 1 || channels > 2 || rate == 0 || rate > 192000 ||
                (bits != 8 && bits != 16))
                return false;
            format.setSampleRate(int(rate));
            format.setChannelCount(channels);
            format.setSampleFormat(bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            samples = QByteArray(d + body, length);
            haveData = true;
        }
        // Chunks are padded to an even length.
        pos = body + qsizetype(declared) + (declared & 1);
    }
    return haveFormat && haveData && !samples.isEmpty();
}

AudioOutput::AudioOutput(QString soundFolder, QObject* parent)
    : QObject(parent), soundFolder_(std::move(soundFolder)), beep_([] {
          // The beep belongs to the windowing system, on the GUI thread.
          QMetaObject::invokeMethod(
              qApp, [] { QApplication::beep(); }, Qt::QueuedConnection);
      })
{
    soundThread_.setObjectName(QStringLiteral("sound"));
}

AudioOutput::~AudioOutput()
{
    CuePlayer* player = player_.load();
    if (!player)
        return;
    // The sink goes where it was made, on the sound thread. The hand-over passes a lock of
    // ours besides Qt's queue, whose own locks the thread checker cannot see: everything done
    // with the player before comes before its end, in its eyes too.
    std::promise<void> deleted;
    {
        const std::lock_guard lock(handOverMutex);
        QMetaObject::invokeMethod(
            player,
            [player, &deleted] {
                {
                    const std::lock_guard handedOver(handOverMutex);
                    delete player;
                }
                deleted.set_value();
            },
            Qt::QueuedConnection);
    }
    deleted.get_future().wait();
    soundThread_.quit();
    soundThread_.wait();
}

bool AudioOutput::hasOutput() const
{
    CuePlayer* player = player_.load();
    return !(probed_.load() && !player) && !(player && player->failed());
}

bool AudioOutput::findOutput()
{
    ensureOutput();
    return hasOutput();
}

const AudioOutput::Clip& AudioOutput::clip(int cue)
{
    Clip& c = clips_.at(std::size_t(cue - 1));
    if (!c.read) {
        c.read = true;
        QFile file(soundFolder_ + QStringLiteral("cue%1.wav").arg(100 + cue));
        const QByteArray image = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        c.present = !image.isEmpty();
        c.playable = c.present && parseWave(image, c.format, c.samples);
    }
    return c;
}

void AudioOutput::PlayCue(int cue)
{
    if (cue < 1 || cue > int(clips_.size())) {
        beep_();
        return;
    }
    const Clip& c = clip(cue);
    if (!c.present) {
        beep_();
        return;
    }
    // A clip the player cannot understand is the player's failure: it passes silently.
    if (!c.playable || !ensureOutput())
        return;

    // The newest cue replaces the one still sounding; the sound thread only has to make
    // sure its sink runs, and the GUI thread goes on at once.
    CuePlayer* player = player_.load();
    player->stream().play(c.samples);
    const QAudioFormat format = c.format;
    QMetaObject::invokeMethod(
        player, [player, format] { player->run(format); }, Qt::QueuedConnection);
    lastStarted_ = cue;
}

bool AudioOutput::ensureOutput()
{
    // The machine's first cue and the preferences opening may look at the same moment.
    const std::lock_guard lock(probeMutex_);
    if (!probed_.load()) {
        probed_.store(true);
        // The sound system's own complaints when there is no server would add lines of
        // their own; the one line below says all there is to say.
        const QtMessageHandler previous = qInstallMessageHandler(discardMessage);
        const bool none = QMediaDevices::defaultAudioOutput().isNull();
        qInstallMessageHandler(previous);
        if (none) {
            reportSilence("no audio output");
            return false;
        }
        auto* player = new CuePlayer;
        player->moveToThread(&soundThread_);
        soundThread_.start();
        player_.store(player);
    }
    CuePlayer* player = player_.load();
    return player && !player->failed();
}

} // namespace ductora

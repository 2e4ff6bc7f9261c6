#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QMutex>

namespace ductora {

// What the loudspeaker reads: the cue that sounds now, then silence, without end. The sound
// thread pulls from it at its own pace; the GUI thread swaps the cue under it, which cuts
// off the one still sounding, and never waits for the sound thread to do anything.
class CueStream final : public QIODevice {
public:
    CueStream();

    // From any thread: the next read starts this clip from its first sample.
    void play(const QByteArray& samples);
    // Bytes of silence handed out since the last clip ended; 0 while a clip sounds.
    qint64 silentBytes() const;
    // Puts this much silence before a clip that has not begun to sound.
    void leadIn(qint64 bytes);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    mutable QMutex mutex_;
    QByteArray clip_;
    qint64 position_ = 0;
    qint64 silent_ = 0;
};

} // namespace ductora

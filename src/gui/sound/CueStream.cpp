#include "sound/CueStream.h"

#include <QMutexLocker>

#include <cstring>

namespace ductora {

namespace {
// The stream never runs dry; the sink reads what it wants.
constexpr qint64 AlwaysAvailable = 1 << 20;
} // namespace

CueStream::CueStream()
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void CueStream::play(const QByteArray& samples)
{
    const QMutexLocker lock(&mutex_);
    clip_ = samples;
    position_ = 0;
    silent_ = 0;
}

qint64 CueStream::silentBytes() const
{
    const QMutexLocker lock(&mutex_);
    return silent_;
}

void CueStream::leadIn(qint64 bytes)
{
    const QMutexLocker lock(&mutex_);
    if (position_ == 0)
        position_ = -bytes;
}

qint64 CueStream::bytesAvailable() const
{
    return AlwaysAvailable + QIODevice::bytesAvailable();
}

qint64 CueStream::readData(char* data, qint64 maxSize)
{
    if (maxSize <= 0)
        return 0;
    const QMutexLocker lock(&mutex_);
    std::memset(data, 0, size_t(maxSize));
    qint64 at = 0;
    if (position_ < 0) { // the lead-in
        at = qMin(maxSize, -position_);
        position_ += at;
    }
    const qint64 fromClip = qMin(maxSize - at, qint64(clip_.size()) - position_);
    if (position_ >= 0 && fromClip > 0) {
        std::memcpy(data + at, clip_.constData() + position_, size_t(fromClip));
        position_ += fromClip;
        silent_ = 0;
    } else if (position_ >= clip_.size()) {
        silent_ += maxSize - at;
    }
    return maxSize;
}

} // namespace ductora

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

qint64 CueStream::bytesAvailable() const
{
    return AlwaysAvailable + QIODevice::bytesAvailable();
}

qint64 CueStream::readData(char* data, qint64 maxSize)
{
    if (maxSize <= 0)
        return 0;
    const QMutexLocker lock(&mutex_);
    const qint64 fromClip = qMin(maxSize, qint64(clip_.size()) - position_);
    if (fromClip > 0) {
        std::memcpy(data, clip_.constData() + position_, size_t(fromClip));
        position_ += fromClip;
    }
    const qint64 copied = qMax<qint64>(fromClip, 0);
    std::memset(data + copied, 0, size_t(maxSize - copied));
    silent_ += maxSize - copied;
    return maxSize;
}

} // namespace ductora

#pragma once

#include <QByteArray>
#include <QtEndian>

#include <vector>

namespace ductora::test {

// Little-endian pieces of a RIFF WAVE image.
inline QByteArray le16(int v)
{
    QByteArray b(2, '\0');
    qToLittleEndian<quint16>(quint16(v), b.data());
    return b;
}
inline QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(v, b.data());
    return b;
}
inline QByteArray riffChunk(const QByteArray& id, const QByteArray& body)
{
    QByteArray c = id + le32(quint32(body.size())) + body;
    if (body.size() & 1)
        c += '\0';
    return c;
}
inline QByteArray formatChunk(int tag, int channels, int rate, int bits)
{
    return riffChunk("fmt ", le16(tag) + le16(channels) + le32(quint32(rate)) +
                                 le32(quint32(rate * channels * bits / 8)) +
                                 le16(channels * bits / 8) + le16(bits) + le16(0));
}
inline QByteArray riffImage(const QByteArray& chunks)
{
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

// A playable clip in the cues' own format: mono, 16 bits, 11025 samples per second.
inline QByteArray waveImage(const std::vector<qint16>& samples)
{
    QByteArray data;
    for (qint16 s : samples)
        data += le16(s);
    return riffImage(formatChunk(1, 1, 11025, 16) + riffChunk("data", data));
}

} // namespace ductora::test

#include "lines/LinePump.h"

#include <QDir>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace ductora {

LinePump::LinePump(Line& line, PlotterDevice& device, const LineSettings& settings, bool baudPaced)
    : line_(line), device_(device), settings_(settings), paced_(baudPaced)
{
    clock_.start();
    device_.setOutput([this](const QByteArray& bytes) { line_.write(bytes); });
    device_.setHold([this](bool on) { line_.hold(on); });
    switch (settings.handshake) {
    case LineSettings::Handshake::XonXoff:
        device_.setHandshake(PlotterDevice::Handshake::XonXoff);
        break;
    case LineSettings::Handshake::RtsCts:
    case LineSettings::Handshake::DsrDtr:
        device_.setHandshake(PlotterDevice::Handshake::Hardware);
        break;
    case LineSettings::Handshake::None:
        break;
    }
}

bool LinePump::record(const QString& path, QString* error)
{
    record_.setFileName(path);
    if (!record_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        *error = QStringLiteral("The record file %1 cannot be written: %2")
                     .arg(QDir::toNativeSeparators(path), record_.errorString());
        return false;
    }
    return true;
}

std::int64_t LinePump::pump(int timeoutMs)
{
    std::int64_t room = 0;
    {
        const std::unique_lock lock = lockDevice();
        room = std::min<std::int64_t>(device_.freeSpace(), 4096);
    }
    if (paced_) {
        // The bytes the line could have carried since the start, less those it did.
        const double allowed = clock_.elapsed() / 1000.0 * settings_.bytesPerSecond() + 1;
        room = std::min<std::int64_t>(room, std::int64_t(allowed) - moved_);
        if (room <= 0) {
            const double wait = (moved_ + 1 - allowed + 1) / settings_.bytesPerSecond() * 1000;
            QThread::msleep(static_cast<unsigned long>(std::clamp(wait, 1.0, double(timeoutMs))));
            return 0;
        }
    }
    if (room <= 0) {
        // The buffer is full: the line is not read, so the sender waits.
        QThread::msleep(static_cast<unsigned long>(std::min(timeoutMs, 2)));
        return 0;
    }
    char block[4096];
    const std::int64_t n = line_.read(block, room, timeoutMs);
    if (n <= 0)
        return 0;
    seen_ = true;
    const std::unique_lock lock = lockDevice();
    if (settings_.handshake == LineSettings::Handshake::None && line_.senderUsesXonXoff()) {
        settings_.handshake = LineSettings::Handshake::XonXoff;
        device_.setHandshake(PlotterDevice::Handshake::XonXoff);
    }
    moved_ += n;
    lastByteMs_ = clock_.elapsed();
    if (record_.isOpen())
        record_.write(block, n);
    device_.receive(block, n);
    return n;
}

} // namespace ductora

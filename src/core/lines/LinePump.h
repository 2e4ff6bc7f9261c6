#pragma once

#include "lines/Line.h"
#include "plotter/PlotterDevice.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstdint>
#include <mutex>

namespace ductora {

// Moves bytes from a line into the plotter device and its answers back: never more than the
// buffer has room for (without a handshake the sender is then held by the line itself), at
// the line's baud rate when paced, and every byte kept in a file when asked.
class LinePump {
public:
    LinePump(Line& line, PlotterDevice& device, const LineSettings& settings, bool baudPaced);
    // Keeps every byte received in this file (replaced); false with a message when it cannot.
    bool record(const QString& path, QString* error);

    // When another thread takes from the device too, the lock both sides hold around it; the
    // line itself is read outside it.
    void setDeviceLock(std::mutex* lock) { lock_ = lock; }

    // Waits at most timeoutMs for bytes and passes what came to the device; returns how many.
    std::int64_t pump(int timeoutMs);
    // Milliseconds since the last byte came, or since the start when none came yet.
    std::int64_t idleMs() const { return clock_.elapsed() - lastByteMs_; }
    bool senderSeen() const { return seen_; }
    bool senderConnected() const { return line_.connected(); }

private:
    Line& line_;
    PlotterDevice& device_;
    LineSettings settings_;
    bool paced_;
    std::unique_lock<std::mutex> lockDevice() const
    {
        return lock_ ? std::unique_lock<std::mutex>(*lock_) : std::unique_lock<std::mutex>();
    }

    std::mutex* lock_ = nullptr;
    QFile record_;
    QElapsedTimer clock_;
    std::int64_t lastByteMs_ = 0;
    std::int64_t moved_ = 0;
    bool seen_ = false;
};

} // namespace ductora

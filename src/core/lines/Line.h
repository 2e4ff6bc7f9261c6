#pragma once

#include "lines/LineName.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace ductora {

// A line a sender plots to. Reads wait at most timeoutMs; a line is "connected" while a sender
// has it open.
class Line {
public:
    virtual ~Line() = default;
    // Up to max bytes; 0 when none came in time.
    virtual std::int64_t read(char* data, std::int64_t max, int timeoutMs) = 0;
    virtual void write(const QByteArray& bytes) = 0;
    virtual bool connected() const = 0;
    // Hardware handshake: holds the sender (RTS or DTR dropped) or releases it.
    virtual void hold(bool) {}
    // Whether the sender asked its side of the line for XON/XOFF (a pseudo-terminal shows it).
    virtual bool senderUsesXonXoff() const { return false; }
    // What to tell the user: where to plot to.
    virtual QString description() const = 0;
};

// Opens the line; nothing and a plain message when it cannot be opened.
std::unique_ptr<Line> openLine(const LineName& name, const LineSettings& settings, QString* error);

} // namespace ductora

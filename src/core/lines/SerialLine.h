#pragma once

#include "lines/Line.h"

#include <QSerialPort>

namespace ductora {

// An existing serial device with the settings its sender uses. XON/XOFF characters are sent by
// the plotter device itself at its thresholds; RTS/CTS and DSR/DTR are held by hand, RTS or
// DTR dropped while the buffer is nearly full.
class SerialLine : public Line {
public:
    static std::unique_ptr<SerialLine> open(const QString& path, const LineSettings& settings,
                                            QString* error);

    std::int64_t read(char* data, std::int64_t max, int timeoutMs) override;
    void write(const QByteArray& bytes) override;
    bool connected() const override { return port_.isOpen(); }
    void hold(bool on) override;
    QString description() const override;

private:
    QSerialPort port_;
    LineSettings settings_;
};

} // namespace ductora

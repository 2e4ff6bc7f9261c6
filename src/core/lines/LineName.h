#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace ductora {

// Where a plotter line is, as both programs take it: "tcp:PORT" is a TCP port on this machine
// only (127.0.0.1); an existing character device is that serial device; any other path is
// where a link to a new pseudo-terminal is made, never inside /dev. Empty: the default link,
// $XDG_RUNTIME_DIR/ductora/plotter.
struct LineName {
    enum class Kind { Pty, Serial, Tcp } kind = Kind::Pty;
    QString path;
    std::uint16_t port = 0;

    // `serialDevice`: the path was a serial device when it was kept; one that is gone now is
    // told as such, never taken for a link.
    static std::optional<LineName> parse(const QString& text, QString* error,
                                         bool serialDevice = false);
    static QString defaultPtyLink();
};

// A serial line's settings as "BAUD,DATABITS,PARITY,STOPBITS,HANDSHAKE", e.g.
// "9600,8,N,1,xonxoff"; parity N, E, O, M or S; handshake none, xonxoff, rtscts or dsrdtr.
// Fields may be left off from the right (9600 alone keeps 8,N,1,none).
struct LineSettings {
    enum class Handshake { None, XonXoff, RtsCts, DsrDtr };
    int baud = 9600;
    int dataBits = 8;
    char parity = 'N';
    int stopBits = 1;
    Handshake handshake = Handshake::None;

    static std::optional<LineSettings> parse(const QString& text, QString* error);
    // The pace of the line: ten bits a byte with start and stop bits (960 bytes/s at 9600).
    double bytesPerSecond() const
    {
        return baud / double(1 + dataBits + (parity == 'N' ? 0 : 1) + stopBits);
    }
};

} // namespace ductora

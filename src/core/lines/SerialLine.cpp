#include "lines/SerialLine.h"

#include <QDir>

namespace ductora {

std::unique_ptr<SerialLine> SerialLine::open(const QString& path, const LineSettings& s,
                                             QString* error)
{
    std::unique_ptr<SerialLine> line(new SerialLine);
    line->settings_ = s;
    QSerialPort& p = line->port_;
    p.setPortName(path);
    const auto parity = [&] {
        switch (s.parity) {
        case 'E':
            return QSerialPort::EvenParity;
        case 'O':
            return QSerialPort::OddParity;
        case 'M':
            return QSerialPort::MarkParity;
        case 'S':
            return QSerialPort::SpaceParity;
        default:
            return QSerialPort::NoParity;
        }
    }();
    if (!p.open(QIODevice::ReadWrite) || !p.setBaudRate(s.baud) ||
        !p.setDataBits(QSerialPort::DataBits(s.dataBits)) || !p.setParity(parity) ||
        !p.setStopBits(s.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) ||
        !p.setFlowControl(QSerialPort::NoFlowControl)) {
        *error = QStringLiteral("The serial device %1 cannot be opened with these settings: %2")
                     .arg(QDir::toNativeSeparators(path), p.errorString());
        return nullptr;
    }
    if (s.handshake == LineSettings::Handshake::RtsCts)
        p.setRequestToSend(true);
    if (s.handshake == LineSettings::Handshake::DsrDtr)
        p.setDataTerminalReady(true);
    return line;
}

std::int64_t SerialLine::read(char* data, std::int64_t max, int timeoutMs)
{
    if (port_.bytesAvailable() == 0)
        port_.waitForReadyRead(timeoutMs);
    const qint64 n = port_.read(data, max);
    return n > 0 ? n : 0;
}

void SerialLine::write(const QByteArray& bytes)
{
    port_.write(bytes);
    port_.waitForBytesWritten(100);
}

void SerialLine::hold(bool on)
{
    if (settings_.handshake == LineSettings::Handshake::RtsCts)
        port_.setRequestToSend(!on);
    else if (settings_.handshake == LineSettings::Handshake::DsrDtr)
        port_.setDataTerminalReady(!on);
}

QString SerialLine::description() const
{
    return QDir::toNativeSeparators(port_.portName());
}

} // namespace ductora

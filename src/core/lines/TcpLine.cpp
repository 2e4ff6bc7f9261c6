#include "lines/TcpLine.h"

namespace ductora {

std::unique_ptr<TcpLine> TcpLine::open(std::uint16_t port, QString* error)
{
    std::unique_ptr<TcpLine> line(new TcpLine);
    // Never any other address: the plotter is for programs on this machine.
    if (!line->server_.listen(QHostAddress::LocalHost, port)) {
        *error = QStringLiteral("TCP port %1 on 127.0.0.1 cannot be opened: %2")
                     .arg(port)
                     .arg(line->server_.errorString());
        return nullptr;
    }
    line->server_.setMaxPendingConnections(1);
    return line;
}

bool TcpLine::connected() const
{
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

std::int64_t TcpLine::read(char* data, std::int64_t max, int timeoutMs)
{
    if (!socket_ ||
        (socket_->state() != QAbstractSocket::ConnectedState && socket_->bytesAvailable() == 0)) {
        if (socket_) {
            socket_->deleteLater();
            socket_ = nullptr;
        }
        if (!server_.hasPendingConnections() && !server_.waitForNewConnection(timeoutMs))
            return 0;
        socket_ = server_.nextPendingConnection();
        if (!socket_)
            return 0;
        // Answers are a few bytes each: they go at once, not after the sender's next packet.
        socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    }
    if (socket_->bytesAvailable() == 0)
        socket_->waitForReadyRead(timeoutMs);
    const qint64 n = socket_->read(data, max);
    return n > 0 ? n : 0;
}

void TcpLine::write(const QByteArray& bytes)
{
    if (connected()) {
        socket_->write(bytes);
        socket_->flush();
    }
}

QString TcpLine::description() const
{
    return QStringLiteral("tcp:%1 (127.0.0.1)").arg(server_.serverPort());
}

} // namespace ductora

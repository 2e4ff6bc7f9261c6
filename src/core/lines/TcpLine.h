#pragma once

#include "lines/Line.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace ductora {

// A TCP port on the loopback address only, for emulators' null modems; one sender at a time.
class TcpLine : public Line {
public:
    static std::unique_ptr<TcpLine> open(std::uint16_t port, QString* error);

    std::int64_t read(char* data, std::int64_t max, int timeoutMs) override;
    void write(const QByteArray& bytes) override;
    bool connected() const override;
    QString description() const override;

private:
    QTcpServer server_;
    QTcpSocket* socket_ = nullptr;
};

} // namespace ductora

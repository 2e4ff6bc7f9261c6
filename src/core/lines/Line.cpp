#include "lines/Line.h"

#include "lines/PtyLine.h"
#include "lines/SerialLine.h"
#include "lines/TcpLine.h"

namespace ductora {

std::unique_ptr<Line> openLine(const LineName& name, const LineSettings& settings, QString* error)
{
    switch (name.kind) {
    case LineName::Kind::Tcp:
        return TcpLine::open(name.port, error);
    case LineName::Kind::Serial:
        return SerialLine::open(name.path, settings, error);
    case LineName::Kind::Pty:
        break;
    }
    return PtyLine::open(name.path, error);
}

} // namespace ductora

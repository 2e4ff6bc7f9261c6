#include "lines/LineName.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

namespace ductora {

QString LineName::defaultPtyLink()
{
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    return QDir(runtime).filePath(QStringLiteral("ductora/plotter"));
}

namespace {

// True for /dev and what lies under it, also reached through a linked folder.
bool insideDev(const QString& path)
{
    const QFileInfo file(path);
    QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        folder = QDir::cleanPath(file.absolutePath());
    const QString whole = QDir(folder).filePath(file.fileName());
    return whole == QLatin1String("/dev") || whole.startsWith(QLatin1String("/dev/"));
}

} // namespace

std::optional<LineName> LineName::parse(const QString& text, QString* error, bool serialDevice)
{
    LineName line;
    if (text.isEmpty()) {
        line.path = defaultPtyLink();
        return line;
    }
    if (text.startsWith(QLatin1String("tcp:"))) {
        bool ok = false;
        const uint port = text.mid(4).toUInt(&ok);
        if (!ok || port == 0 || port > 65535) {
            *error = QStringLiteral("\"%1\" names no TCP port: give tcp:PORT with PORT from 1 "
                                    "to 65535")
                         .arg(text);
            return std::nullopt;
        }
        line.kind = Kind::Tcp;
        line.port = std::uint16_t(port);
        return line;
    }
    line.path = text;
    struct stat st {};
    if (::stat(QFile::encodeName(text).constData(), &st) == 0 && S_ISCHR(st.st_mode)) {
        line.kind = Kind::Serial;
        return line;
    }
    const QString shown = QDir::toNativeSeparators(text);
    if (serialDevice) {
        *error = QStringLiteral("The serial device %1 is not there. Plug it in and listen "
                                "again, or listen on another line.")
                     .arg(shown);
        return std::nullopt;
    }
    // /dev holds the system's devices: a link made there could stand in for one.
    if (insideDev(text)) {
        *error = QStringLiteral("%1 is no serial device that is there, and no link to a "
                                "pseudo-terminal is made inside /dev. Name a serial device "
                                "that is plugged in, or a path outside /dev for the link.")
                     .arg(shown);
        return std::nullopt;
    }
    return line;
}

std::optional<LineSettings> LineSettings::parse(const QString& text, QString* error)
{
    LineSettings s;
    const QStringList f = text.split(QLatin1Char(','));
    const auto bad = [&](const QString& why) {
        *error = QStringLiteral("--line-settings \"%1\": %2").arg(text, why);
        return std::nullopt;
    };
    if (f.size() > 5)
        return bad(
            QStringLiteral("at most five fields (baud,data bits,parity,stop bits,handshake)"));
    bool ok = false;
    s.baud = f.value(0).toInt(&ok);
    if (!ok || s.baud < 50 || s.baud > 4000000)
        return bad(QStringLiteral("the baud rate is a whole number from 50 to 4000000"));
    if (f.size() > 1) {
        s.dataBits = f[1].toInt(&ok);
        if (!ok || s.dataBits < 5 || s.dataBits > 8)
            return bad(QStringLiteral("data bits are 5, 6, 7 or 8"));
    }
    if (f.size() > 2) {
        const QString p = f[2].toUpper();
        if (p.size() != 1 || !QStringLiteral("NEOMS").contains(p))
            return bad(QStringLiteral("parity is N, E, O, M or S"));
        s.parity = p[0].toLatin1();
    }
    if (f.size() > 3) {
        s.stopBits = f[3].toInt(&ok);
        if (!ok || (s.stopBits != 1 && s.stopBits != 2))
            return bad(QStringLiteral("stop bits are 1 or 2"));
    }
    if (f.size() > 4) {
        const QString h = f[4].toLower();
        if (h == QLatin1String("none"))
            s.handshake = Handshake::None;
        else if (h == QLatin1String("xonxoff"))
            s.handshake = Handshake::XonXoff;
        else if (h == QLatin1String("rtscts"))
            s.handshake = Handshake::RtsCts;
        else if (h == QLatin1String("dsrdtr"))
            s.handshake = Handshake::DsrDtr;
        else
            return bad(QStringLiteral("the handshake is none, xonxoff, rtscts or dsrdtr"));
    }
    return s;
}

} // namespace ductora

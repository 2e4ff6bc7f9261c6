#include "lines/PtyLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace ductora {

std::unique_ptr<PtyLine> PtyLine::open(const QString& linkPath, QString* error)
{
    std::unique_ptr<PtyLine> line(new PtyLine);
    line->master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (line->master_ < 0 || ::grantpt(line->master_) != 0 || ::unlockpt(line->master_) != 0) {
        *error = QStringLiteral("No pseudo-terminal can be made: %1").arg(std::strerror(errno));
        return nullptr;
    }
    char name[128];
    if (::ptsname_r(line->master_, name, sizeof name) != 0) {
        *error = QStringLiteral("No pseudo-terminal can be made: %1").arg(std::strerror(errno));
        return nullptr;
    }
    line->slave_ = QString::fromLocal8Bit(name);
    ::fcntl(line->master_, F_SETFL, ::fcntl(line->master_, F_GETFL) | O_NONBLOCK);

    // Raw: the sender's bytes arrive as written, and answers are not echoed back to us. The
    // settings stay with the terminal while its master is open.
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave >= 0) {
        termios t{};
        if (::tcgetattr(slave, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(slave, TCSANOW, &t);
        }
        ::close(slave);
    }

    // The link: its folder is made private to the user; an earlier link (a run that did not end
    // cleanly) is replaced, anything else there is left alone.
    const QFileInfo link(linkPath);
    QDir().mkpath(link.absolutePath());
    if (link.absolutePath() == QFileInfo(LineName::defaultPtyLink()).absolutePath())
        QFile::setPermissions(link.absolutePath(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (link.isSymLink())
        QFile::remove(linkPath);
    else if (link.exists()) {
        *error = QStringLiteral("%1 exists and is not a link to a plotter line; choose another "
                                "path or remove it.")
                     .arg(QDir::toNativeSeparators(linkPath));
        return nullptr;
    }
    if (::symlink(name, QFile::encodeName(linkPath).constData()) != 0) {
        *error = QStringLiteral("The link %1 cannot be made: %2")
                     .arg(QDir::toNativeSeparators(linkPath), std::strerror(errno));
        return nullptr;
    }
    line->link_ = linkPath;
    return line;
}

PtyLine::~PtyLine()
{
    if (!link_.isEmpty() && QFileInfo(link_).isSymLink() && QFile::symLinkTarget(link_) == slave_)
        QFile::remove(link_);
    if (master_ >= 0)
        ::close(master_);
}

std::int64_t PtyLine::read(char* data, std::int64_t max, int timeoutMs)
{
    pollfd p{master_, POLLIN, 0};
    const int r = ::poll(&p, 1, timeoutMs);
    if (r > 0 && (p.revents & POLLIN)) {
        const ssize_t n = ::read(master_, data, std::size_t(max));
        if (n > 0) {
            connected_ = true;
            return n;
        }
    }
    if (r > 0 && (p.revents & (POLLHUP | POLLERR))) {
        // No sender has the terminal open: poll answers at once, so wait here instead.
        connected_ = false;
        QThread::msleep(std::min(timeoutMs, 10));
    }
    return 0;
}

void PtyLine::write(const QByteArray& bytes)
{
    qint64 done = 0;
    for (int tries = 0; done < bytes.size() && tries < 200; ++tries) {
        const ssize_t n =
            ::write(master_, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            return; // nobody listens: answers are dropped as a plotter's would be
        else
            QThread::msleep(1);
    }
}

bool PtyLine::senderUsesXonXoff() const
{
    termios t{};
    return ::tcgetattr(master_, &t) == 0 && (t.c_iflag & IXON) != 0;
}

QString PtyLine::description() const
{
    return QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(link_), slave_);
}

} // namespace ductora

#include "drawing/PenColorRequests.h"

namespace ductora {
namespace {

QString hexOf(Color c)
{
    return QStringLiteral("#%1%2%3")
        .arg(redOf(c), 2, 16, QLatin1Char('0'))
        .arg(greenOf(c), 2, 16, QLatin1Char('0'))
        .arg(blueOf(c), 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace

QStringList describePenColorRequests(const std::vector<PenColorRequest>& requests)
{
    QStringList lines;
    for (const PenColorRequest& r : requests) {
        QString line = QStringLiteral("pen %1: the file asks for %2 → pen %3")
                           .arg(r.FilePen)
                           .arg(hexOf(r.Requested))
                           .arg(r.Pen);
        QStringList shared;
        for (const PenColorRequest& other : requests) {
            if (&other != &r && other.Pen == r.Pen)
                shared << QStringLiteral("%1 of pen %2")
                              .arg(hexOf(other.Requested))
                              .arg(other.FilePen);
        }
        if (!shared.isEmpty())
            line += QStringLiteral(", which also draws ") + shared.join(QStringLiteral(", "));
        lines << line;
    }
    return lines;
}

} // namespace ductora

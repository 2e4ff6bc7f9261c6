#include "plotter/PlotterPage.h"

#include <algorithm>

namespace ductora {

// 40 plotter units a millimetre.
PlotterPage PlotterPage::a4()
{
    return {QStringLiteral("A4"), 297 * 40.0, 210 * 40.0, 11040, 7721, 603, 521, 10603, 7721};
}

PlotterPage PlotterPage::a3()
{
    return {QStringLiteral("A3"), 420 * 40.0, 297 * 40.0, 16158, 11040, 170, 602, 15370, 10602};
}

PlotterPage PlotterPage::letter()
{
    return {
        QStringLiteral("letter"), 279.4 * 40.0, 215.9 * 40.0, 10365, 7962, 250, 596, 10250, 7796};
}

std::optional<PlotterPage> PlotterPage::named(const QString& name)
{
    for (const PlotterPage& page : {a4(), a3(), letter()})
        if (name.compare(page.name, Qt::CaseInsensitive) == 0)
            return page;
    return std::nullopt;
}

double PlotterPage::boardScale(double boardWidth, double boardHeight) const
{
    return std::min(boardWidth / paperWidth, boardHeight / paperHeight);
}

} // namespace ductora

#include "preview/PlacementChoice.h"

#include "widgets/Look.h"

namespace ductora {

PlacementChoice::PlacementChoice(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("cbPlacement"));
    addItem(QStringLiteral("Fitted to the sheet"));
    for (const PlotterPage& page : {PlotterPage::a4(), PlotterPage::a3(), PlotterPage::letter()})
        addItem(page.name == QLatin1String("letter")
                    ? QStringLiteral("As on a letter page")
                    : QStringLiteral("As on an %1 page").arg(page.name),
                page.name);
    setToolTip(QStringLiteral("Fitted: the drawing as large as the sheet allows.\n"
                              "As on a page: where a plotter puts it on that paper, at the "
                              "size the file gives, cut at the plotter's limits."));
    connect(this, &QComboBox::currentIndexChanged, this,
            [this] { emit placementChosen(placement()); });
}

DrawingPlacement PlacementChoice::placement() const
{
    const std::optional<PlotterPage> page = PlotterPage::named(currentData().toString());
    return page ? DrawingPlacement::onPage(*page) : DrawingPlacement::fit();
}

QString describeMissingCharacters(const LoadReport& report)
{
    const std::int64_t n = report.MissingCharacters;
    if (n <= 0)
        return {};
    return n == 1 ? QStringLiteral("1 label character has no glyph: drawn as a box")
                  : QStringLiteral("%1 label characters have no glyph: drawn as boxes").arg(n);
}

QLabel* addMissingCharactersNote(QWidget* parent, const LoadReport& report, const QRect& at)
{
    auto* note = new QLabel(describeMissingCharacters(report), parent);
    note->setObjectName(QStringLiteral("lmissing"));
    note->setGeometry(at);
    note->setFont(smallFont(8));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color:#C00000"));
    note->setToolTip(QStringLiteral("Characters of the file's labels that the plotter's fonts "
                                    "do not hold; each is drawn as a small box."));
    note->setVisible(report.MissingCharacters > 0);
    return note;
}

} // namespace ductora

#include "drawing/OpenFilter.h"

#include <QFileInfo>

namespace ductora {

QStringList openFilterTexts()
{
    return {QStringLiteral("Ductora drawings (*.plt)"),
            QStringLiteral("HP-GL files (*.hpgl *.hpg *.hp *.plt *.pcl *.prn)"),
            QStringLiteral("All files (*)")};
}

OpenFilter openFilterOf(const QString& text)
{
    const QStringList texts = openFilterTexts();
    if (text == texts[1])
        return OpenFilter::Hpgl;
    if (text == texts[2])
        return OpenFilter::AllFiles;
    return OpenFilter::Ductora;
}

std::optional<DrawingReading> readingFor(const ChosenDrawing& chosen)
{
    switch (chosen.filter) {
    case OpenFilter::Ductora:
        return std::nullopt;
    case OpenFilter::Hpgl:
        return DrawingReading::Hpgl;
    case OpenFilter::AllFiles:
        break;
    }
    const QString suffix = QFileInfo(chosen.path).suffix().toLower();
    static const QStringList hpgl = {QStringLiteral("hpgl"), QStringLiteral("hpg"),
                                     QStringLiteral("hp"), QStringLiteral("pcl"),
                                     QStringLiteral("prn")};
    if (hpgl.contains(suffix))
        return DrawingReading::Hpgl;
    return std::nullopt;
}

} // namespace ductora

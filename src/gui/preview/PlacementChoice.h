#pragma once

#include "common/DrawingDocument.h"
#include "drawing/PagePlacement.h"

#include <QComboBox>
#include <QLabel>

namespace ductora {

// The preview's choice of where an HP-GL drawing goes: fitted to the sheet (first, and what
// the preview opens with), or as a plotter puts it on an A4, A3 or letter page.
class PlacementChoice : public QComboBox {
    Q_OBJECT
public:
    explicit PlacementChoice(QWidget* parent = nullptr);

    DrawingPlacement placement() const;

signals:
    void placementChosen(const DrawingPlacement& placement);
};

// Label characters the import drew as a box for want of a glyph, in words for the operator;
// empty when there are none.
QString describeMissingCharacters(const LoadReport& report);

// The small note beside the placement that tells of those characters; hidden when there are
// none.
QLabel* addMissingCharactersNote(QWidget* parent, const LoadReport& report, const QRect& at);

} // namespace ductora

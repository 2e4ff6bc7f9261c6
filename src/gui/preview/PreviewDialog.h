#pragma once

#include "common/Colors.h"
#include "common/DrawingDocument.h"
#include "common/Settings.h"
#include "drawing/PagePlacement.h"
#include "drawing/PlotReport.h"
#include "machine/MachineState.h"

#include <QDialog>
#include <QSize>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ductora {

class LayoutPicture;
class PageChoice;
class PlacementChoice;

// frmPreview: the loaded drawing's size and area at 1:4, a scale to try, a black-and-white
// replay and the pens to substitute. Every edit works on a copy; only "Draw It !" writes it
// back into the drawing. The pen boxes change the drawing's PensUsed while it is open.
// Run it with exec(); the result code is 1 for "Draw It !" and -1 for Cancel (also for the
// close control and Escape).
class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    PreviewDialog(DrawingDocument& drawing, const Settings& settings, QSize boardOuterSize,
                  QWidget* parent = nullptr);

    // Step of "Draw It !" that colours the main window's pen buttons from PenColors.
    void setRecolourPenButtons(std::function<void()> recolour);
    // The sheet's inner size, for the fit after a rotation; by default the board's outer
    // size less its two-pixel border.
    void setBoardSize(QSize inner) { boardSize_ = inner; }

    // The machine as it stands, from which the plot time is worked out; without it the
    // dialog shows no plot time.
    void setMachine(const MachineState& machine);
    // The machine's pace multiplied by `speed`, for the plot time; 1 unless set.
    void setSpeed(int speed);
    // The plot time of the drawing at the scale, orientation and pens being tried.
    std::optional<std::int64_t> plotTimeMs() const { return plotTimeMs_; }
    // Where that time goes, pen by pen; shown as the plot time's tooltip.
    const std::optional<PlotReport>& plotReport() const { return plotReport_; }

    float previewScale() const { return PreviewScale; }
    std::int32_t previewMaxX() const { return PreviewMaxX; }
    std::int32_t previewMaxY() const { return PreviewMaxY; }
    bool zoomInAllowed() const { return ZoomInAllowed; }
    const PenTable<std::int32_t>& penMap() const { return PenMap; }
    const std::vector<PlotCommand>& previewCommands() const { return PreviewCommands; }
    // Where the drawing is being tried: fitted to the sheet unless a page was chosen.
    DrawingPlacement placement() const;
    bool isReplaying() const { return replaying_; }
    // H: the height of the page-layout picture's drawing area.
    int layoutHeight() const;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    void addPlacementRow();
    void setUpPenRows();
    void showScale(float scale);
    DrawingDocument drawingToRun() const;
    void showPlotTime();
    void showUnrecognised();

    void ShowLimits();
    void Rotate();
    void restoreStandard();
    void tryScale();
    void replay();
    void holdFinishedPage();
    void endReplay();
    void drawIt();
    void penBoxClicked(int pen, bool ticked);
    void place(const DrawingPlacement& placement);
    void tryDrawing(const DrawingDocument& d);

    DrawingDocument& drawing_;
    const Settings& settings_;
    QSize boardSize_;
    std::function<void()> recolourPenButtons_;

    std::vector<PlotCommand> PreviewCommands;
    float PreviewScale = 1.0f;
    std::int32_t PreviewMaxX = 0;
    std::int32_t PreviewMaxY = 0;
    bool ZoomInAllowed = true;
    PenTable<std::int32_t> PenMap;
    // The pen widths and page starts of PreviewCommands (a page placement moves them).
    std::vector<PenWidthChange> PreviewWidths;
    std::vector<std::int64_t> PreviewPageStarts;

    std::optional<MachineState> machine_;
    std::optional<std::int64_t> plotTimeMs_;
    std::optional<PlotReport> plotReport_;
    int speed_ = 1;

    bool replaying_ = false;
    std::uint64_t replayGeneration_ = 0;

    QLabel* lncmd_ = nullptr;
    QLabel* lmx_ = nullptr;
    QLabel* lmy_ = nullptr;
    QCheckBox* ckScale_ = nullptr;
    QLabel* lscaling_ = nullptr;
    QPushButton* btnTry_ = nullptr;
    QLineEdit* txscaling_ = nullptr;
    QRadioButton* opLay0_ = nullptr;
    QRadioButton* opLay1_ = nullptr;
    QPushButton* btnPreview_ = nullptr;
    QLabel* lplottime_ = nullptr;
    QLabel* lunread_ = nullptr;
    LayoutPicture* lay_ = nullptr;
    PageChoice* pages_ = nullptr;          // only for a drawing of several pages
    PlacementChoice* placement_ = nullptr; // HP-GL drawings only
    QPushButton* btnCancel_ = nullptr;
    QPushButton* btnDraw_ = nullptr;
    std::array<QLabel*, PenCount> lcpen_{};
    std::array<QPushButton*, PenCount> opPen_{};
};

// Runs frmPreview modally on the loaded drawing and returns its answer: 1 for "Draw It !"
// (the drawing then holds the tried scale, the edited list with the substitutes, and the
// pen buttons were recoloured through `recolourPenButtons`), -1 for Cancel. The plot time
// is worked out from `machine` when given, at `speed` times the machine's pace.
int showPreview(DrawingDocument& drawing, const Settings& settings, QSize boardOuterSize,
                const std::function<void()>& recolourPenButtons, QWidget* parent,
                const MachineState* machine = nullptr, int speed = 1);

} // namespace ductora

#include "preview/PreviewDialog.h"

#include "common/PenWidthCursor.h"
#include "common/Rounding.h"
#include "common/TextValue.h"
#include "drawing/DrawingPages.h"
#include "drawing/DrawingRun.h"
#include "drawing/Loader.h"
#include "drawing/PenColorRequests.h"
#include "drawing/PenSubstitution.h"
#include "drawing/PlotReader.h"
#include "drawing/PlotTime.h"
#include "preview/LayoutPicture.h"
#include "preview/PageChoice.h"
#include "preview/PenSelectionDialog.h"
#include "preview/PlacementChoice.h"
#include "widgets/FaceButton.h"
#include "widgets/FramePanel.h"
#include "widgets/Look.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace ductora {

namespace {

constexpr int RepaintIntervalMs = 15;
// How long a finished page stays in the replay before the next one begins.
constexpr int ReplayPageHoldMs = 400;

// A typed scale beyond the single-precision range becomes an infinity rather than an
// undefined conversion.
float toSingle(double v)
{
    constexpr double largest = std::numeric_limits<float>::max();
    if (v > largest)
        return std::numeric_limits<float>::infinity();
    if (v < -largest)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

// A pair moves the pen (and shows in the replay) when both values are above -1.
bool hasPair(const PlotCommand& c)
{
    return c.Arg1 > -1.0f && c.Arg2 > -1.0f;
}

bool isCoordinateCommand(const PlotCommand& c)
{
    return c.Mnemonic == MnemonicText("PA") || c.Mnemonic == MnemonicText("PU") ||
           c.Mnemonic == MnemonicText("PD");
}

QLabel* addLabel(QWidget* parent, const QString& text, int x, int y, int w, int h,
                 Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, w, h);
    label->setAlignment(align);
    return label;
}

QLabel* addValueLabel(QWidget* parent, const char* name, int x, int y, int w, int h,
                      Qt::Alignment align)
{
    QLabel* label = addLabel(parent, QString(), x, y, w, h, align);
    label->setObjectName(QLatin1String(name));
    frameAsValue(label);
    return label;
}

QPushButton* addButton(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                       int h, const QString& tip = QString())
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(x, y, w, h);
    button->setToolTip(tip);
    return button;
}

const QString SwatchTip = QStringLiteral("Default pen color");

QGroupBox* addFrame(QWidget* parent, const QString& title, int x, int y, int w, int h)
{
    auto* frame = new FramePanel(title, parent);
    frame->setGeometry(x, y, w, h);
    return frame;
}

} // namespace

PreviewDialog::PreviewDialog(DrawingDocument& drawing, const Settings& settings,
                             QSize boardOuterSize, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      drawing_(drawing), settings_(settings),
      boardSize_(std::max(0, boardOuterSize.width() - 4), std::max(0, boardOuterSize.height() - 4))
{
    setObjectName(QStringLiteral("frmPreview"));
    setFont(dialogFont());
    setFixedSize(340, 365);
    buildLayout();
    if (const int pages = pageCount(drawing_); pages > 1) {
        pages_ = new PageChoice(pages, this);
        pages_->setGeometry(6, 362, 331, 25);
        setFixedSize(340, 390);
        // Another choice is another run: the picture goes back to the limits, the time follows.
        connect(pages_, &PageChoice::changed, this, [this] {
            ShowLimits();
            showPlotTime();
        });
    }
    if (drawing_.Reading == DrawingReading::Hpgl)
        addPlacementRow();

    // Opening.
    setWindowTitle(QStringLiteral("Drawing preview: ") + drawing_.DrawingTitle);
    lay_->setOuterSize(QSize(roundToInt32(boardOuterSize.width() / 4.0),
                             roundToInt32(boardOuterSize.height() / 4.0)));
    tryDrawing(drawing_);
    lncmd_->setText(QString::number(drawing_.commandCount()));
    lmx_->setText(QString::number(drawing_.MaxX));
    lmy_->setText(QString::number(drawing_.MaxY));
    ZoomInAllowed = true;
    setUpPenRows();
    showUnrecognised();
}

// Centred as a whole, title bar included where the window manager has said how tall it is:
// placing the inner area at the centre would leave the dialog a title bar's height low.
void PreviewDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QSize outer = size().grownBy(frame);
    const QPoint corner(area.x() + (area.width() - outer.width()) / 2,
                        area.y() + (area.height() - outer.height()) / 2);
    setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), size()));
}

void PreviewDialog::buildLayout()
{
    // The frame's title names the reading when the file was read as HP-GL, so that the
    // operator sees which way in made this drawing.
    QString infoTitle = QStringLiteral("Info");
    if (drawing_.Reading == DrawingReading::Hpgl)
        infoTitle += QStringLiteral(": read as HP-GL");
    if (!drawing_.ReadingNote.isEmpty())
        infoTitle += QStringLiteral(": ") + drawing_.ReadingNote;
    QGroupBox* info = addFrame(this, infoTitle, 6, 12, 331, 45);
    info->setObjectName(QStringLiteral("fraInfo"));
    addLabel(info, QStringLiteral("# commands"), 8, 20, 59, 15)->setFont(smallFont());
    lncmd_ = addValueLabel(info, "lncmd", 68, 18, 59, 19, Qt::AlignCenter);
    addLabel(info, QStringLiteral("maxX"), 134, 20, 29, 15)->setFont(smallFont());
    lmx_ = addValueLabel(info, "lmx", 166, 18, 49, 19, Qt::AlignCenter);
    addLabel(info, QStringLiteral("maxY"), 230, 20, 29, 15)->setFont(smallFont());
    lmy_ = addValueLabel(info, "lmy", 258, 18, 49, 19, Qt::AlignCenter);

    QGroupBox* scaling = addFrame(this, QStringLiteral("Scaling"), 6, 64, 237, 71);
    ckScale_ = new QCheckBox(QStringLiteral("Zoom In allowed"), scaling);
    ckScale_->setObjectName(QStringLiteral("ckScale"));
    // The scale boxes are wide enough for seven digits with an exponent ("1.234567e-05");
    // the labels before them take the small font to make room.
    ckScale_->setGeometry(10, 20, 102, 19);
    ckScale_->setToolTip(QStringLiteral("If not checked, max scaling is 1"));
    ckScale_->setChecked(true);
    connect(ckScale_, &QCheckBox::toggled, this, [this](bool ticked) { ZoomInAllowed = ticked; });
    addLabel(scaling, QStringLiteral("scaling"), 114, 22, 29, 15, Qt::AlignRight | Qt::AlignVCenter)
        ->setFont(smallFont());
    lscaling_ =
        addValueLabel(scaling, "lscaling", 146, 20, 82, 19, Qt::AlignLeft | Qt::AlignVCenter);
    btnTry_ = addButton(scaling, "btnTry", QStringLiteral("Try"), 40, 46, 50, 21,
                        QStringLiteral("See the results for a new scaling"));
    btnTry_->setDefault(true);
    connect(btnTry_, &QPushButton::clicked, this, &PreviewDialog::tryScale);
    addLabel(scaling, QStringLiteral("new scaling"), 92, 48, 51, 15,
             Qt::AlignRight | Qt::AlignVCenter)
        ->setFont(smallFont());
    txscaling_ = new QLineEdit(scaling);
    txscaling_->setObjectName(QStringLiteral("txscaling"));
    txscaling_->setGeometry(146, 46, 82, 19);

    QGroupBox* pens = addFrame(this, QStringLiteral("Pen used"), 236, 64, 101, 229);
    for (int n = 1; n <= PenCount; ++n) {
        const int t = 18 + 22 * (n - 1);
        QLabel* swatch = addValueLabel(pens, "", 18, t, 19, 19, Qt::AlignCenter);
        swatch->setObjectName(QStringLiteral("lcpen%1").arg(n));
        swatch->setToolTip(SwatchTip);
        addLabel(pens, QStringLiteral("#%1").arg(n), 46, t + 2, 20, 17)
            ->setObjectName(QStringLiteral("lblColName%1").arg(n));
        auto* box = new FaceButton(pens);
        box->setObjectName(QStringLiteral("opPen%1").arg(n));
        box->setGeometry(68, t, 19, 19);
        box->setCheckable(true);
        box->setAutoDefault(false);
        box->setToolTip(QStringLiteral("Replaced pen color (this drawing only)"));
        connect(box, &QPushButton::clicked, this,
                [this, n](bool ticked) { penBoxClicked(n, ticked); });
        lcpen_[static_cast<std::size_t>(n - 1)] = swatch;
        opPen_[static_cast<std::size_t>(n - 1)] = box;
    }
    QLabel* hint =
        addLabel(pens, QStringLiteral("Click to substitute with another color"), 18, 202, 75, 23);
    hint->setFont(smallFont(8));
    hint->setWordWrap(true);

    QGroupBox* page = addFrame(this, QStringLiteral("Page layout"), 6, 146, 231, 213);
    addLabel(page, QStringLiteral("Orientation:"), 78, 16, 71, 15);
    opLay0_ = new QRadioButton(QStringLiteral("standard"), page);
    opLay0_->setObjectName(QStringLiteral("opLay0"));
    opLay0_->setGeometry(142, 16, 69, 19);
    opLay0_->setToolTip(QStringLiteral("Landscape"));
    opLay0_->setChecked(true);
    opLay1_ = new QRadioButton(QStringLiteral("rotated 90°"), page);
    opLay1_->setObjectName(QStringLiteral("opLay1"));
    opLay1_->setGeometry(142, 34, 77, 19);
    opLay1_->setToolTip(QStringLiteral("Portrait"));
    connect(opLay1_, &QRadioButton::toggled, this, [this](bool rotated) {
        if (rotated)
            Rotate();
        else
            restoreStandard();
    });
    btnPreview_ = addButton(page, "btnPreview", QStringLiteral("Preview"), 20, 42, 59, 21,
                            QStringLiteral("Preview drawing in B&W"));
    connect(btnPreview_, &QPushButton::clicked, this, &PreviewDialog::replay);
    // Beside the Preview button: the time the drawing takes as it stands in the dialog.
    addLabel(page, QStringLiteral("plot time"), 84, 38, 56, 12)->setFont(smallFont());
    lplottime_ = addValueLabel(page, "lplottime", 84, 50, 54, 16, Qt::AlignCenter);
    lplottime_->setFont(smallFont());
    lplottime_->setToolTip(
        QStringLiteral("Time to plot at the machine's pace, at this scale and with these pens"));
    // Above the Preview button, only when the file held commands the machine cannot act on.
    lunread_ = addLabel(page, QString(), 8, 14, 68, 26, Qt::AlignLeft | Qt::AlignTop);
    lunread_->setObjectName(QStringLiteral("lunread"));
    lunread_->setFont(smallFont(8));
    lunread_->setWordWrap(true);
    lunread_->setTextFormat(Qt::RichText);
    lunread_->setVisible(false);
    connect(lunread_, &QLabel::linkActivated, this, [this] {
        // Plain text: the commands are the file's own bytes, not markup to render.
        QMessageBox box(QMessageBox::Information, QStringLiteral("Commands not understood"),
                        describeUnrecognised(drawing_.Report), QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    });
    lay_ = new LayoutPicture(page);
    lay_->setObjectName(QStringLiteral("lay"));
    lay_->setGeometry(18, 68, 202, 142);
    lay_->setToolTip(QStringLiteral("1:4 scaled drawing (area)"));

    btnCancel_ = addButton(this, "btnCancel", QStringLiteral("Cancel"), 248, 302, 83, 21);
    connect(btnCancel_, &QPushButton::clicked, this, &PreviewDialog::reject);
    btnDraw_ = addButton(this, "btnDraw", QStringLiteral("Draw It !"), 248, 338, 83, 21,
                         QStringLiteral("Return & draw"));
    connect(btnDraw_, &QPushButton::clicked, this, &PreviewDialog::drawIt);
}

// A row below the rest, for HP-GL only: where the drawing goes, and the label characters the
// import had no glyph for. The dialect's preview stays as it has always been.
void PreviewDialog::addPlacementRow()
{
    const int top = height(); // below whatever stands there already
    setFixedSize(width(), top + 26);
    // Label and box in line with the page row's, the box ending with the frame above it.
    addLabel(this, QStringLiteral("Placement:"), 10, top + 2, 62, 19);
    placement_ = new PlacementChoice(this);
    placement_->setGeometry(76, top + 1, 161, 21);
    connect(placement_, &PlacementChoice::placementChosen, this, &PreviewDialog::place);
    addMissingCharactersNote(this, drawing_.Report, QRect(244, top - 2, 93, 27));
}

DrawingPlacement PreviewDialog::placement() const
{
    return placement_ ? placement_->placement() : DrawingPlacement::fit();
}

// A page fixes the scale and the orientation, as the plotter's paper does; the fit gives
// both back as loaded.
void PreviewDialog::place(const DrawingPlacement& placement)
{
    const bool fit = placement.isFit();
    for (QWidget* w :
         std::initializer_list<QWidget*>{ckScale_, btnTry_, txscaling_, opLay0_, opLay1_})
        w->setEnabled(fit);
    if (opLay1_->isChecked())
        opLay0_->setChecked(true); // back to standard first
    if (fit) {
        restoreStandard();
        return;
    }
    DrawingDocument onPage;
    QString error;
    if (!drawingForPage(drawing_, *placement.page, settings_.PenColors, onPage, &error)) {
        QMessageBox::warning(this, QStringLiteral("Placement"),
                             error + QStringLiteral("\nThe drawing stays fitted to the sheet."));
        placement_->setCurrentIndex(0);
        return;
    }
    tryDrawing(placedOnPage(onPage, *placement.page, boardSize_.width(), boardSize_.height()));
}

// The drawing to try as `d` holds it: its commands, widths, pages, extent and scale.
void PreviewDialog::tryDrawing(const DrawingDocument& d)
{
    PreviewCommands = d.Commands;
    PreviewWidths = d.PenWidths;
    PreviewPageStarts = d.PageStarts;
    PreviewMaxX = d.MaxX;
    PreviewMaxY = d.MaxY;
    PreviewScale = d.DrawScale;
    showScale(PreviewScale);
    ShowLimits();
    showPlotTime();
}

void PreviewDialog::setRecolourPenButtons(std::function<void()> recolour)
{
    recolourPenButtons_ = std::move(recolour);
}

int PreviewDialog::layoutHeight() const
{
    return lay_->innerHeight();
}

void PreviewDialog::setMachine(const MachineState& machine)
{
    machine_ = machine;
    showPlotTime();
}

void PreviewDialog::setSpeed(int speed)
{
    speed_ = speed;
    showPlotTime();
}

// The working copy as "Draw It !" would hand it to the run: the substitutes in, placed as
// chosen, and only the chosen page when one is.
DrawingDocument PreviewDialog::drawingToRun() const
{
    DrawingDocument run;
    run.Commands = PreviewCommands;
    applyPenSubstitution(run.Commands, drawing_.PensUsed, PenMap);
    run.PenWidths = PreviewWidths;
    run.PageStarts = PreviewPageStarts;
    run.PlotPage = pages_ ? pages_->chosenPage() : 0;
    return pagesToPlot(std::move(run));
}

// What the run will do, timed by the machine's model.
void PreviewDialog::showPlotTime()
{
    if (!machine_) {
        plotTimeMs_.reset();
        plotReport_.reset();
        lplottime_->clear();
        return;
    }
    const DrawingDocument run = drawingToRun();
    plotReport_ = ductora::plotReport(run.Commands, PreviewScale, drawing_.Reading, *machine_,
                                      settings_, speed_, run.PageStarts);
    plotTimeMs_ = plotReport_->plotMs;
    lplottime_->setText(
        elapsedText(std::uint32_t(std::min<std::int64_t>(*plotTimeMs_, UINT32_MAX))));
    lplottime_->setToolTip(QStringLiteral("<p>Time to plot at this scale and with these pens.</p>"
                                          "<pre>%1</pre>")
                               .arg(plotReportText(*plotReport_).toHtmlEscaped()));
}

void PreviewDialog::showUnrecognised()
{
    const LoadReport& r = drawing_.Report;
    lunread_->setVisible(r.Unrecognised > 0);
    if (r.Unrecognised == 0)
        return;
    lunread_->setText(QStringLiteral("<a href=\"details\" style=\"color:#C00000\">%1 not "
                                     "understood</a>")
                          .arg(r.Unrecognised == 1
                                   ? QStringLiteral("1 command")
                                   : QStringLiteral("%1 commands").arg(r.Unrecognised)));
    // Escaped, so that what the file holds shows as the text it is.
    lunread_->setToolTip(
        QStringLiteral("<pre>%1</pre>").arg(describeUnrecognised(r).toHtmlEscaped()));
}

void PreviewDialog::showScale(float scale)
{
    // The user's number format, but without group separators: Try reads the text back.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    const QString text = locale.toString(double(scale), 'g', 7);
    lscaling_->setText(text);
    txscaling_->setText(text);
}

void PreviewDialog::setUpPenRows()
{
    // What an HP-GL file's colours became: on the swatch of the pen that draws them.
    const QStringList requests = describePenColorRequests(drawing_.PenColorRequests);
    for (int n = 1; n <= PenCount; ++n) {
        QPushButton* box = opPen_[static_cast<std::size_t>(n - 1)];
        QLabel* swatch = lcpen_[static_cast<std::size_t>(n - 1)];
        QStringList mine;
        for (std::size_t i = 0; i < drawing_.PenColorRequests.size(); ++i)
            if (drawing_.PenColorRequests[i].Pen == n)
                mine << requests[qsizetype(i)];
        mine.prepend(SwatchTip);
        swatch->setToolTip(mine.join(QLatin1Char('\n')));
        box->setChecked(false);
        if (drawing_.PensUsed[n]) {
            setFace(box, settings_.PenColors[n]);
            setSwatch(swatch, settings_.PenColors[n]);
            box->setEnabled(true);
            PenMap[n] = n;
        } else {
            clearFace(box);
            box->setEnabled(false);
            PenMap[n] = -n;
        }
    }
}

void PreviewDialog::ShowLimits()
{
    endReplay();
    const int H = lay_->innerHeight();
    lay_->clear();
    lay_->drawBox(QPoint(0, H), layoutPoint(PreviewScale, PreviewMaxX, PreviewMaxY, H));
}

void PreviewDialog::tryScale()
{
    QString text = txscaling_->text();
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0)
        text[comma] = QLatin1Char('.');
    const double v = TextValue(text);
    if (!(v > 1.0 && !ZoomInAllowed))
        PreviewScale = toSingle(v);
    ShowLimits();
    showPlotTime();
}

// A quarter turn clockwise of the loaded drawing, kept in the positive quadrant: the pen's
// path turns with it instead of being mirrored. Entries without a pair stay as they are,
// so nothing that did not move the pen starts to. The scale is fitted afresh to the sheet.
void PreviewDialog::Rotate()
{
    setCursor(Qt::WaitCursor);
    PreviewCommands = drawing_.Commands;
    PreviewWidths = drawing_.PenWidths;
    PreviewPageStarts = drawing_.PageStarts;
    const double pivot = drawing_.MaxX;
    std::int32_t rotatedMaxX = 0;
    std::int32_t rotatedMaxY = 0;
    for (PlotCommand& c : PreviewCommands) {
        if (!isCoordinateCommand(c) || !hasPair(c))
            continue;
        const std::int32_t x = roundToInt32(c.Arg2);
        const std::int32_t y = roundToInt32(pivot - double(roundToInt32(c.Arg1)));
        c.Arg1 = static_cast<float>(x);
        c.Arg2 = static_cast<float>(y);
        rotatedMaxX = std::max(rotatedMaxX, x);
        rotatedMaxY = std::max(rotatedMaxY, y);
    }
    PreviewMaxX = rotatedMaxX;
    PreviewMaxY = rotatedMaxY;
    PreviewScale = drawingFitScale(drawing_.Reading, PreviewMaxX, PreviewMaxY, boardSize_.width(),
                                   boardSize_.height());
    showScale(PreviewScale);
    ShowLimits();
    showPlotTime();
    unsetCursor();
}

// Back to the drawing as loaded, at its own fitted scale.
void PreviewDialog::restoreStandard()
{
    tryDrawing(drawing_);
}

// The run as the plotter will make it: one page chosen, that page alone; all of them, each on
// a fresh picture in turn, as the sheet is fed out between them, ending on the last.
void PreviewDialog::replay()
{
    // A fresh replay, or anything that redraws the picture, ends the one running.
    const std::uint64_t generation = ++replayGeneration_;
    replaying_ = true;
    const DrawingDocument run = drawingToRun();
    const int H = lay_->innerHeight();
    lay_->clear();
    lay_->moveTo(QPoint(0, H));
    bool PreviewPenDown = false;
    // An HP-GL drawing shows its pens' widths; the dialect its one-pixel lines.
    const bool wide = drawing_.Reading == DrawingReading::Hpgl;
    PenWidthCursor widths(run.PenWidths);
    float width = DefaultHpglPenWidth;
    PenTip tip = layoutPenTip(PreviewScale, width);
    std::size_t nextPage = 0;

    QPointer<PreviewDialog> self(this);
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    for (std::size_t i = 0; i < run.Commands.size(); ++i) {
        const PlotCommand c = run.Commands[i];
        if (nextPage < run.PageStarts.size() && run.PageStarts[nextPage] <= std::int64_t(i)) {
            while (nextPage < run.PageStarts.size() && run.PageStarts[nextPage] <= std::int64_t(i))
                ++nextPage;
            // The finished page stays a moment, as the sheet does on its way out; the next one
            // begins on a fresh sheet with the pen lifted and taken home.
            lay_->update();
            holdFinishedPage();
            if (!self || generation != replayGeneration_)
                return;
            lay_->clear();
            lay_->moveTo(QPoint(0, H));
            PreviewPenDown = false;
        }
        if (wide && widths.widthAt(std::int64_t(i)) != width) {
            width = widths.widthAt(std::int64_t(i));
            tip = layoutPenTip(PreviewScale, width);
        }
        if (c.Mnemonic == MnemonicText("PU"))
            PreviewPenDown = false;
        else if (c.Mnemonic == MnemonicText("PD"))
            PreviewPenDown = true;
        if (isCoordinateCommand(c) && hasPair(c)) {
            const QPoint p = layoutPoint(PreviewScale, c.Arg1, c.Arg2, H);
            if (PreviewPenDown && wide)
                lay_->lineTo(p, tip);
            else if (PreviewPenDown)
                lay_->lineTo(p);
            else
                lay_->moveTo(p);
        }
        // Repaint at a screen's pace, not after every entry, so that long drawings replay
        // quickly; events are still handled after every entry.
        if (sinceRepaint.elapsed() >= RepaintIntervalMs) {
            lay_->update();
            sinceRepaint.restart();
        }
        QCoreApplication::processEvents();
        if (!self || generation != replayGeneration_)
            return;
    }
    lay_->update();
    replaying_ = false;
}

// Events go on being handled meanwhile, so that Cancel or a new replay ends the wait.
void PreviewDialog::holdFinishedPage()
{
    QEventLoop wait;
    QTimer::singleShot(ReplayPageHoldMs, &wait, &QEventLoop::quit);
    const std::uint64_t generation = replayGeneration_;
    const QPointer<PreviewDialog> self(this);
    QTimer poll;
    connect(&poll, &QTimer::timeout, &wait, [&] {
        if (!self || generation != self->replayGeneration_)
            wait.quit();
    });
    poll.start(RepaintIntervalMs);
    wait.exec();
}

void PreviewDialog::endReplay()
{
    ++replayGeneration_;
    replaying_ = false;
}

void PreviewDialog::penBoxClicked(int pen, bool ticked)
{
    QPushButton* box = opPen_[static_cast<std::size_t>(pen - 1)];
    if (ticked) {
        const int choice = choosePen(settings_.PenColors, this, box);
        if (!PenTable<bool>::isPen(choice))
            return; // Cancel: the box stays ticked and nothing else changes
        PenMap[pen] = choice;
        setFace(box, settings_.PenColors[choice]);
        drawing_.PensUsed[pen] = false;
    } else {
        setFace(box, settings_.PenColors[pen]);
        drawing_.PensUsed[pen] = true;
    }
    showPlotTime();
}

void PreviewDialog::drawIt()
{
    endReplay();
    setCursor(Qt::WaitCursor);
    drawing_.DrawScale = PreviewScale;
    drawing_.MaxX = PreviewMaxX;
    drawing_.MaxY = PreviewMaxY;
    drawing_.Commands = PreviewCommands;
    drawing_.PenWidths = PreviewWidths;
    drawing_.PageStarts = PreviewPageStarts;
    applyPenSubstitution(drawing_.Commands, drawing_.PensUsed, PenMap);
    drawing_.PlotPage = pages_ ? pages_->chosenPage() : 0;
    if (recolourPenButtons_)
        recolourPenButtons_();
    unsetCursor();
    done(1);
}

void PreviewDialog::reject()
{
    endReplay();
    done(-1);
}

int showPreview(DrawingDocument& drawing, const Settings& settings, QSize boardOuterSize,
                const std::function<void()>& recolourPenButtons, QWidget* parent,
                const MachineState* machine, int speed)
{
    QPointer<PreviewDialog> dialog = new PreviewDialog(drawing, settings, boardOuterSize, parent);
    dialog->setRecolourPenButtons(recolourPenButtons);
    dialog->setSpeed(speed);
    if (machine)
        dialog->setMachine(*machine);
    const int result = dialog->exec();
    delete dialog; // a null QPointer when the dialog went with its parent
    return result == 1 ? 1 : -1;
}

} // namespace ductora

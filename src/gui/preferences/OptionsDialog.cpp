#include "preferences/OptionsDialog.h"

#include "widgets/FaceButton.h"
#include "widgets/FramePanel.h"
#include "widgets/Look.h"

#include "settings/StateFile.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include <utility>

namespace ductora {

namespace {

constexpr int InnerWidth = 410;
constexpr int InnerHeight = 243;
constexpr int PenRowPitch = 22;
constexpr int LabelWidths[PenCount] = {21, 21, 17, 23, 21, 19, 17, 17};

// A colour patch with a single border; the paper swatch also answers a click.
class Swatch : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (onClick && event->button() == Qt::LeftButton && rect().contains(event->pos()))
            onClick();
    }
};

Swatch* swatch(QWidget* parent, const QString& name, int x, int y)
{
    auto* s = place<Swatch>(parent, name, x, y, 19, 19);
    s->setFrameStyle(QFrame::Box | QFrame::Plain);
    s->setLineWidth(1);
    s->setAutoFillBackground(true);
    return s;
}

} // namespace

QColor chooseColorWithDialog(const QColor& initial, QWidget* parent)
{
    const QColor chosen = QColorDialog::getColor(initial, parent);
    return chosen.isValid() ? chosen : initial;
}

OptionsDialog::OptionsDialog(Settings& settings, std::function<void()> recolourPenButtons,
                             QWidget* parent, ColorChooser chooser)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      settings_(settings), recolourPenButtons_(std::move(recolourPenButtons)),
      chooser_(chooser ? std::move(chooser) : ColorChooser(chooseColorWithDialog))
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Preferences"));
    setFixedSize(InnerWidth, InnerHeight);
    // 10 pixels: the longest check box caption must fit its 259 pixels.
    setFont(dialogFont(10));
    setSizeGripEnabled(false);

    buildSimulationPanel();

    cmdCancel_ = place<QPushButton>(this, QStringLiteral("cmdCancel"), 18, 180, 73, 25);
    cmdCancel_->setText(QStringLiteral("Cancel"));
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject); // Esc does the same
    cmdOK_ = place<QPushButton>(this, QStringLiteral("cmdOK"), 18, 210, 73, 25);
    cmdOK_->setText(QStringLiteral("OK"));
    cmdOK_->setDefault(true); // Enter presses it
    connect(cmdOK_, &QPushButton::clicked, this, [this] {
        commit();
        accept();
    });

    buildPenPanel();
    loadWorkingCopies();
}

void OptionsDialog::buildSimulationPanel()
{
    auto* frame = place<FramePanel>(this, QStringLiteral("fraSample1"), 10, 16, 273, 143);
    frame->setTitle(QStringLiteral("Simulation "));
    optJump_ = place<QCheckBox>(frame, QStringLiteral("optJump"), 10, 20, 253, 19);
    optJump_->setText(QStringLiteral("Jump on PenUP movements"));
    optFast_ = place<QCheckBox>(frame, QStringLiteral("optFast"), 10, 42, 259, 19);
    optFast_->setText(QStringLiteral("Faster drawing on large movements (lower quality)"));
    optSound_ = place<QCheckBox>(frame, QStringLiteral("optSound"), 10, 62, 253, 19);
    optSound_->setText(QStringLiteral("Sounds enabled"));
    // Beside the option's text, in the room its box leaves.
    lblNoAudio_ = placeLabel(frame, QStringLiteral("lblNoAudio"),
                             QStringLiteral("(no audio output)"), 140, 64, 123, 17);
    lblNoAudio_->setVisible(false);
    lblNoAudio_->setToolTip(
        QStringLiteral("No sound device was found: the cues stay silent in this run."));

    // How fast the machine runs: its own pace, or a multiple of it.
    placeLabel(frame, QStringLiteral("lSpeed"), QStringLiteral("Speed"), 10, 88, 40, 17);
    cboSpeed_ = place<QComboBox>(frame, QStringLiteral("cboSpeed"), 52, 85, 150, 21);
    for (const int speed : SpeedChoices)
        cboSpeed_->addItem(speed == 1 ? QStringLiteral("the machine's pace")
                                      : QStringLiteral("%1 times as fast").arg(speed),
                           speed);
    cboSpeed_->setToolTip(QStringLiteral("Every wait of the machine is shortened by this much"));

    // Below the panel, beside Cancel: the panel has no row left for it.
    optListen_ = place<QCheckBox>(this, QStringLiteral("optListen"), 100, 183, 185, 19);
    optListen_->setText(QStringLiteral("Plotter line (Ctrl+L)"));
    optListen_->setToolTip(QStringLiteral("Listen on the plotter line: programs that send HP-GL "
                                          "to a plotter plot here"));
    optListen_->hide();

    auto* paper = swatch(frame, QStringLiteral("lpsCol"), 6, 110);
    paper->setToolTip(QStringLiteral("Drawing background color"));
    paper->setCursor(Qt::PointingHandCursor);
    paper->onClick = [this] { choosePaperColor(); };
    lpsCol_ = paper;
    placeLabel(frame, QStringLiteral("Label1"), QStringLiteral("Default papersheet color"), 30, 112,
               123, 17);
}

void OptionsDialog::setSpeed(int* speed)
{
    speed_ = speed;
    const int index = speed ? cboSpeed_->findData(*speed) : 0;
    cboSpeed_->setCurrentIndex(index >= 0 ? index : 0);
}

void OptionsDialog::buildPenPanel()
{
    auto* frame = place<FramePanel>(this, QStringLiteral("fraPens"), 294, 16, 97, 225);
    frame->setTitle(QStringLiteral("Pen colors"));
    for (int pen = 1; pen <= PenCount; ++pen) {
        const int row = PenRowPitch * (pen - 1);
        const QString n = QString::number(pen);

        auto* button = place<FaceButton>(frame, QStringLiteral("opPen") + n, 10, 18 + row, 19, 19);
        button->setCheckable(true);
        button->setToolTip(QStringLiteral("Customized color (saved)"));
        connect(button, &QPushButton::clicked, this, [this, pen] { choosePenColor(pen); });
        opPen_[std::size_t(pen - 1)] = button;

        placeLabel(frame, QStringLiteral("lblColName") + n, QStringLiteral("#") + n, 40, 20 + row,
                   LabelWidths[pen - 1], 17);

        QLabel* factory = swatch(frame, QStringLiteral("lCol") + n, 68, 18 + row);
        lCol_[std::size_t(pen - 1)] = factory;
    }
    QLabel* current =
        placeLabel(frame, QStringLiteral("Label3"), QStringLiteral("current"), 4, 190, 37, 13);
    current->setFont(smallFont());
    QLabel* factory =
        placeLabel(frame, QStringLiteral("Label2"), QStringLiteral("default"), 58, 190, 37, 13);
    factory->setFont(smallFont());

    auto* reset = place<QPushButton>(frame, QStringLiteral("btnReset"), 6, 204, 83, 19);
    reset->setText(QStringLiteral("Reset default"));
    connect(reset, &QPushButton::clicked, this, [this] { resetPenColors(); });
}

void OptionsDialog::loadWorkingCopies()
{
    for (int pen = 1; pen <= PenCount; ++pen) {
        workPenColors_[pen] = settings_.PenColors[pen];
        setFace(opPen_[std::size_t(pen - 1)], workPenColors_[pen]);
        setSwatch(lCol_[std::size_t(pen - 1)], DefaultPenColors[pen]);
    }
    optJump_->setChecked(settings_.QuickJump);
    optFast_->setChecked(settings_.FastMovement);
    optSound_->setChecked(settings_.SoundsEnabled);
    workPaperColor_ = settings_.PaperColor;
    setSwatch(lpsCol_, workPaperColor_);
}

QColor OptionsDialog::ask(const QColor& initial)
{
    const QColor chosen = chooser_(initial, this);
    return chosen.isValid() ? chosen : initial;
}

void OptionsDialog::choosePenColor(int pen)
{
    QPushButton* button = opPen_[std::size_t(pen - 1)];
    workPenColors_[pen] = fromQColor(ask(toQColor(workPenColors_[pen])));
    setFace(button, workPenColors_[pen]);
    // No pen button stays shown as selected, and Enter goes to OK.
    button->setChecked(false);
    cmdOK_->setFocus(Qt::OtherFocusReason);
}

void OptionsDialog::choosePaperColor()
{
    workPaperColor_ = fromQColor(ask(toQColor(workPaperColor_)));
    setSwatch(lpsCol_, workPaperColor_);
}

void OptionsDialog::resetPenColors()
{
    for (int pen = 1; pen <= PenCount; ++pen) {
        workPenColors_[pen] = DefaultPenColors[pen];
        setFace(opPen_[std::size_t(pen - 1)], workPenColors_[pen]);
        setSwatch(lCol_[std::size_t(pen - 1)], DefaultPenColors[pen]);
    }
}

void OptionsDialog::commit()
{
    settings_.PenColors = workPenColors_;
    if (recolourPenButtons_)
        recolourPenButtons_();
    settings_.PaperColor = workPaperColor_;
    settings_.QuickJump = optJump_->isChecked();
    settings_.FastMovement = optFast_->isChecked();
    settings_.SoundsEnabled = optSound_->isChecked();
    if (speed_)
        *speed_ = cboSpeed_->currentData().toInt();
    if (listening_)
        *listening_ = optListen_->isChecked();
}

void OptionsDialog::offerListening(bool* listening, const QString& line)
{
    listening_ = listening;
    optListen_->setToolTip(
        QStringLiteral("Listen on the plotter line: programs that send HP-GL to a plotter plot "
                       "here") +
        (line.isEmpty() ? QString() : QStringLiteral(".\n") + line));
    optListen_->setChecked(listening && *listening);
    optListen_->setVisible(listening != nullptr);
}

void OptionsDialog::done(int r)
{
    // Only OK accepts; Cancel, Esc and the close box all end here as a rejection.
    dialogResult_ = r == QDialog::Accepted ? 1 : -1;
    QDialog::done(r);
}

void OptionsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void OptionsDialog::showAudioMissing(bool missing)
{
    lblNoAudio_->setVisible(missing);
    // The option's box now ends where the words begin.
    optSound_->resize(missing ? lblNoAudio_->x() - optSound_->x() - 2 : 253, optSound_->height());
}

int showOptionsDialog(Settings& settings, const std::function<void()>& recolourPenButtons,
                      QWidget* parent, ColorChooser chooser, int* speed, bool audioMissing,
                      bool* listening, const QString& line)
{
    OptionsDialog dialog(settings, recolourPenButtons, parent, std::move(chooser));
    dialog.setSpeed(speed);
    dialog.showAudioMissing(audioMissing);
    if (listening)
        dialog.offerListening(listening, line);
    dialog.exec();
    return dialog.dialogResult();
}

} // namespace ductora

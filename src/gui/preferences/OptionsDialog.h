#pragma once

#include "common/Settings.h"

#include <QColor>
#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace ductora {

// Asks the operator for a colour, starting from `initial`; gives `initial` back when the
// operator cancels. The dialog's own chooser is the platform's colour dialog; tests answer
// with a function of their own.
using ColorChooser = std::function<QColor(const QColor& initial, QWidget* parent)>;

// The platform's colour dialog, `initial` selected; `initial` again on Cancel.
QColor chooseColorWithDialog(const QColor& initial, QWidget* parent);

// The preferences dialog frmOptions: the three simulation switches, the paper colour and the
// eight pen colours. It edits copies and commits them to the settings on OK only, then lets
// the main window recolour its pen buttons. Cancel, Esc and the close box drop every change.
class OptionsDialog : public QDialog {
    Q_OBJECT

public:
    OptionsDialog(Settings& settings, std::function<void()> recolourPenButtons,
                  QWidget* parent = nullptr, ColorChooser chooser = {});

    // The plotter line's switch, shown only when offered: starts as *listening, and OK
    // writes the choice back there. `line` says which line it is, in its tooltip.
    void offerListening(bool* listening, const QString& line = {});

    // 0 while open, 1 after OK, -1 after Cancel, Esc or the close box.
    int dialogResult() const { return dialogResult_; }

    // Says beside the sounds option that there is no audio output to hear them on.
    void showAudioMissing(bool missing);
    // The machine's pace multiplied by *speed (one of SpeedChoices) is edited too and
    // committed on OK; without it the choice shows the machine's pace and is not kept.
    void setSpeed(int* speed);

    void done(int r) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildSimulationPanel();
    void buildPenPanel();
    void loadWorkingCopies();
    void choosePenColor(int pen);
    void choosePaperColor();
    void resetPenColors();
    void commit();
    QColor ask(const QColor& initial);

    Settings& settings_;
    int* speed_ = nullptr;
    std::function<void()> recolourPenButtons_;
    ColorChooser chooser_;

    PenTable<Color> workPenColors_;
    Color workPaperColor_ = DefaultPaperColor;
    int dialogResult_ = 0;

    QCheckBox* optJump_ = nullptr;
    QCheckBox* optFast_ = nullptr;
    QCheckBox* optSound_ = nullptr;
    QLabel* lblNoAudio_ = nullptr;
    QComboBox* cboSpeed_ = nullptr;
    QCheckBox* optListen_ = nullptr;
    bool* listening_ = nullptr;
    QLabel* lpsCol_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    std::array<QPushButton*, PenCount> opPen_{};
    std::array<QLabel*, PenCount> lCol_{};
};

// Opens frmOptions modally over `parent` and waits for its answer: 1 for OK, -1 otherwise.
// On OK the settings (and *speed, when given) hold the new values and recolourPenButtons has
// been called. audioMissing: the run has no audio output, said beside the sounds option. With
// `listening` the dialog offers the plotter line's switch too (see offerListening()).
int showOptionsDialog(Settings& settings, const std::function<void()>& recolourPenButtons,
                      QWidget* parent = nullptr, ColorChooser chooser = {}, int* speed = nullptr,
                      bool audioMissing = false, bool* listening = nullptr,
                      const QString& line = {});

} // namespace ductora

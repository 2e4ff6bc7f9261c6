#pragma once

#include "common/Colors.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QPushButton;

namespace ductora {

// frmColSel: the eight pen colours as buttons; "Selected" hands back the pen last pressed,
// "Cancel" (or the window's close control, or Escape) hands back -1. Run it with exec();
// the result code is ColorChoice.
class PenSelectionDialog : public QDialog {
    Q_OBJECT
public:
    explicit PenSelectionDialog(const PenTable<Color>& penColors, QWidget* parent = nullptr);

    // 0 while open, -1 for Cancel, 1 to 8 for the chosen pen.
    int colorChoice() const { return ColorChoice; }
    // The colour button last pressed in this showing, 0 before any.
    int chosenPen() const { return ChosenPen; }

    void reject() override;

private:
    void selectPen(int pen);
    void acceptChoice();

    int ColorChoice = 0;
    int ChosenPen = 0;
    std::array<QPushButton*, PenCount> sel_{};
    QPushButton* btnOk_ = nullptr;
    QButtonGroup* group_ = nullptr;
};

// Puts the dialog's client area just right of the button, level with its top, or left of it
// when the screen ends first.
void placeBeside(QWidget* dialog, const QWidget* button);

// Shows frmColSel modally over `parent`, beside the pen box `beside` when one is given, and
// returns its ColorChoice (-1 or 1 to 8).
int choosePen(const PenTable<Color>& penColors, QWidget* parent, const QWidget* beside = nullptr);

} // namespace ductora

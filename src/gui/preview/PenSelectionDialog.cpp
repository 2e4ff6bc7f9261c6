#include "preview/PenSelectionDialog.h"

#include "widgets/FaceButton.h"
#include "widgets/Look.h"

#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace ductora {

PenSelectionDialog::PenSelectionDialog(const PenTable<Color>& penColors, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmColSel"));
    setWindowTitle(QStringLiteral("              Pen Selection"));
    setFont(dialogFont());
    // The client area sits at a fixed place on the screen.
    setGeometry(219, 212, 171, 65);
    setFixedSize(171, 65);

    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setGeometry(4, 12, 163, 29);

    // The caption lies over the frame's top edge and hides it where it stands.
    auto* hint = new QLabel(QStringLiteral("Select a color or Cancel"), this);
    hint->setFont(smallFont());
    hint->setGeometry(32, 2, 121, 15);
    hint->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    hint->setAutoFillBackground(true);

    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    for (int n = 1; n <= PenCount; ++n) {
        auto* button = new FaceButton(frame);
        button->setObjectName(QStringLiteral("sel%1").arg(n));
        button->setGeometry(2 + 20 * (n - 1), 8, 19, 19);
        button->setCheckable(true);
        button->setAutoDefault(false);
        setFace(button, penColors[n]);
        group_->addButton(button, n);
        connect(button, &QPushButton::clicked, this, [this, n] { selectPen(n); });
        sel_[static_cast<std::size_t>(n - 1)] = button;
    }

    btnOk_ = new QPushButton(QStringLiteral("Selected"), this);
    btnOk_->setObjectName(QStringLiteral("btnOk"));
    btnOk_->setGeometry(6, 44, 77, 17);
    connect(btnOk_, &QPushButton::clicked, this, &PenSelectionDialog::acceptChoice);

    auto* btnNo = new QPushButton(QStringLiteral("Cancel"), this);
    btnNo->setObjectName(QStringLiteral("btnNo"));
    btnNo->setGeometry(84, 44, 81, 17);
    connect(btnNo, &QPushButton::clicked, this, &PenSelectionDialog::reject);
}

void PenSelectionDialog::selectPen(int pen)
{
    ChosenPen = pen;
    btnOk_->setFocus();
}

void PenSelectionDialog::acceptChoice()
{
    // Before any colour is pressed there is nothing to hand back: wait for one.
    if (ChosenPen < 1 || ChosenPen > PenCount)
        return;
    ColorChoice = ChosenPen;
    done(ColorChoice);
}

void PenSelectionDialog::reject()
{
    ColorChoice = -1;
    done(ColorChoice);
}

void placeBeside(QWidget* dialog, const QWidget* button)
{
    const QRect at = button->rect().translated(button->mapToGlobal(QPoint(0, 0)));
    QRect client(at.topRight() + QPoint(4, 0), dialog->size());
    // Kept on the button's screen: to its left when the right side has no room.
    if (const QScreen* screen = button->screen()) {
        const QRect area = screen->availableGeometry();
        if (client.right() > area.right())
            client.moveRight(at.left() - 4);
        client.moveTop(std::clamp(client.top(), area.top(),
                                  std::max(area.top(), area.bottom() - client.height())));
        client.moveLeft(std::max(client.left(), area.left()));
    }
    dialog->setGeometry(client);
}

int choosePen(const PenTable<Color>& penColors, QWidget* parent, const QWidget* beside)
{
    QPointer<PenSelectionDialog> dialog = new PenSelectionDialog(penColors, parent);
    if (beside)
        placeBeside(dialog, beside);
    const int result = dialog->exec();
    if (!dialog)
        return -1;
    const int choice = dialog->colorChoice();
    delete dialog;
    // Only "Selected" with a colour answers a pen; every other way out is Cancel.
    return result == choice && PenTable<bool>::isPen(choice) ? choice : -1;
}

} // namespace ductora

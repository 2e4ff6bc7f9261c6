#include "console/WindowQuestions.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include <utility>

namespace ductora {

WindowQuestions::WindowQuestions(QWidget& window, std::function<int()> showPreview)
    : window_(window), showPreview_(std::move(showPreview))
{
}

bool WindowQuestions::confirmContinueAnyway()
{
    return QMessageBox::warning(
               &window_, QStringLiteral("Drawing is changed"), QStringLiteral("Continue anyway ?"),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

std::optional<ChosenDrawing> WindowQuestions::chooseDrawingToOpen(const QString& initialFolder)
{
    // Name filters of the file dialog match without regard to case, so "*.plt" also offers
    // the test drawing's ".PLT". The first filter is selected.
    const QStringList filters = openFilterTexts();
    QString selected = filters.constFirst();
    const QString path = QFileDialog::getOpenFileName(
        &window_, QString(), initialFolder, filters.join(QStringLiteral(";;")), &selected);
    if (path.isEmpty())
        return std::nullopt;
    return ChosenDrawing{path, openFilterOf(selected)};
}

std::optional<QString> WindowQuestions::chooseBitmapToSave(const QString& proposedPath)
{
    QFileDialog dialog(&window_, QString(), proposedPath, QStringLiteral("Bitmap file (*.bmp)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    dialog.selectFile(proposedPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

bool WindowQuestions::confirmReplace(const QString& path)
{
    return QMessageBox::question(&window_, QStringLiteral("Save the current image"),
                                 QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                     .arg(QDir::toNativeSeparators(path)),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void WindowQuestions::reportError(const QString& title, const QString& message)
{
    QMessageBox::warning(&window_, title, message);
}

int WindowQuestions::showPreview()
{
    return showPreview_ ? showPreview_() : -1;
}

void WindowQuestions::setBusyPointer(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace ductora

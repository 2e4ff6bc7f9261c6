#include "console/WindowQuestions.h"

#include "settings/StateFile.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include <utility>

namespace ductora {

WindowQuestions::WindowQuestions(QWidget& window, std::function<int()> showPreview)
    : window_(window), showPreview_(std::move(showPreview))
{
}

namespace {

// A message box takes the width of its text, not of its title, and the window manager then
// cuts a title longer than the text short. The box is held wide enough for the title and the
// title bar's icon and buttons beside it.
void makeRoomForTitle(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    // Title bars set the title in bold.
    QFont bold = box.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int width = metrics.horizontalAdvance(box.windowTitle()) + 8 * metrics.height();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

bool WindowQuestions::confirmContinueAnyway()
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Drawing is changed"),
                    QStringLiteral("Continue anyway ?"), QMessageBox::Yes | QMessageBox::No,
                    &window_);
    box.setDefaultButton(QMessageBox::Yes);
    makeRoomForTitle(box);
    return box.exec() == QMessageBox::Yes;
}

void WindowQuestions::keepOpenDialogIn(const QString& stateFile)
{
    stateFile_ = stateFile;
    stateRead_ = false;
}

std::optional<ChosenDrawing> WindowQuestions::chooseDrawingToOpen(const QString& initialFolder)
{
    const QStringList filters = openFilterTexts();
    if (!stateRead_ && !stateFile_.isEmpty()) {
        ProgramState kept;
        LoadState(kept, stateFile_);
        lastOpenFolder_ = kept.OpenFolder;
        lastOpenFilter_ = kept.OpenFilter;
    }
    stateRead_ = true;
    // The dialog starts where the operator last found a drawing, under the filter it was
    // found with; a folder since removed, or a filter this program does not offer, gives way
    // to the drawings folder and the first filter. Name filters match without regard to case,
    // so "*.plt" also offers the test drawing's ".PLT". The filter chosen decides the reading.
    const bool folderKept = !lastOpenFolder_.isEmpty() && QFileInfo(lastOpenFolder_).isDir();
    QFileDialog dialog(&window_, QString(), folderKept ? lastOpenFolder_ : initialFolder);
    dialog.setObjectName(QStringLiteral("openDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.contains(lastOpenFilter_) ? lastOpenFilter_
                                                              : filters.constFirst());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = dialog.selectedFiles().constFirst();
    if (path.isEmpty())
        return std::nullopt;
    lastOpenFolder_ = QFileInfo(path).absolutePath();
    lastOpenFilter_ = dialog.selectedNameFilter();
    if (!stateFile_.isEmpty()) {
        // Read afresh, so that what else the file keeps (the speed) stays as it is now. A
        // state that cannot be written costs only the dialog's place at the next start.
        UpdateState(stateFile_, [this](ProgramState& kept) {
            kept.OpenFolder = lastOpenFolder_;
            kept.OpenFilter = lastOpenFilter_;
        });
    }
    return ChosenDrawing{path, openFilterOf(lastOpenFilter_)};
}

std::optional<ChosenPicture> WindowQuestions::choosePictureToSave(const QString& proposedPath)
{
    QFileDialog dialog(&window_, QString(), proposedPath);
    dialog.setObjectName(QStringLiteral("saveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList filters = saveFilterTexts();
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.constFirst());
    // No default suffix: the extension of the filter chosen is added by the rule of Save's
    // names, which also asks before it replaces a file the dialog did not show.
    dialog.selectFile(proposedPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return ChosenPicture{dialog.selectedFiles().constFirst(),
                         saveFilterOf(dialog.selectedNameFilter())};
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
    // Plain text: the message quotes file names and file contents, never markup to render.
    QMessageBox box(QMessageBox::Warning, title, message, QMessageBox::Ok, &window_);
    box.setTextFormat(Qt::PlainText);
    box.exec();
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

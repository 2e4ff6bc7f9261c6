#pragma once

#include "drawing/OpenFilter.h"
#include "drawing/PictureFormats.h"

#include <QString>

#include <optional>

namespace ductora {

// What the save dialog answered: the name and the filter it was chosen under.
struct ChosenPicture {
    QString path;
    SaveFilter filter = SaveFilter::Bitmap;
};

// The questions the program asks the operator. The main window answers them with message
// boxes and file dialogs; tests answer them directly.
class OperatorQuestions {
public:
    virtual ~OperatorQuestions() = default;

    // "Continue anyway ?" (title "Drawing is changed", Yes the default): true for Yes.
    virtual bool confirmContinueAnyway() = 0;
    // The open dialog for plot files: the file and its filter; empty when cancelled.
    virtual std::optional<ChosenDrawing> chooseDrawingToOpen(const QString& initialFolder) = 0;
    // The save dialog for the sheet's picture; empty when cancelled.
    virtual std::optional<ChosenPicture> choosePictureToSave(const QString& proposedPath) = 0;
    // Asked before a file the operator did not see in the dialog is replaced.
    virtual bool confirmReplace(const QString& path) = 0;
    // A failure the operator can act on, in plain words.
    virtual void reportError(const QString& title, const QString& message) = 0;
    // The preview dialog on the loaded drawing: 1 for "Draw It !", -1 for Cancel.
    virtual int showPreview() = 0;
    virtual void setBusyPointer(bool busy) = 0;
};

} // namespace ductora

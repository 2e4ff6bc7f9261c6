#pragma once

#include "drawing/OperatorQuestions.h"

#include <functional>

class QWidget;

namespace ductora {

// The operator's questions asked with message boxes and file dialogs over the console.
class WindowQuestions : public OperatorQuestions {
public:
    // showPreview runs the preview dialog on the loaded drawing.
    WindowQuestions(QWidget& window, std::function<int()> showPreview);

    bool confirmContinueAnyway() override;
    std::optional<ChosenDrawing> chooseDrawingToOpen(const QString& initialFolder) override;
    std::optional<ChosenPicture> choosePictureToSave(const QString& proposedPath) override;
    bool confirmReplace(const QString& path) override;
    void reportError(const QString& title, const QString& message) override;
    int showPreview() override;
    void setBusyPointer(bool busy) override;

    // The open dialog's folder and filter are kept in this state file (state.ini) across
    // starts; empty keeps them for this run only.
    void keepOpenDialogIn(const QString& stateFile);

private:
    QWidget& window_;
    QString stateFile_;
    bool stateRead_ = false;
    QString lastOpenFolder_; // where a drawing was last chosen
    QString lastOpenFilter_; // and under which filter
    std::function<int()> showPreview_;
};

} // namespace ductora

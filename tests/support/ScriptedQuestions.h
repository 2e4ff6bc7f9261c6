#pragma once

#include "drawing/OperatorQuestions.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace ductora::test {

// Answers the operator's questions as a test tells it to, and writes down what was asked.
class ScriptedQuestions : public OperatorQuestions {
public:
    // "Continue anyway ?": the queued answers in turn, then continueAnyway.
    bool continueAnyway = true;
    QList<bool> answers;
    // The open dialog's answer; empty: cancelled. Chosen under chosenFilter.
    std::optional<QString> chosen;
    OpenFilter chosenFilter = OpenFilter::Ductora;
    // The save dialog's answer; empty: cancelled. Chosen under saveFilter.
    std::optional<QString> bitmapName;
    SaveFilter saveFilter = SaveFilter::Bitmap;
    bool replace = true;
    int previewAnswer = 1;
    std::function<int()> preview; // when set, answers the preview instead of previewAnswer
    std::function<void()> onPreview;

    QStringList asked;
    QStringList errors;
    QStringList replaceAsked;
    QString openFolder;
    QString proposedBitmap;
    int continueAsked = 0;

    bool confirmContinueAnyway() override
    {
        asked << "confirm";
        ++continueAsked;
        return answers.isEmpty() ? continueAnyway : answers.takeFirst();
    }
    std::optional<ChosenDrawing> chooseDrawingToOpen(const QString& initialFolder) override
    {
        asked << "open";
        openFolder = initialFolder;
        if (!chosen)
            return std::nullopt;
        return ChosenDrawing{*chosen, chosenFilter};
    }
    std::optional<ChosenPicture> choosePictureToSave(const QString& proposedPath) override
    {
        asked << "save";
        proposedBitmap = proposedPath;
        if (!bitmapName)
            return std::nullopt;
        return ChosenPicture{*bitmapName, saveFilter};
    }
    bool confirmReplace(const QString& path) override
    {
        asked << "replace";
        replaceAsked << path;
        return replace;
    }
    void reportError(const QString& title, const QString& message) override
    {
        asked << "error";
        errors << title + ": " + message;
    }
    int showPreview() override
    {
        asked << "preview";
        if (onPreview)
            onPreview();
        return preview ? preview() : previewAnswer;
    }
    void setBusyPointer(bool busy) override { asked << (busy ? "busy" : "normal"); }
};

} // namespace ductora::test

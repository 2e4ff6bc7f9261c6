#pragma once

#include "drawing/OperatorQuestions.h"

#include <QStringList>

#include <QList>

namespace ductora::test {

// Answers the operator's questions from a script and writes down what was asked.
class ScriptedQuestions : public OperatorQuestions {
public:
    bool continueAnyway = true;
    QList<bool> answers; // answers to "Continue anyway ?" in turn, then continueAnyway
    std::optional<QString> bitmapName; // empty: the save dialog is cancelled
    bool replace = true;

    int continueAsked = 0;
    QString proposedBitmap;
    QStringList replaceAsked;
    QStringList errors;

    bool confirmContinueAnyway() override
    {
        ++continueAsked;
        return answers.isEmpty() ? continueAnyway : answers.takeFirst();
    }
    std::optional<QString> chooseDrawingToOpen(const QString&) override { return {}; }
    std::optional<QString> chooseBitmapToSave(const QString& proposedPath) override
    {
        proposedBitmap = proposedPath;
        return bitmapName;
    }
    bool confirmReplace(const QString& path) override
    {
        replaceAsked << path;
        return replace;
    }
    void reportError(const QString& title, const QString& message) override
    {
        errors << title + ": " + message;
    }
    int showPreview() override { return -1; }
    void setBusyPointer(bool) override {}
};

} // namespace ductora::test

#pragma once

#include "HeldClock.h"
#include "ScriptedQuestions.h"
#include "TempFolder.h"
#include "console/MainWindow.h"
#include "machine/MachineClock.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace ductora::test {

// The real console on a program folder of its own (with an empty Drawings folder), driven as
// an operator would: by control names. Unless told to keep the window's own dialogs and
// time, its questions are answered by `questions` and it keeps time on `clock`.
struct ConsoleRig {
    enum class Seams { Scripted, Real };

    explicit ConsoleRig(const Settings& start = Settings(), Seams seams = Seams::Scripted)
        : settings(start)
    {
        QDir().mkpath(folder.file("Drawings"));
        if (seams == Seams::Scripted) {
            window.setQuestions(&questions);
            window.setClock(&clock);
        }
    }
    ~ConsoleRig()
    {
        window.setQuestions(nullptr);
        window.setClock(nullptr);
    }
    ConsoleRig(const ConsoleRig&) = delete;
    ConsoleRig& operator=(const ConsoleRig&) = delete;

    static Settings quietSettings()
    {
        Settings s;
        s.SoundsEnabled = false;
        return s;
    }

    template <typename W = QWidget> W* get(const QString& name)
    {
        W* w = window.findChild<W*>(name);
        if (!w)
            qWarning("no control named %s", qPrintable(name));
        return w;
    }
    // Lets the machine carry out what it was given (events keep coming meanwhile, as an
    // operator's would), then shows all it published.
    bool settle(int timeoutMs = 60'000)
    {
        clock.release();
        // Asked again from an event handled while settling: the outer settle waits.
        if (settling)
            return false;
        settling = true;
        QElapsedTimer waited;
        waited.start();
        bool idle = false;
        while (!(idle = window.runner().waitIdle(std::chrono::milliseconds(1))) &&
               waited.elapsed() < timeoutMs)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        window.showMachineNow();
        settling = false;
        if (!idle)
            qWarning("the machine did not come to rest in %d ms", timeoutMs);
        return idle;
    }
    void click(const QString& name)
    {
        QTest::mouseClick(get(name), Qt::LeftButton);
        settle();
    }
    QString text(const QString& name)
    {
        window.showMachineNow();
        return get<QLabel>(name)->text();
    }
    // The command the run's progress label shows.
    int command() { return text("lcmd").section(QLatin1Char(' '), 0, 0).toInt(); }
    // The machine once it has done what it was given.
    Machine& machine()
    {
        settle();
        return window.machine();
    }
    MachineState& state() { return machine().state(); }

    bool settling = false;
    TempFolder folder;
    Settings settings;
    DrawingDocument drawing;
    ScriptedQuestions questions;
    HeldClock clock;
    MainWindow window{settings, drawing, folder.path()};
};

// Runs `act` on the next modal dialog, from inside its modal loop.
inline void onNextModal(std::function<void(QWidget*)> act)
{
    QTimer::singleShot(0, [=] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return onNextModal(act);
        act(dialog);
    });
}

// Answers the next modal dialog that opens by pressing the named button in it.
inline void pressInNextDialog(const QString& buttonName, std::function<void(QWidget*)> before = {})
{
    onNextModal([=](QWidget* dialog) {
        if (before)
            before(dialog);
        if (auto* b = dialog->findChild<QPushButton*>(buttonName))
            QTest::mouseClick(b, Qt::LeftButton);
    });
}

// Answers the next message box that opens with `button`; `asked` (when given) gets its text.
inline void answerNextQuestion(QMessageBox::StandardButton button, QString* asked = nullptr)
{
    onNextModal([=](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        if (!box)
            return answerNextQuestion(button, asked);
        if (asked)
            *asked = box->text();
        if (QAbstractButton* b = box->button(button))
            QTest::mouseClick(b, Qt::LeftButton);
    });
}

} // namespace ductora::test

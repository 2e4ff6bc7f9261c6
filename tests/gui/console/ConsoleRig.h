#pragma once

#include "ScriptedQuestions.h"
#include "TempFolder.h"
#include "console/MainWindow.h"
#include "machine/MachineClock.h"

#include <QDir>
#include <QLabel>
#include <QTest>

#include <algorithm>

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
    void click(const QString& name) { QTest::mouseClick(get(name), Qt::LeftButton); }
    QString text(const QString& name) { return get<QLabel>(name)->text(); }
    // The command the run's progress label shows.
    int command() { return text("lcmd").section(QLatin1Char(' '), 0, 0).toInt(); }
    Machine& machine() { return window.machine(); }
    MachineState& state() { return window.machine().state(); }

    TempFolder folder;
    Settings settings;
    DrawingDocument drawing;
    ScriptedQuestions questions;
    VirtualClock clock;
    MainWindow window{settings, drawing, folder.path()};
};

} // namespace ductora::test

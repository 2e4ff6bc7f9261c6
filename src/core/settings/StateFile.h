#pragma once

#include <QString>

#include <array>
#include <functional>

namespace ductora {

// What Ductora keeps between starts beyond the preferences: the pace chosen for the machine,
// where the open dialog was left, and the line the plotter listened on. It lives in a file of
// its own, state.ini beside Ductora.ini, so that Ductora.ini keeps its fourteen lines and a
// file written by an older program reads the same.
struct ProgramState {
    int Speed = 1;         // the machine's pace multiplied by this; one of SpeedChoices
    QString OpenFolder;    // the open dialog's folder, empty for the drawings folder
    QString OpenFilter;    // the open dialog's file-type entry, empty for its first
    QString ListeningLine; // the line the plotter last listened on, empty for the default link
    QString LineSettings;  // that line's serial settings ("9600,8,N,1,xonxoff"), empty for none
    // The line was a serial device: unplugged, it is told as missing, never taken for a link.
    bool SerialDevice = false;

    bool operator==(const ProgramState&) const = default;
};

// The machine's pace and its multiples the user may choose.
inline constexpr std::array<int, 5> SpeedChoices{1, 2, 5, 10, 50};
bool isSpeedChoice(int speed);

// Full path of state.ini beside the settings file `iniPath`; empty when iniPath is empty.
QString StatePath(const QString& iniPath);

// Reads what the file holds; a missing file or key, or a speed that is not a choice, leaves
// the field at its value in a fresh ProgramState.
void LoadState(ProgramState& state, const QString& path);

// Writes the whole state, keeping any other key the file holds. False, with the reason in
// `error`, when the file cannot be written.
bool SaveState(const ProgramState& state, const QString& path, QString* error = nullptr);

// Reads the file afresh, lets `change` set what its caller owns and writes it back, so that
// what another part of the program (or another window) kept meanwhile stays. As SaveState.
bool UpdateState(const QString& path, const std::function<void(ProgramState&)>& change,
                 QString* error = nullptr);

} // namespace ductora

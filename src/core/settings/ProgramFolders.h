#pragma once

#include <QString>

namespace ductora {

// Where the program finds its drawings and keeps its settings, decided once from the folder
// the program runs from:
//
// - beside the program: a folder "Drawings" stands in the program's folder (the build folder,
//   a portable copy). Drawings, the settings file Ductora.ini and the proposed bitmap all sit
//   in or beside the program's folder. So does a program folder where neither layout is found.
// - installed: no Drawings beside the program, but ../share/ductora/Drawings from its folder.
//   The drawings are read from there; the settings file is Ductora.ini in the user's
//   configuration folder (~/.config/Ductora) and bitmaps are proposed in the user's pictures
//   folder, or home. Nothing is written into the system's folders, also when run as root.
struct ProgramFolders {
    QString program;      // the folder the program runs from
    QString drawings;     // the open dialog starts here; the test drawing lives here
    QString settingsFile; // Ductora.ini; empty when the user has no configuration folder
    QString bitmaps;      // the folder Save proposes
    bool installed = false;

    // Everything in or beside programFolder.
    static ProgramFolders besideProgram(const QString& programFolder);
    // The layout that fits programFolder, as described above.
    static ProgramFolders forProgram(const QString& programFolder);

    // The folder the settings file goes into, made when an installed program has none yet.
    // False when it cannot be made (the write then fails quietly, as any settings write).
    bool makeSettingsFolder() const;

    // Ductora's own state file (state.ini) beside the settings file; empty with it.
    QString stateFile() const;
};

} // namespace ductora

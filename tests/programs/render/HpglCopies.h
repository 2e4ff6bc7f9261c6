#pragma once

#include <QByteArray>
#include <QList>

namespace ductora::test {

// Copies of an HP-GL file with some commands taken out, for comparing drawings part by part
// (the shapes without the labels, the labels without the fills). The scan follows the
// language only as far as needed to find commands: label text runs to the label terminator
// (ETX, or the one DT chose), encoded polylines to their ";", escape sequences are kept
// untouched, and mnemonics match in either case.
QByteArray withoutCommands(const QByteArray& hpgl, const QList<QByteArray>& mnemonics);

// Whether the file holds at least one of the commands (same scan).
bool holdsCommand(const QByteArray& hpgl, const QByteArray& mnemonic);

} // namespace ductora::test

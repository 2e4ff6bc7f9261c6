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

// The commands that put something on paper, or move the pen to where the next does: what
// a copy leaves out to keep only a file's set-up.
const QList<QByteArray>& drawingCommands();

// The pages of a file, each as the plotter draws it on a sheet of its own: the pages before
// it with nothing they draw (their set-up still counts), then its own commands up to and with
// its PG. A file without PG, or with nothing drawn after its last PG, is one page: the file.
QList<QByteArray> pagesOf(const QByteArray& hpgl);

// A copy that hp2xx draws as the plotter draws the original, where hp2xx reads the file
// otherwise (same scan):
// - SC before any IP: the plotter scales onto its default P1 and P2 (250,596 and 10250,7796
//   on A and A4 paper); hp2xx onto a portrait frame of its own. The copy names them with an
//   IP after the IN that precedes the SC (at the start when none does).
// - Numbers with an exponent (4.48966e-09), which hp2xx misreads: written out in full
//   (0.00000000448966). Label text is left alone.
// - Lines of no length, which a plotter draws as dots and hp2xx leaves out: a circle of radius
//   0 is given radius 1, and a pen lowered onto the point where it stands (PD2000,6000; with
//   the pen there) becomes PD;, which hp2xx draws as a dot.
QByteArray forHp2xx(const QByteArray& hpgl);

} // namespace ductora::test

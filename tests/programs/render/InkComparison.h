#pragma once

#include "common/Colors.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

namespace ductora::test {

// Which pens inked each pixel of a picture: bit p-1 for pen p, 0 for paper. A pixel of a
// colour no pen has gets UnknownInk, so that it counts as ink but matches no pen.
class PenMask {
public:
    static constexpr std::uint16_t UnknownInk = 0x8000;

    PenMask() = default;
    explicit PenMask(QSize size) : size_(size), bits_(std::size_t(size.width()) * size.height()) {}

    // A sheet of the machine: the paper colour is paper, each pen colour its pen.
    static PenMask fromSheet(const QImage& sheet, Color paper, const PenTable<Color>& pens);
    // hp2xx's pictures of one file: pens 1 to 7 in its colours 1 to 7 (-c 12345670) and pen 8
    // alone in its foreground colour (-c 00000001); white is paper.
    static PenMask fromHp2xx(const QImage& pensOneToSeven, const QImage& penEight);

    QSize size() const { return size_; }
    std::uint16_t at(int x, int y) const { return bits_[index(x, y)]; }
    void add(int x, int y, std::uint16_t pens) { bits_[index(x, y)] |= pens; }
    bool inked(int x, int y) const { return at(x, y) != 0; }

    // The smallest rectangle holding every inked pixel; empty when nothing is inked.
    QRect inkBox() const;
    std::int64_t inkCount() const;
    // The pens that inked any pixel, as bits.
    std::uint16_t pensSeen() const;

    // The same ink moved by `offset`; what leaves the picture is dropped.
    PenMask shifted(QPoint offset) const;
    // The move that lays this ink best onto `other` when the two pictures show the same
    // drawing at the same scale, one of them with more on it: the picture's placement follows
    // its ink box, so the candidates are the moves that lay one side of the boxes on each
    // other in each direction.
    QPoint bestShiftOnto(const PenMask& other) const;

    // Pixels inked here and not within `radius` of ink in `other` (same size).
    PenMask minus(const PenMask& other, int radius) const;
    // Every pixel within `radius` of ink takes the pens of that ink.
    PenMask dilated(int radius) const;
    // The ink thinned by up to `steps` pixels from each side, never breaking a line (Zhang and
    // Suen's thinning): lines up to twice that wide become their one-pixel centre lines,
    // wider areas (fills) only lose their rim.
    PenMask thinned(int steps) const;

private:
    std::size_t index(int x, int y) const { return std::size_t(y) * size_.width() + x; }

    QSize size_;
    std::vector<std::uint16_t> bits_;
};

// The reference picture mapped into the frame of the picture under test: the two ink boxes
// are laid on each other (each axis scaled on its own), so that the comparison does not
// depend on where each renderer put the drawing or at which size.
PenMask alignedTo(const PenMask& reference, QRect referenceBox, QSize frame, QRect box);

// How far two pictures of one drawing agree, the reference mapped onto the tested one.
struct InkAgreement {
    double recall = 0;           // reference ink with tested ink within the tolerance
    double precision = 0;        // tested ink with reference ink within the tolerance
    double penAgreement = 0;     // matched tested ink whose pen is one the reference has there
    double aspectDifference = 1; // |1 - tested box aspect / reference box aspect|
    std::int64_t referenceInk = 0;
    std::int64_t testedInk = 0;
};

InkAgreement compareInk(const PenMask& reference, const PenMask& tested, int tolerance);

// The two pictures over each other, for a person to look at: the reference (its ink box mapped
// onto the tested one's, as compareInk lays them, unless it is `inPlace` already) in red, the
// tested in blue, where both ink in black.
QImage overlay(const PenMask& reference, const PenMask& tested, bool inPlace = false);

// Coverage of one kind of ink (text, fills) on a coarse grid of `cell` pixels: the share of
// the reference's cells that hold tested ink in the same or a neighbouring cell (recall), and
// the other way round (precision). Fonts and hatchings differ from renderer to renderer;
// where they are drawn does not.
struct CellAgreement {
    double recall = 0;
    double precision = 0;
    int referenceCells = 0;
    int testedCells = 0;
};

CellAgreement compareCells(const PenMask& reference, const PenMask& tested, int cell);

} // namespace ductora::test

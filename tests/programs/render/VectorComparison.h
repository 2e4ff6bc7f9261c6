#pragma once

#include "InkComparison.h"

#include <QByteArray>
#include <QPointF>

#include <vector>

namespace ductora::test {

// One line the pen draws, from a to b (a dot when they are equal), in pen `pen`.
struct PenSegment {
    QPointF a, b;
    int pen = 1;
};

// The lines of ductora-render's --commands (one JSON object a line): PU lifts and travels, PD
// lowers and draws, PA goes on with the pen as it is, SP changes the pen.
std::vector<PenSegment> segmentsOfCommands(const QByteArray& jsonLines);

// The lines of hp2xx's HP-GL output (-m hpgl): SPn;PA;PUx,y;PDx,y;... with any number of
// pairs, absolute only.
std::vector<PenSegment> segmentsOfHp2xx(const QByteArray& hpgl);

// Two drawings of one file held against each other as lines, without a raster between: the
// reference's bounding box is laid on the tested one's (each axis on its own, as alignedTo
// does for pictures), both are sampled along their lines, and a sample counts as matched when
// a line of the other lies within `tolerance` times the tested box's larger side. Pens agree
// where a matched tested sample has a reference line of its pen within the tolerance.
InkAgreement compareSegments(const std::vector<PenSegment>& reference,
                             const std::vector<PenSegment>& tested, double tolerance);

} // namespace ductora::test

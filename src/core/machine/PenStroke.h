#pragma once

#include <QPoint>
#include <QRect>
#include <QRgb>

#include <vector>

namespace ductora {

// The mark a round pen tip leaves on the sheet: a disc of pixels as many across as the pen is
// wide, at least one. The width is rounded up to whole pixels: the machine steps from pixel to
// pixel, so strokes laid one pen width apart (the lines of a solid fill) come out one or two
// pixels apart, and a tip rounded down would leave a pixel row of paper between them.
class PenTip {
public:
    // The one-pixel tip.
    PenTip() = default;
    explicit PenTip(double widthPixels);

    // Tips wider than this are drawn this wide: a stroke stamps the tip at every pixel.
    static constexpr int MostPixels = 256;

    struct Span {
        int left;
        int right; // inclusive
    };
    int diameter() const { return int(spans_.size()); }
    // The row of the first span, relative to the tip's pixel; spans follow row by row.
    int top() const { return top_; }
    const std::vector<Span>& spans() const { return spans_; }

private:
    int top_ = 0;
    std::vector<Span> spans_{{0, 0}};
};

// Where a stroke paints: the sheet's rows of 32-bit pixels.
struct PixelRows {
    unsigned char* bits = nullptr;
    long long stride = 0; // bytes from one row to the next
    int width = 0;
    int height = 0;
};

// The tip stamped at every pixel of the line from a to b (Bresenham, both ends included): a
// line as wide as the tip with round ends, and for a == b one disc, the dot a lowered pen
// leaves. Pixels off the sheet are skipped. Returns the pixels it may have changed, not
// clipped to the sheet.
QRect strokePixels(const PixelRows& sheet, QPoint a, QPoint b, QRgb colour, const PenTip& tip);

} // namespace ductora

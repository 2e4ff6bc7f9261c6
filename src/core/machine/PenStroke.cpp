#include "machine/PenStroke.h"

#include "machine/PixelLine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ductora {

PenTip::PenTip(double widthPixels)
{
    int d = 1;
    if (std::isfinite(widthPixels) && widthPixels > 1.0)
        d = int(std::ceil(std::min(widthPixels, double(MostPixels)) - 1e-6));
    d = std::clamp(d, 1, MostPixels);

    // Pixel centres within the disc of diameter d around the middle of a d x d square; the
    // tip's own pixel is the one left of (above) the middle when d is even.
    const double middle = (d - 1) / 2.0;
    const double r2 = d * d / 4.0;
    const int anchor = (d - 1) / 2;
    top_ = -anchor;
    spans_.clear();
    for (int j = 0; j < d; ++j) {
        const double dy = j - middle;
        const double half = std::sqrt(std::max(0.0, r2 - dy * dy));
        const int left = int(std::ceil(middle - half - 1e-9));
        const int right = int(std::floor(middle + half + 1e-9));
        spans_.push_back({left - anchor, right - anchor});
    }
}

namespace {

void stamp(const PixelRows& sheet, int x, int y, QRgb colour, const PenTip& tip)
{
    int row = y + tip.top();
    for (const PenTip::Span& span : tip.spans()) {
        if (row >= 0 && row < sheet.height) {
            const int from = std::max(0, x + span.left);
            const int to = std::min(sheet.width - 1, x + span.right);
            QRgb* pixels = reinterpret_cast<QRgb*>(sheet.bits + row * sheet.stride);
            for (int px = from; px <= to; ++px)
                pixels[px] = colour;
        }
        ++row;
    }
}

} // namespace

QRect strokePixels(const PixelRows& sheet, QPoint a, QPoint b, QRgb colour, const PenTip& tip)
{
    walkLine(a.x(), a.y(), b.x(), b.y(), [&](int x, int y) { stamp(sheet, x, y, colour, tip); });
    // The tip is symmetric but for the extra pixel an even one has right and below.
    const int reach = tip.diameter() / 2;
    return QRect(QPoint(std::min(a.x(), b.x()) + tip.top(), std::min(a.y(), b.y()) + tip.top()),
                 QPoint(std::max(a.x(), b.x()) + reach, std::max(a.y(), b.y()) + reach));
}

} // namespace ductora

#include "InkComparison.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ductora::test {
namespace {

constexpr std::uint16_t penBit(int pen)
{
    return static_cast<std::uint16_t>(1u << (pen - 1));
}

// hp2xx's colours 1 to 7: foreground (black), red, green, blue, cyan, magenta, yellow.
constexpr std::array<QRgb, 7> Hp2xxColors = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF,
                                             0x00FFFF, 0xFF00FF, 0xFFFF00};

bool isWhite(QRgb c)
{
    return qRed(c) > 0xF0 && qGreen(c) > 0xF0 && qBlue(c) > 0xF0;
}

// The pen of an hp2xx colour, or UnknownInk.
std::uint16_t hp2xxPen(QRgb c)
{
    for (std::size_t i = 0; i < Hp2xxColors.size(); ++i) {
        const QRgb k = Hp2xxColors[i];
        if (std::abs(qRed(c) - qRed(k)) < 0x30 && std::abs(qGreen(c) - qGreen(k)) < 0x30 &&
            std::abs(qBlue(c) - qBlue(k)) < 0x30)
            return penBit(int(i) + 1);
    }
    return PenMask::UnknownInk;
}

// Offsets within `radius` pixels (a disc).
std::vector<QPoint> disc(int radius)
{
    std::vector<QPoint> offsets;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (dx * dx + dy * dy <= radius * radius)
                offsets.emplace_back(dx, dy);
    return offsets;
}

double aspectOf(QRect box)
{
    return box.height() > 0 ? double(box.width()) / box.height() : 0.0;
}

} // namespace

PenMask PenMask::fromSheet(const QImage& sheet, Color paper, const PenTable<Color>& pens)
{
    const QImage rgb = sheet.convertToFormat(QImage::Format_RGB32);
    PenMask mask(rgb.size());
    const QRgb paperRgb = toQRgb(paper) & 0xFFFFFF;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = row[x] & 0xFFFFFF;
            if (c == paperRgb)
                continue;
            std::uint16_t bits = 0;
            for (int p = 1; p <= PenCount; ++p)
                if ((toQRgb(pens[p]) & 0xFFFFFF) == c)
                    bits |= penBit(p);
            mask.add(x, y, bits ? bits : UnknownInk);
        }
    }
    return mask;
}

PenMask PenMask::fromHp2xx(const QImage& pensOneToSeven, const QImage& penEight)
{
    const QImage a = pensOneToSeven.convertToFormat(QImage::Format_RGB32);
    const QImage b = penEight.convertToFormat(QImage::Format_RGB32);
    PenMask mask(a.size());
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb c = a.pixel(x, y);
            if (!isWhite(c))
                mask.add(x, y, hp2xxPen(c));
            if (b.valid(x, y) && !isWhite(b.pixel(x, y)))
                mask.add(x, y, penBit(8));
        }
    }
    return mask;
}

QRect PenMask::inkBox() const
{
    int left = size_.width(), top = size_.height(), right = -1, bottom = -1;
    for (int y = 0; y < size_.height(); ++y) {
        for (int x = 0; x < size_.width(); ++x) {
            if (!inked(x, y))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

std::int64_t PenMask::inkCount() const
{
    return std::count_if(bits_.begin(), bits_.end(), [](std::uint16_t b) { return b != 0; });
}

std::uint16_t PenMask::pensSeen() const
{
    std::uint16_t all = 0;
    for (std::uint16_t b : bits_)
        all |= b;
    return all;
}

PenMask PenMask::dilated(int radius) const
{
    PenMask out(size_);
    const std::vector<QPoint> offsets = disc(radius);
    for (int y = 0; y < size_.height(); ++y) {
        for (int x = 0; x < size_.width(); ++x) {
            const std::uint16_t pens = at(x, y);
            if (!pens)
                continue;
            for (const QPoint& d : offsets) {
                const int u = x + d.x(), v = y + d.y();
                if (u >= 0 && v >= 0 && u < size_.width() && v < size_.height())
                    out.add(u, v, pens);
            }
        }
    }
    return out;
}

PenMask PenMask::thinned(int steps) const
{
    PenMask out = *this;
    const QRect box = inkBox();
    if (box.isEmpty())
        return out;
    const auto ink = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < size_.width() && y < size_.height() && out.inked(x, y);
    };
    std::vector<std::size_t> removed;
    for (bool changed = true; changed && steps > 0; --steps) {
        changed = false;
        for (int step = 0; step < 2; ++step) {
            removed.clear();
            for (int y = box.top(); y <= box.bottom(); ++y) {
                for (int x = box.left(); x <= box.right(); ++x) {
                    if (!out.inked(x, y))
                        continue;
                    // Neighbours clockwise from north: p[0] = N, p[2] = E, p[4] = S, p[6] = W.
                    const bool p[8] = {ink(x, y - 1),     ink(x + 1, y - 1), ink(x + 1, y),
                                       ink(x + 1, y + 1), ink(x, y + 1),     ink(x - 1, y + 1),
                                       ink(x - 1, y),     ink(x - 1, y - 1)};
                    int neighbours = 0, rises = 0;
                    for (int i = 0; i < 8; ++i) {
                        neighbours += p[i];
                        rises += !p[i] && p[(i + 1) % 8];
                    }
                    if (neighbours < 2 || neighbours > 6 || rises != 1)
                        continue;
                    const bool keep = step == 0 ? (p[0] && p[2] && p[4]) || (p[2] && p[4] && p[6])
                                                : (p[0] && p[2] && p[6]) || (p[0] && p[4] && p[6]);
                    if (!keep)
                        removed.push_back(index(x, y));
                }
            }
            for (std::size_t i : removed)
                out.bits_[i] = 0;
            changed = changed || !removed.empty();
        }
    }
    return out;
}

PenMask PenMask::shifted(QPoint offset) const
{
    PenMask out(size_);
    for (int y = 0; y < size_.height(); ++y)
        for (int x = 0; x < size_.width(); ++x) {
            const int u = x + offset.x(), v = y + offset.y();
            if (inked(x, y) && u >= 0 && v >= 0 && u < size_.width() && v < size_.height())
                out.add(u, v, at(x, y));
        }
    return out;
}

QPoint PenMask::bestShiftOnto(const PenMask& other) const
{
    const QRect a = inkBox(), b = other.inkBox();
    if (a.isEmpty() || b.isEmpty())
        return {};
    const PenMask near = other.dilated(1);
    QPoint best;
    std::int64_t bestHits = -1;
    for (int dx : {0, b.left() - a.left(), b.right() - a.right()}) {
        for (int dy : {0, b.top() - a.top(), b.bottom() - a.bottom()}) {
            std::int64_t hits = 0;
            for (int y = a.top(); y <= a.bottom(); ++y)
                for (int x = a.left(); x <= a.right(); ++x) {
                    const int u = x + dx, v = y + dy;
                    hits += inked(x, y) && u >= 0 && v >= 0 && u < size_.width() &&
                            v < size_.height() && near.inked(u, v);
                }
            if (hits > bestHits) {
                bestHits = hits;
                best = QPoint(dx, dy);
            }
        }
    }
    return best;
}

PenMask PenMask::minus(const PenMask& other, int radius) const
{
    const PenMask near = other.dilated(radius);
    PenMask out(size_);
    for (int y = 0; y < size_.height(); ++y)
        for (int x = 0; x < size_.width(); ++x)
            if (inked(x, y) && !near.inked(x, y))
                out.add(x, y, at(x, y));
    return out;
}

PenMask alignedTo(const PenMask& reference, QRect referenceBox, QSize frame, QRect box)
{
    PenMask out(frame);
    if (referenceBox.isEmpty() || box.isEmpty())
        return out;
    // Pixel centres onto pixel centres, first and last ink columns and rows onto each other.
    const double sx =
        referenceBox.width() > 1 ? double(box.width() - 1) / (referenceBox.width() - 1) : 1.0;
    const double sy =
        referenceBox.height() > 1 ? double(box.height() - 1) / (referenceBox.height() - 1) : 1.0;
    for (int y = referenceBox.top(); y <= referenceBox.bottom(); ++y) {
        for (int x = referenceBox.left(); x <= referenceBox.right(); ++x) {
            const std::uint16_t pens = reference.at(x, y);
            if (!pens)
                continue;
            // A coarser reference pixel covers a block of ours: its line stays unbroken.
            const auto first = [](int start, int i, double scale) {
                return int(std::lround(start + i * scale));
            };
            const int u0 = first(box.left(), x - referenceBox.left(), sx);
            const int v0 = first(box.top(), y - referenceBox.top(), sy);
            const int u1 = std::max(u0, first(box.left(), x + 1 - referenceBox.left(), sx) - 1);
            const int v1 = std::max(v0, first(box.top(), y + 1 - referenceBox.top(), sy) - 1);
            for (int v = std::max(v0, 0); v <= std::min(v1, frame.height() - 1); ++v)
                for (int u = std::max(u0, 0); u <= std::min(u1, frame.width() - 1); ++u)
                    out.add(u, v, pens);
        }
    }
    return out;
}

InkAgreement compareInk(const PenMask& reference, const PenMask& tested, int tolerance)
{
    InkAgreement a;
    const QRect refBox = reference.inkBox();
    const QRect box = tested.inkBox();
    a.referenceInk = reference.inkCount();
    a.testedInk = tested.inkCount();
    if (refBox.isEmpty() || box.isEmpty())
        return a;
    a.aspectDifference = std::abs(1.0 - aspectOf(box) / aspectOf(refBox));

    const PenMask mapped = alignedTo(reference, refBox, tested.size(), box);
    const PenMask nearReference = mapped.dilated(tolerance);
    const PenMask nearTested = tested.dilated(tolerance);
    std::int64_t mappedInk = 0, recalled = 0, precise = 0, samePen = 0;
    for (int y = 0; y < tested.size().height(); ++y) {
        for (int x = 0; x < tested.size().width(); ++x) {
            if (mapped.inked(x, y)) {
                ++mappedInk;
                recalled += nearTested.inked(x, y);
            }
            const std::uint16_t pens = tested.at(x, y);
            if (pens && nearReference.inked(x, y)) {
                ++precise;
                samePen += (pens & nearReference.at(x, y) & ~PenMask::UnknownInk) != 0;
            }
        }
    }
    a.recall = mappedInk ? double(recalled) / mappedInk : 0.0;
    a.precision = a.testedInk ? double(precise) / a.testedInk : 0.0;
    a.penAgreement = precise ? double(samePen) / precise : 0.0;
    return a;
}

QImage overlay(const PenMask& reference, const PenMask& tested, bool inPlace)
{
    const PenMask mapped =
        inPlace ? reference
                : alignedTo(reference, reference.inkBox(), tested.size(), tested.inkBox());
    QImage picture(tested.size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 0; y < tested.size().height(); ++y) {
        for (int x = 0; x < tested.size().width(); ++x) {
            const bool ours = tested.inked(x, y), theirs = mapped.inked(x, y);
            if (ours || theirs)
                picture.setPixel(x, y, ours && theirs ? 0x000000 : ours ? 0x0000FF : 0xFF0000);
        }
    }
    return picture;
}

CellAgreement compareCells(const PenMask& reference, const PenMask& tested, int cell)
{
    const QSize size = tested.size();
    const int columns = (size.width() + cell - 1) / cell;
    const int rows = (size.height() + cell - 1) / cell;
    auto cellsOf = [&](const PenMask& m) {
        std::vector<char> cells(std::size_t(columns) * rows);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (m.inked(x, y))
                    cells[std::size_t(y / cell) * columns + x / cell] = 1;
        return cells;
    };
    const std::vector<char> ref = cellsOf(reference);
    const std::vector<char> got = cellsOf(tested);
    auto nearAny = [&](const std::vector<char>& cells, int cx, int cy) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int u = cx + dx, v = cy + dy;
                if (u >= 0 && v >= 0 && u < columns && v < rows &&
                    cells[std::size_t(v) * columns + u])
                    return true;
            }
        return false;
    };
    CellAgreement a;
    int recalled = 0, precise = 0;
    for (int cy = 0; cy < rows; ++cy) {
        for (int cx = 0; cx < columns; ++cx) {
            const std::size_t i = std::size_t(cy) * columns + cx;
            if (ref[i]) {
                ++a.referenceCells;
                recalled += nearAny(got, cx, cy);
            }
            if (got[i]) {
                ++a.testedCells;
                precise += nearAny(ref, cx, cy);
            }
        }
    }
    a.recall = a.referenceCells ? double(recalled) / a.referenceCells : 0.0;
    a.precision = a.testedCells ? double(precise) / a.testedCells : 0.0;
    return a;
}

} // namespace ductora::test

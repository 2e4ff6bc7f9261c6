#include "VectorComparison.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace ductora::test {
namespace {

QRectF boundsOf(const std::vector<PenSegment>& segments)
{
    if (segments.empty())
        return {};
    double x0 = segments[0].a.x(), x1 = x0, y0 = segments[0].a.y(), y1 = y0;
    for (const PenSegment& s : segments)
        for (const QPointF& p : {s.a, s.b}) {
            x0 = std::min(x0, p.x());
            x1 = std::max(x1, p.x());
            y0 = std::min(y0, p.y());
            y1 = std::max(y1, p.y());
        }
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

double distanceToSegment(QPointF p, const PenSegment& s)
{
    const QPointF d = s.b - s.a;
    const double length2 = QPointF::dotProduct(d, d);
    double t = length2 > 0 ? QPointF::dotProduct(p - s.a, d) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF q = s.a + t * d - p;
    return std::hypot(q.x(), q.y());
}

// The segments by the grid cells they pass through, so that the lines near a point are found
// among a few.
class SegmentGrid {
public:
    SegmentGrid(const std::vector<PenSegment>& segments, double cell)
        : segments_(segments), cell_(cell)
    {
        for (std::size_t i = 0; i < segments.size(); ++i) {
            const PenSegment& s = segments[i];
            const int cx0 = key(std::min(s.a.x(), s.b.x())), cx1 = key(std::max(s.a.x(), s.b.x()));
            const int cy0 = key(std::min(s.a.y(), s.b.y())), cy1 = key(std::max(s.a.y(), s.b.y()));
            // A long diagonal line touches only some cells of its box: test each one.
            for (int cx = cx0; cx <= cx1; ++cx)
                for (int cy = cy0; cy <= cy1; ++cy) {
                    const QPointF centre((cx + 0.5) * cell_, (cy + 0.5) * cell_);
                    if (distanceToSegment(centre, s) <= cell_)
                        cells_[pack(cx, cy)].push_back(i);
                }
        }
    }

    // Whether a segment lies within `radius` (at most one cell) of p; with pen > 0, one of
    // that pen.
    bool near(QPointF p, double radius, int pen = 0) const
    {
        const int cx = key(p.x()), cy = key(p.y());
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const auto found = cells_.find(pack(cx + dx, cy + dy));
                if (found == cells_.end())
                    continue;
                for (const std::size_t i : found->second) {
                    const PenSegment& s = segments_[i];
                    if ((pen == 0 || s.pen == pen) && distanceToSegment(p, s) <= radius)
                        return true;
                }
            }
        return false;
    }

private:
    int key(double v) const { return int(std::floor(v / cell_)); }
    static std::int64_t pack(int x, int y) { return (std::int64_t(x) << 32) ^ std::uint32_t(y); }

    const std::vector<PenSegment>& segments_;
    double cell_;
    std::unordered_map<std::int64_t, std::vector<std::size_t>> cells_;
};

// Points every `step` along each segment, both ends included, with the segment's pen.
std::vector<std::pair<QPointF, int>> samples(const std::vector<PenSegment>& segments, double step)
{
    std::vector<std::pair<QPointF, int>> out;
    for (const PenSegment& s : segments) {
        const double length = std::hypot(s.b.x() - s.a.x(), s.b.y() - s.a.y());
        const int n = std::max(1, int(std::ceil(length / step)));
        for (int k = 0; k <= n; ++k)
            out.emplace_back(s.a + (s.b - s.a) * (double(k) / n), s.pen);
    }
    return out;
}

} // namespace

std::vector<PenSegment> segmentsOfCommands(const QByteArray& jsonLines)
{
    std::vector<PenSegment> out;
    QPointF at;
    bool down = false;
    int pen = 1;
    for (const QByteArray& line : jsonLines.split('\n')) {
        const QJsonObject c = QJsonDocument::fromJson(line).object();
        const QString m = c.value("mnemonic").toString();
        const double x = c.value("arg1").toDouble(-1), y = c.value("arg2").toDouble(-1);
        if (m == "SP") {
            pen = int(std::lround(x));
            continue;
        }
        if (m != "PU" && m != "PD" && m != "PA")
            continue;
        if (m == "PU")
            down = false;
        else if (m == "PD")
            down = true;
        if (x < 0 || y < 0)
            continue;
        const QPointF to(x, y);
        if (down)
            out.push_back({at, to, pen});
        at = to;
    }
    return out;
}

std::vector<PenSegment> segmentsOfHp2xx(const QByteArray& hpgl)
{
    std::vector<PenSegment> out;
    QPointF at;
    int pen = 1;
    for (const QByteArray& raw : hpgl.split(';')) {
        const QByteArray command = raw.trimmed();
        if (command.size() < 2)
            continue;
        const QByteArray m = command.left(2).toUpper();
        const QList<QByteArray> numbers = command.mid(2).split(',');
        if (m == "SP") {
            pen = command.mid(2).toInt();
            continue;
        }
        if (m != "PU" && m != "PD")
            continue;
        for (int i = 0; i + 1 < numbers.size(); i += 2) {
            const QPointF to(numbers[i].toDouble(), numbers[i + 1].toDouble());
            if (m == "PD")
                out.push_back({at, to, pen});
            at = to;
        }
    }
    return out;
}

InkAgreement compareSegments(const std::vector<PenSegment>& reference,
                             const std::vector<PenSegment>& tested, double tolerance)
{
    InkAgreement a;
    const QRectF from = boundsOf(reference), to = boundsOf(tested);
    if (reference.empty() || tested.empty())
        return a;
    // A box of no width (a drawing of one vertical line) keeps its axis where it is.
    const auto scaleOf = [](double target, double source) {
        return source > 0 ? target / source : 1.0;
    };
    const double sx = scaleOf(to.width(), from.width()), sy = scaleOf(to.height(), from.height());
    const auto map = [&](QPointF p) {
        return QPointF(to.left() + (p.x() - from.left()) * sx,
                       to.top() + (p.y() - from.top()) * sy);
    };
    std::vector<PenSegment> mapped;
    mapped.reserve(reference.size());
    for (const PenSegment& s : reference)
        mapped.push_back({map(s.a), map(s.b), s.pen});

    const double radius = tolerance * std::max(to.width(), to.height());
    const SegmentGrid referenceGrid(mapped, radius);
    const SegmentGrid testedGrid(tested, radius);
    const auto referenceSamples = samples(mapped, radius / 2);
    const auto testedSamples = samples(tested, radius / 2);

    std::int64_t recalled = 0, precise = 0, samePen = 0;
    for (const auto& [p, pen] : referenceSamples)
        recalled += testedGrid.near(p, radius);
    for (const auto& [p, pen] : testedSamples) {
        if (!referenceGrid.near(p, radius))
            continue;
        ++precise;
        samePen += referenceGrid.near(p, radius, pen);
    }
    a.referenceInk = std::int64_t(referenceSamples.size());
    a.testedInk = std::int64_t(testedSamples.size());
    a.recall = double(recalled) / double(a.referenceInk);
    a.precision = double(precise) / double(a.testedInk);
    a.penAgreement = precise > 0 ? double(samePen) / double(precise) : 0.0;
    const double fromAspect = from.height() > 0 ? from.width() / from.height() : 0.0;
    const double toAspect = to.height() > 0 ? to.width() / to.height() : 0.0;
    a.aspectDifference = fromAspect > 0 ? std::abs(1.0 - toAspect / fromAspect) : 0.0;
    return a;
}

} // namespace ductora::test

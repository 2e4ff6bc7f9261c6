// Every file of the HP-GL corpus (real files written by plotting tools, see origins.tsv beside
// them) rendered by ductora-render --hpgl and held against hp2xx's picture of the same file.
//
// Each file is drawn in one frame by both renderers, then the shapes (the file without its
// labels and polygon fills) are compared pixel by pixel, the two ink boxes laid on each other:
// ink within 2 px, recall and precision at least 0.90, the boxes' aspect ratios within 3 %,
// and every matched pixel in the colour of the pen hp2xx has there. Labels and fills are drawn
// differently by every renderer (fonts, hatching), so for them the test checks where they are
// drawn, on a grid of 8 px cells.
//
// hp2xx is given each file as the plotter reads it, where a rewrite can do that (forHp2xx);
// where its pictures cannot be laid on ours to the pixel, the lines both draw are compared
// instead; where hp2xx breaks a rule no rewrite mends, the row is an expected failure naming
// the rule, and ours is measured against the rule on that file.

#include "HpglCopies.h"
#include "InkComparison.h"
#include "TempFolder.h"
#include "VectorComparison.h"
#include "common/DrawingDocument.h"
#include "common/Settings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

using namespace ductora;
using namespace ductora::test;

namespace {

constexpr int Tolerance = 2;
constexpr double MinRecall = 0.90;
constexpr double MinPrecision = 0.90;
constexpr double MaxAspectDifference = 0.03;
constexpr double MinPenAgreement = 0.98;
constexpr int Cell = 8;
constexpr double MinCellRecall = 0.90;
// Fewer pixels than this of text or fill in hp2xx's picture are not worth a check.
constexpr std::int64_t MinCheckedInk = 40;
// hp2xx draws at this many times the size of our picture, so that mapped onto ours its ink
// leaves no gaps.
constexpr double Oversampling = 2.0;
constexpr int Hp2xxDpi = 75;
constexpr int MaxHp2xxSide = 6000;

// Where hp2xx cannot be brought to draw what the plotter draws, the file stays an expected
// failure against hp2xx, with the rule hp2xx breaks, and ours is checked against that rule on
// the file instead. Each keeps its row in the table, and a file that starts to pass against
// hp2xx fails the test until it is taken off this list.
struct KnownFault {
    const char* file;
    const char* reason;
    // The rule, checked on ours; `detail` gets what was measured.
    bool (*followsRule)(const QByteArray& file, QString* detail);
};

bool labelFollowsSdHeight(const QByteArray& file, QString* detail);
bool labelsAndPensFollowTheFile(const QByteArray& file, QString* detail);
bool labelTakesDefaultSize(const QByteArray& file, QString* detail);
bool hatchLinesLieTheSpacingApart(const QByteArray& file, QString* detail);
bool patternCarriesOverPenUp(const QByteArray& file, QString* detail);

constexpr char SdHeight[] =
    "hp2xx ignores the font height SD sets and draws gnuplot's 12-point labels about three times "
    "too large, and draws every PC colour of pen 1 in pen 1; the rules (PCL 5 reference, 23-74): "
    "until SI or SR, labels take the size of the SD/AD font, the height of a proportional font "
    "in points at 1 pt = 1016/72 plotter units; and a pen plotter draws a colour PC gives with "
    "the pen of the nearest colour (CIE Lab)";

const KnownFault KnownFaults[] = {
    {"gnuplot-waves.pcl", SdHeight, labelsAndPensFollowTheFile},
    {"gnuplot-bars.pcl", SdHeight, labelsAndPensFollowTheFile},
    {"gnuplot-polar-color.pcl", SdHeight, labelsAndPensFollowTheFile},
    {"gnuplot-labels.pcl", SdHeight, labelsAndPensFollowTheFile},
    {"hp2xx-cp.hp",
     "hp2xx sizes default labels by its own page; the rule (7470A manual, 5-17): the default "
     "character size is SR 0.75,1.5, a width of 0.75 % and a height of 1.5 % of P2 - P1",
     labelTakesDefaultSize},
    {"hp2xx-lt.hp",
     "hp2xx starts the line pattern afresh after PU; the rule (PCL 5 reference, 22-23): the "
     "pattern is carried over from one line to the next, pen-up moves included, until LT is "
     "given again",
     patternCarriesOverPenUp},
    {"hp2xx-fwedges.plt",
     "hp2xx lays FT3 hatch lines spacing x cos(angle) apart; the rule (PCL 5 reference, 22-9): "
     "the spacing is the distance between the hatch lines",
     hatchLinesLieTheSpacingApart},
};

// Files whose shapes are compared as lines, where the comparison of pictures is what fails:
// both renderers agree on every line, but the pictures' ink boxes do not lie on each other to
// the pixel (hp2xx's thinned strokes end short of ours at the box's edge), or a pen's colour
// shows only where another pen's wider line does not cover it.
constexpr const char* ComparedAsLines[] = {
    "plotutils-pic.hpgl",
    "plotutils-pic.pcl",
    "hp2xx-subplots.plt",
};
// The tolerance of the line comparison, as a share of the drawing's larger side: the 2 px of
// the pictures' on a 792 px sheet.
constexpr double LineTolerance = double(Tolerance) / 792.0;

bool comparedAsLines(const QString& file)
{
    return std::any_of(std::begin(ComparedAsLines), std::end(ComparedAsLines),
                       [&](const char* f) { return file == QLatin1String(f); });
}

const KnownFault* knownFault(const QString& file)
{
    for (const KnownFault& k : KnownFaults)
        if (file == QLatin1String(k.file))
            return &k;
    return nullptr;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Run {
    bool ok = false;
    QByteArray out;
    QByteArray err;
};

Run run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// hp2xx's coordinate range of a picture, in plotter units: left, bottom, right, top.
struct Range {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

std::optional<Range> rangeFrom(const QByteArray& diagnostics)
{
    static const QRegularExpression re(
        QStringLiteral("Coordinate range: \\(([-0-9.e+]+), ([-0-9.e+]+)\\) \\.\\.\\. "
                       "\\(([-0-9.e+]+), ([-0-9.e+]+)\\)"));
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(diagnostics));
    if (!m.hasMatch())
        return std::nullopt;
    return Range{m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                 m.captured(4).toDouble()};
}

// hp2xx's picture of a file fitted into `size` pixels at 75 dpi, pen by pen. With `frame`, the
// picture keeps that coordinate range (the range of the whole file), so that pictures of parts
// of a file lie on each other.
struct Hp2xxPicture {
    PenMask pens;
    std::optional<Range> range;
    QSize size; // the size asked of hp2xx
};

std::optional<Hp2xxPicture> hp2xxPictureOnce(const QString& hp2xx, const QString& file, QSize size,
                                             const std::optional<Range>& frame, QString* error)
{
    const TempFolder folder;
    const auto mm = [](int px) { return QString::number(px * 25.4 / Hp2xxDpi, 'f', 2); };
    QStringList common = {"-m", "png",
                          "-d", QString::number(Hp2xxDpi),
                          "-w", mm(size.width()),
                          "-h", mm(size.height())};
    if (frame)
        common << "-x" << QString::number(frame->x0) << "-X" << QString::number(frame->x1) << "-y"
               << QString::number(frame->y0) << "-Y" << QString::number(frame->y1);
    const QString sevenPens = folder.file("pens17.png");
    const QString penEight = folder.file("pen8.png");
    const Run a = run(hp2xx, QStringList(common) << "-c"
                                                 << "12345670"
                                                 << "-f" << sevenPens << file);
    const Run b = run(hp2xx, QStringList(common) << "-c"
                                                 << "00000001"
                                                 << "-f" << penEight << file);
    const QImage pens17(sevenPens);
    const QImage pen8(penEight);
    if (!a.ok || !b.ok || pens17.isNull() || pen8.isNull()) {
        *error = QStringLiteral("hp2xx failed on %1: %2")
                     .arg(file, QString::fromLatin1(a.err.right(300)));
        return std::nullopt;
    }
    return Hp2xxPicture{PenMask::fromHp2xx(pens17, pen8), rangeFrom(a.err + a.out), size};
}

// hp2xx fits its coordinate range, which also holds pen-up travel and the page size a file
// names (PS), into the picture; the ink may fill only a small part of it. Drawn once more,
// larger, so that the ink itself is about `size`.
std::optional<Hp2xxPicture> hp2xxPicture(const QString& hp2xx, const QString& file, QSize size,
                                         QString* error)
{
    auto first = hp2xxPictureOnce(hp2xx, file, size, {}, error);
    if (!first)
        return first;
    const QRect box = first->pens.inkBox();
    if (box.isEmpty())
        return first;
    // At most MaxHp2xxSide pixels a side: hp2xx holds the whole picture in memory.
    const double grow =
        std::min({double(size.width()) / box.width(), double(size.height()) / box.height(),
                  double(MaxHp2xxSide) / std::max(size.width(), size.height())});
    if (grow < 1.2)
        return first;
    return hp2xxPictureOnce(hp2xx, file, (QSizeF(size) * grow).toSize(), {}, error);
}

// hp2xx draws its lines about 0.5 % of the picture's larger side wide, at any resolution; half
// of that, in pixels, thins them to their centre lines.
int hp2xxHalfLine(QSize picture)
{
    return std::max(1, int(std::ceil(0.003 * std::max(picture.width(), picture.height()))));
}

// Our sheet of a file, read as HP-GL, without the carriage and the holder over it. With
// `scale`, drawn at that scale instead of the fit.
// Ductora draws a file's lines as wide as its pens, hp2xx as hairlines that the comparison
// thins to centre lines; the copies ours draws for the comparison are drawn with the thinnest
// pen (PW0: one pixel), so that both pictures hold the lines' centres. The widths themselves
// are held by the run's own tests.
QByteArray withHairlinePen(const QByteArray& copy)
{
    QByteArray out = "PW0;" + copy;
    for (const char* reset : {"IN;", "DF;"})
        out.replace(reset, QByteArray(reset) + "PW0;");
    return out;
}

struct OurPicture {
    PenMask pens;
    double scale = 0;
};

std::optional<OurPicture> ourPicture(const QString& file, std::optional<double> scale,
                                     QString* error)
{
    const TempFolder folder;
    const QString png = folder.file("sheet.png");
    QStringList args = {"--hpgl", "--no-sprites", "--info", "-o", png};
    if (scale)
        args << "--scale" << QString::number(*scale, 'g', 9);
    const Run r = run(QStringLiteral(DUCTORA_RENDER), args << file);
    const QImage sheet(png);
    if (!r.ok || sheet.isNull()) {
        *error =
            QStringLiteral("ductora-render failed on %1: %2").arg(file, QString::fromUtf8(r.err));
        return std::nullopt;
    }
    const QJsonObject info = QJsonDocument::fromJson(r.out.trimmed().split('\n').last()).object();
    const Settings factory;
    return OurPicture{PenMask::fromSheet(sheet, factory.PaperColor, factory.PenColors),
                      info.value("scale").toDouble()};
}

QString boxText(QRect r)
{
    return QStringLiteral("%1x%2@%3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

QString pensText(std::uint16_t bits)
{
    QStringList pens;
    for (int p = 1; p <= PenCount; ++p)
        if (bits & (1u << (p - 1)))
            pens << QString::number(p);
    if (bits & PenMask::UnknownInk)
        pens << QStringLiteral("?");
    return pens.join(',');
}

struct TableRow {
    QString file;
    QString origin;
    InkAgreement shapes;
    QString pens;
    QString text;  // the label check, or "-"
    QString fills; // the fill check, or "-"
    QString verdict;
    QString by = QStringLiteral("pixels"); // how the shapes were compared
};

// Whether the comparer judged two drawings as it should: the same ink agrees to `sameShare`
// with boxes of one aspect, other ink falls below half, and pens agree only where they are the
// same. Empty when it did, otherwise what it got wrong.
QString misjudged(const InkAgreement& a, bool sameInk, bool samePens, double sameShare,
                  double maxAspect)
{
    if (sameInk && !(a.recall > sameShare && a.precision > sameShare))
        return QStringLiteral("the same ink does not agree");
    if (sameInk && !(a.aspectDifference < maxAspect))
        return QStringLiteral("the same ink has another aspect");
    if (!sameInk && !(a.recall < 0.5 || a.precision < 0.5))
        return QStringLiteral("other ink agrees");
    if (samePens && !(a.penAgreement > 0.99))
        return QStringLiteral("the same pens do not agree");
    if (!samePens && !(a.penAgreement < MinPenAgreement))
        return QStringLiteral("other pens agree");
    return QString();
}

QString cellText(const CellAgreement& c)
{
    return QStringLiteral("%1/%2").arg(c.recall, 0, 'f', 2).arg(c.precision, 0, 'f', 2);
}

// The lines ours draws of a made-up file, in plotter units.
std::vector<PenSegment> ourLines(const QByteArray& hpgl)
{
    const TempFolder folder;
    const Run r = run(QStringLiteral(DUCTORA_RENDER),
                      {"--hpgl", "--commands", folder.write("probe.hpgl", hpgl)});
    return r.ok ? segmentsOfCommands(r.out) : std::vector<PenSegment>();
}

QRectF boxOf(const std::vector<PenSegment>& lines)
{
    QRectF box;
    for (const PenSegment& l : lines)
        box = box.united(QRectF(l.a, l.b).normalized().adjusted(0, 0, 1e-9, 1e-9));
    return box;
}

// The file's set-up before its first label (IN, IP, SC, the fonts and sizes, DT...), without
// anything it draws, then a label "H" of its own: what the file's labels are sized by.
QByteArray labelProbe(const QByteArray& file)
{
    QByteArray setup = file;
    int firstLabel = -1;
    // The scan of the copies finds the first label where the file's own syntax puts it.
    for (int i = 0; i + 1 < file.size() && firstLabel < 0; ++i) {
        const QByteArray head = file.left(i + 2);
        if (holdsCommand(head, "LB"))
            firstLabel = i;
    }
    if (firstLabel >= 0)
        setup = file.left(firstLabel);
    setup = withoutCommands(setup, drawingCommands());
    return setup + "DT;SP1;PA1000,1000;LBH\x03;";
}

double labelHeight(const QByteArray& probe)
{
    return boxOf(ourLines(probe)).height();
}

bool labelFollowsSdHeight(const QByteArray& file, QString* detail)
{
    static const QRegularExpression sd(QStringLiteral("SD([^;]*)"));
    const QByteArray probe = labelProbe(file);
    const QRegularExpressionMatch m = sd.match(QString::fromLatin1(probe));
    if (!m.hasMatch()) {
        *detail = QStringLiteral("the file sets no SD");
        return false;
    }
    // SD's pairs: kind 4 is the height in points.
    const QStringList values = m.captured(1).split(',');
    double points = 0;
    for (int i = 0; i + 1 < values.size(); i += 2)
        if (values[i].trimmed() == QLatin1String("4"))
            points = values[i + 1].toDouble();
    QStringList doubled = values;
    for (int i = 0; i + 1 < doubled.size(); i += 2)
        if (doubled[i].trimmed() == QLatin1String("4"))
            doubled[i + 1] = QString::number(points * 2);
    QByteArray twice = probe;
    twice.replace(m.capturedStart(1), m.capturedLength(1), doubled.join(',').toLatin1());
    const double h = labelHeight(probe), h2 = labelHeight(twice);
    const double body = points * 1016.0 / 72.0;
    *detail = QStringLiteral("SD %1 pt: H %2 plotter units high (the font's body %3), at twice "
                             "the height %4")
                  .arg(points)
                  .arg(h, 0, 'f', 0)
                  .arg(body, 0, 'f', 0)
                  .arg(h2, 0, 'f', 0);
    // A capital is most of the body, never more; doubling the font doubles it.
    return h > 0.5 * body && h <= body * 1.02 && std::abs(h2 / h - 2.0) < 0.05;
}

// sRGB to CIE L*a*b* under D65, worked here from the standard's formulas rather than taken
// from the import, so that the check does not repeat what it checks.
std::array<double, 3> labOf(double r, double g, double b)
{
    const auto linear = [](double v) {
        v /= 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double R = linear(r), G = linear(g), B = linear(b);
    const double X = (0.4124 * R + 0.3576 * G + 0.1805 * B) / 0.95047;
    const double Y = 0.2126 * R + 0.7152 * G + 0.0722 * B;
    const double Z = (0.0193 * R + 0.1192 * G + 0.9505 * B) / 1.08883;
    const auto f = [](double t) {
        return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
    };
    return {116.0 * f(Y) - 16.0, 500.0 * (f(X) - f(Y)), 200.0 * (f(Y) - f(Z))};
}

// Every colour the file gives a pen with PC, drawn by ours on its own: the pen that draws it
// is the carousel's pen (factory colours) nearest in CIE Lab.
bool penColoursTakeTheNearestPen(const QByteArray& file, QString* detail)
{
    static const QRegularExpression pc(
        QStringLiteral("PC\\s*(\\d+),\\s*([0-9.]+),\\s*([0-9.]+),\\s*([0-9.]+)"));
    const Settings factory;
    QStringList seen;
    bool all = true;
    for (const QRegularExpressionMatch& m : pc.globalMatch(QString::fromLatin1(file))) {
        if (seen.contains(m.captured(0)))
            continue;
        seen << m.captured(0);
        const auto want =
            labOf(m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble());
        int nearest = 1;
        double best = 1e300;
        for (int p = 1; p <= PenCount; ++p) {
            const Color c = factory.PenColors[p];
            const auto lab = labOf(redOf(c), greenOf(c), blueOf(c));
            const double d = std::hypot(lab[0] - want[0], lab[1] - want[1], lab[2] - want[2]);
            if (d < best) {
                best = d;
                nearest = p;
            }
        }
        const std::vector<PenSegment> drawn = ourLines(QStringLiteral("IN;%1;SP%2;PU0,0;PD100,100;")
                                                           .arg(m.captured(0), m.captured(1))
                                                           .toLatin1());
        const int pen = drawn.empty() ? 0 : drawn.front().pen;
        all = all && pen == nearest;
        *detail += QStringLiteral("%1%2,%3,%4 -> pen %5 (nearest %6)")
                       .arg(seen.size() > 1 ? QStringLiteral("; ") : QString(), m.captured(2),
                            m.captured(3), m.captured(4))
                       .arg(pen)
                       .arg(nearest);
    }
    return all;
}

// gnuplot's PCL5: labels sized by SD, lines in the colours PC gives pen 1.
bool labelsAndPensFollowTheFile(const QByteArray& file, QString* detail)
{
    QString labels, pens;
    const bool sized = labelFollowsSdHeight(file, &labels);
    const bool coloured = penColoursTakeTheNearestPen(file, &pens);
    *detail = labels + QStringLiteral("; PC ") + (pens.isEmpty() ? QStringLiteral("none") : pens);
    return sized && coloured;
}

bool labelTakesDefaultSize(const QByteArray& file, QString* detail)
{
    static const QRegularExpression ip(
        QStringLiteral("IP\\s*(-?[0-9.]+),(-?[0-9.]+),(-?[0-9.]+),(-?[0-9.]+)"));
    const QRegularExpressionMatch m = ip.match(QString::fromLatin1(file));
    const double p1y = m.hasMatch() ? m.captured(2).toDouble() : 596;
    const double p2y = m.hasMatch() ? m.captured(4).toDouble() : 7796;
    const double wanted = 0.015 * (p2y - p1y);
    const double h = labelHeight(labelProbe(file));
    *detail = QStringLiteral("H %1 plotter units high, 1.5 % of P2 - P1 is %2")
                  .arg(h, 0, 'f', 1)
                  .arg(wanted, 0, 'f', 1);
    return std::abs(h - wanted) <= 0.03 * wanted;
}

// The first fill of the file alone, its hatch lines measured across.
bool hatchLinesLieTheSpacingApart(const QByteArray& file, QString* detail)
{
    static const QRegularExpression ft3(QStringLiteral("FT3,([0-9.]+),([0-9.]+);\\s*(RA[^;]*;)"));
    const QRegularExpressionMatch m = ft3.match(QString::fromLatin1(file));
    if (!m.hasMatch()) {
        *detail = QStringLiteral("no FT3 fill of a rectangle");
        return false;
    }
    const double spacing = m.captured(1).toDouble();
    const double angle = qDegreesToRadians(m.captured(2).toDouble());
    const std::vector<PenSegment> lines = ourLines("IN;SP1;" + m.captured(0).toLatin1());
    // Each hatch line's distance from the origin across the hatching; the outline's four
    // sides run at other angles and are left out.
    std::vector<double> across;
    for (const PenSegment& l : lines) {
        const QPointF d = l.b - l.a;
        const double length = std::hypot(d.x(), d.y());
        if (length < 1 || std::abs(std::abs(std::cos(std::atan2(d.y(), d.x()) - angle)) - 1) > 1e-3)
            continue;
        across.push_back(-l.a.x() * std::sin(angle) + l.a.y() * std::cos(angle));
    }
    std::sort(across.begin(), across.end());
    across.erase(std::unique(across.begin(), across.end(),
                             [](double a, double b) { return std::abs(a - b) < 1; }),
                 across.end());
    if (across.size() < 3) {
        *detail = QStringLiteral("%1 hatch lines").arg(across.size());
        return false;
    }
    double smallest = 1e300, largest = 0;
    for (std::size_t i = 1; i < across.size(); ++i) {
        smallest = std::min(smallest, across[i] - across[i - 1]);
        largest = std::max(largest, across[i] - across[i - 1]);
    }
    *detail = QStringLiteral("%1 hatch lines at %2 degrees, %3 to %4 plotter units apart, FT3 "
                             "asks %5")
                  .arg(across.size())
                  .arg(m.captured(2))
                  .arg(smallest, 0, 'f', 1)
                  .arg(largest, 0, 'f', 1)
                  .arg(spacing);
    return smallest > spacing - 1.5 && largest < spacing + 1.5;
}

// The last line of the file, after its PU, drawn by ours as the file has it and on its own
// with the pattern fresh: carried over, the pattern starts that line at another point of
// itself, and the line's inked length differs (the line runs in a direction no other line of
// the file has, so its dashes are told apart by direction).
bool patternCarriesOverPenUp(const QByteArray& file, QString* detail)
{
    static const QRegularExpression last(
        QStringLiteral("PU([0-9.]+),([0-9.]+);PD([0-9.]+),([0-9.]+);"));
    static const QRegularExpression setup(QStringLiteral("^(.*?LT[^;]*;)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const QString text = QString::fromLatin1(file);
    const QRegularExpressionMatch line = last.match(text);
    const QRegularExpressionMatch head = setup.match(text);
    if (!line.hasMatch() || !head.hasMatch()) {
        *detail = QStringLiteral("no PU and PD of one line after LT");
        return false;
    }
    const QPointF direction(line.captured(3).toDouble() - line.captured(1).toDouble(),
                            line.captured(4).toDouble() - line.captured(2).toDouble());
    const auto inkedAlong = [&](const std::vector<PenSegment>& lines) {
        double inked = 0;
        for (const PenSegment& l : lines) {
            const QPointF d = l.b - l.a;
            const double cross = d.x() * direction.y() - d.y() * direction.x();
            const double length = std::hypot(d.x(), d.y());
            if (length > 0 &&
                std::abs(cross) < 1e-3 * length * std::hypot(direction.x(), direction.y()))
                inked += length;
        }
        return inked;
    };
    const double inFile = inkedAlong(ourLines(file.left(line.capturedEnd())));
    const double alone =
        inkedAlong(ourLines(head.captured(1).toLatin1() + line.captured(0).toLatin1()));
    *detail = QStringLiteral("the line after PU inked over %1 plotter units in the file, over %2 "
                             "with the pattern started afresh")
                  .arg(inFile, 0, 'f', 1)
                  .arg(alone, 0, 'f', 1);
    return inFile > 0 && alone > 0 && std::abs(inFile - alone) > 1.0;
}

} // namespace

class HpglCorpusTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void copies_data();
    void copies();
    void pages_data();
    void pages();
    void hp2xxCopies_data();
    void hp2xxCopies();
    void comparerJudgesPictures_data();
    void comparerJudgesPictures();
    void comparerJudgesLines_data() { comparerJudgesPictures_data(); }
    void comparerJudgesLines();
    void corpus_data();
    void corpus();
    void cleanupTestCase();

private:
    void measure(const QString& file, const QByteArray& bytes, TableRow& row, QStringList& faults);
    std::optional<InkAgreement> lineAgreement(const QString& ours, const QString& theirs,
                                              QString* error);
    QString hp2xx_;
    QList<TableRow> table_;
};

void HpglCorpusTest::initTestCase()
{
    hp2xx_ = QStandardPaths::findExecutable(QStringLiteral("hp2xx"));
    QVERIFY2(!hp2xx_.isEmpty(), "hp2xx is missing: bash tools/install-deps.sh --test installs it");
}

void HpglCorpusTest::copies_data()
{
    QTest::addColumn<QByteArray>("hpgl");
    QTest::addColumn<QByteArray>("withoutLabelsAndFills");
    QTest::addColumn<bool>("hasLabel");

    QTest::newRow("label to ETX, with ; and letters inside")
        << QByteArray("IN;PA1,2;LBA;B PD\x03PD3,4;") << QByteArray("IN;PA1,2;PD3,4;") << true;
    QTest::newRow("terminator chosen by DT")
        << QByteArray("DT*,1;LBsize; PD*SP2;") << QByteArray("DT*,1;SP2;") << true;
    QTest::newRow("DT; restores ETX")
        << QByteArray("DT*;DT;LBa*b\x03PU;") << QByteArray("DT*;DT;PU;") << true;
    QTest::newRow("lower case, no semicolons")
        << QByteArray("sp1pa0,0lbHi\x03pd5,5fpep") << QByteArray("sp1pa0,0pd5,5ep") << true;
    QTest::newRow("FP with its fill rule, line breaks")
        << QByteArray("PM0;PD1,1;PM2;\nFP0;\nEP;") << QByteArray("PM0;PD1,1;PM2;\n\nEP;") << false;
    QTest::newRow("encoded polyline holding LB and FP bytes")
        << QByteArray("PE<=LBFP?;SP1;") << QByteArray("PE<=LBFP?;SP1;") << false;
    QTest::newRow("escapes stay, even with letters")
        << QByteArray("\x1b%-12345X\x1b&l1O\x1b.I81;;17:\x1b.YIN;LBx\x03")
        << QByteArray("\x1b%-12345X\x1b&l1O\x1b.I81;;17:\x1b.YIN;") << true;
    QTest::newRow("symbol mode character is not a mnemonic")
        << QByteArray("SMF;PD1,1;SM;") << QByteArray("SMF;PD1,1;SM;") << false;
}

void HpglCorpusTest::copies()
{
    QFETCH(QByteArray, hpgl);
    QFETCH(QByteArray, withoutLabelsAndFills);
    QFETCH(bool, hasLabel);
    QCOMPARE(withoutCommands(hpgl, {"LB", "FP"}), withoutLabelsAndFills);
    QCOMPARE(holdsCommand(hpgl, "LB"), hasLabel);
}

void HpglCorpusTest::hp2xxCopies_data()
{
    QTest::addColumn<QByteArray>("hpgl");
    QTest::addColumn<QByteArray>("forHp2xx");

    QTest::newRow("SC without IP: the default P1 and P2 after IN")
        << QByteArray("IN;SP1;SC0,100,0,100;PD5,5;")
        << QByteArray("IN;IP250,596,10250,7796;SP1;SC0,100,0,100;PD5,5;");
    QTest::newRow("SC without IN or IP: at the start")
        << QByteArray("SP1;SC0,10,0,10;") << QByteArray("IP250,596,10250,7796;SP1;SC0,10,0,10;");
    QTest::newRow("IP before SC: as it is") << QByteArray("IN;IP0,0,4000,4000;SC0,10,0,10;")
                                            << QByteArray("IN;IP0,0,4000,4000;SC0,10,0,10;");
    QTest::newRow("IP only after SC: the default first")
        << QByteArray("IN;SC0,1,0,1;IP0,0,10,10;")
        << QByteArray("IN;IP250,596,10250,7796;SC0,1,0,1;IP0,0,10,10;");
    QTest::newRow("each IN of a file of pages")
        << QByteArray("IN;SC0,1,0,1;PG;IN;SC0,2,0,2;PG;IN;IP0,0,9,9;SC0,3,0,3;")
        << QByteArray("IN;IP250,596,10250,7796;SC0,1,0,1;PG;IN;IP250,596,10250,7796;SC0,2,0,2;"
                      "PG;IN;IP0,0,9,9;SC0,3,0,3;");
    QTest::newRow("numbers with exponents written out")
        << QByteArray("DI4.48966e-09,100;PA1.5E3,-2e-2;PA-7e+1,3e0;")
        << QByteArray("DI0.00000000448966,100;PA1500,-0.02;PA-70,3;");
    QTest::newRow("label text left alone")
        << QByteArray("LB1e5 SC\x03PA1e1,0;") << QByteArray("LB1e5 SC\x03PA10,0;");
    QTest::newRow("a circle of radius 0: radius 1")
        << QByteArray("PA5,5;PM0;CI 0;PM2;FP;EP;CI0,5;CI 10;")
        << QByteArray("PA5,5;PM0;CI 1;PM2;FP;EP;CI 1,5;CI 10;");
    // The pen's walk: a pen lowered where it stands draws a dot, which hp2xx draws for a PD
    // without a pair; EP edges no line to a corner reached with the pen up.
    QTest::newRow("PD onto the pen's place: PD;")
        << QByteArray("IN;SP1;PA2000,6000,LO14;\r\nPD2000,6000;PU;PU7,7;PD7,7,7,7;")
        << QByteArray("IN;SP1;PA2000,6000,LO14;\r\nPD;PU;PU7,7;PD;");
    QTest::newRow("relative, and after SC, in its units")
        << QByteArray("IN;PA10,10;PR;PD0,0;PU;SC0,10,0,10;PA5,5;PD5,5;")
        << QByteArray("IN;IP250,596,10250,7796;PA10,10;PR;PD;PU;SC0,10,0,10;PA5,5;PD;");
    QTest::newRow("corners reached with the pen up in polygon mode: with PU")
        << QByteArray("PU;PA5,5;PM0;PA7,5;CI2;PR1,1;PD2,2;PA3,3;PM2;EP;PU;PM0;pa1,1;PM2;")
        << QByteArray("PU;PA5,5;PM0;PA;PU7,5;CI2;PR;PU1,1;PD2,2;PA3,3;PM2;EP;PU;PM0;PA;PU1,1;PM2;");
    QTest::newRow("lines that move, or a pen already down: as they are")
        << QByteArray("PA1,1;PD2,2;PU;PD2,2,3,3;PU3,3;PD;PD3,3;PA3,3;")
        << QByteArray("PA1,1;PD2,2;PU;PD2,2,3,3;PU3,3;PD;PD3,3;PA3,3;");
    QTest::newRow("the place unknown after a label, an arc, IN, or in polygon mode")
        << QByteArray("PA1,1;LBx\x03PD1,1;PU;PA1,1;AA0,0,90;PU;PD1,1;IN;PD1,1;PU;PA1,1;"
                      "PM0;PU1,1;PD1,1;PM2;")
        << QByteArray("PA1,1;LBx\x03PD1,1;PU;PA1,1;AA0,0,90;PU;PD1,1;IN;PD1,1;PU;PA1,1;"
                      "PM0;PU1,1;PD1,1;PM2;");
}

void HpglCorpusTest::pages_data()
{
    QTest::addColumn<QByteArray>("hpgl");
    QTest::addColumn<QList<QByteArray>>("pages");

    QTest::newRow("no PG") << QByteArray("IN;PD1,1;") << QList<QByteArray>{"IN;PD1,1;"};
    QTest::newRow("nothing drawn after the last PG")
        << QByteArray("IN;PD1,1;PG;PU;SP0;") << QList<QByteArray>{"IN;PD1,1;PG;PU;SP0;"};
    QTest::newRow("two pages, the first one's set-up kept")
        << QByteArray("IN;SC0,9,0,9;SP1;PD1,1;PG;SP2;PD2,2;PG;")
        << QList<QByteArray>{"IN;SC0,9,0,9;SP1;PD1,1;PG;", "IN;SC0,9,0,9;SP1;SP2;PD2,2;PG;"};
    QTest::newRow("labels are drawing")
        << QByteArray("IN;LBa\x03PG;LBb\x03") << QList<QByteArray>{"IN;LBa\x03PG;", "IN;LBb\x03"};
}

void HpglCorpusTest::pages()
{
    QFETCH(QByteArray, hpgl);
    QFETCH(QList<QByteArray>, pages);
    QCOMPARE(pagesOf(hpgl), pages);
}

void HpglCorpusTest::hp2xxCopies()
{
    QFETCH(QByteArray, hpgl);
    QFETCH(QByteArray, forHp2xx);
    QCOMPARE(ductora::test::forHp2xx(hpgl), forHp2xx);
}

// The comparison itself, checked on hp2xx's pictures only: the same file at two sizes agrees,
// two different files do not, and a file whose pens were renumbered draws the right lines in
// the wrong pens.
void HpglCorpusTest::comparerJudgesPictures_data()
{
    QTest::addColumn<QString>("referenceFile");
    QTest::addColumn<QByteArray>("testedBytes"); // empty: the reference file itself
    QTest::addColumn<bool>("sameInk");
    QTest::addColumn<bool>("samePens");

    const QString corpus = QStringLiteral(DUCTORA_HPGL_CORPUS);
    const QByteArray colors = readAll(corpus + "/hp2xx-colors.hp");
    QByteArray renumbered = colors;
    renumbered.replace("SP1;", "SP9;").replace("SP2;", "SP1;").replace("SP9;", "SP2;");

    QTest::newRow("same file, other size")
        << corpus + "/hp2xx-colors.hp" << QByteArray() << true << true;
    QTest::newRow("same plot, other size")
        << corpus + "/plotutils-graph-serif.hpgl" << QByteArray() << true << true;
    QTest::newRow("another drawing")
        << corpus + "/hp2xx-colors.hp" << readAll(corpus + "/hp2xx-arcs.hp") << false << false;
    QTest::newRow("pens 1 and 2 swapped")
        << corpus + "/hp2xx-colors.hp" << renumbered << true << false;
}

void HpglCorpusTest::comparerJudgesPictures()
{
    QFETCH(QString, referenceFile);
    QFETCH(QByteArray, testedBytes);
    QFETCH(bool, sameInk);
    QFETCH(bool, samePens);

    const TempFolder folder;
    const QString tested =
        testedBytes.isEmpty() ? referenceFile : folder.write("tested.hpgl", testedBytes);
    QString error;
    const auto reference = hp2xxPicture(hp2xx_, referenceFile, QSize(600, 420), &error);
    QVERIFY2(reference, qPrintable(error));
    const auto other = hp2xxPicture(hp2xx_, tested, QSize(380, 270), &error);
    QVERIFY2(other, qPrintable(error));

    const InkAgreement a = compareInk(reference->pens.thinned(hp2xxHalfLine(reference->size)),
                                      other->pens.thinned(hp2xxHalfLine(other->size)), Tolerance);
    const QString figures =
        QStringLiteral("recall %1 precision %2 pens %3 aspect %4, boxes %5 %6")
            .arg(a.recall)
            .arg(a.precision)
            .arg(a.penAgreement)
            .arg(a.aspectDifference)
            .arg(boxText(reference->pens.inkBox()), boxText(other->pens.inkBox()));
    const QString why = misjudged(a, sameInk, samePens, 0.95, MaxAspectDifference);
    QVERIFY2(why.isEmpty(), qPrintable(why + ": " + figures));
}

// The same judgements of the lines hp2xx draws (-m hpgl), held against each other.
void HpglCorpusTest::comparerJudgesLines()
{
    QFETCH(QString, referenceFile);
    QFETCH(QByteArray, testedBytes);
    QFETCH(bool, sameInk);
    QFETCH(bool, samePens);

    const TempFolder folder;
    const QString tested =
        testedBytes.isEmpty() ? referenceFile : folder.write("tested.hpgl", testedBytes);
    const auto linesOf = [&](const QString& file) {
        const QString out = folder.file("lines.hpgl");
        const Run r = run(hp2xx_, {"-m", "hpgl", "-f", out, file});
        return r.ok ? segmentsOfHp2xx(readAll(out)) : std::vector<PenSegment>();
    };
    const std::vector<PenSegment> reference = linesOf(referenceFile);
    const std::vector<PenSegment> other = linesOf(tested);
    QVERIFY(!reference.empty() && !other.empty());
    const InkAgreement a = compareSegments(reference, other, LineTolerance);
    const QString figures = QStringLiteral("recall %1 precision %2 pens %3 aspect %4")
                                .arg(a.recall)
                                .arg(a.precision)
                                .arg(a.penAgreement)
                                .arg(a.aspectDifference);
    const QString why = misjudged(a, sameInk, samePens, 0.99, 0.001);
    QVERIFY2(why.isEmpty(), qPrintable(why + ": " + figures));
}

void HpglCorpusTest::corpus_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("origin");
    QTest::addColumn<int>("page"); // 0: the whole file, which has one page

    const QString corpus = QStringLiteral(DUCTORA_HPGL_CORPUS);
    const QList<QByteArray> lines = readAll(corpus + "/origins.tsv").split('\n');
    QVERIFY2(lines.size() > 30, "the corpus is missing: bash tools/make-hpgl-corpus.sh");
    for (const QByteArray& line : lines.mid(1)) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() < 4)
            continue;
        const QString file = QString::fromUtf8(fields[0]);
        const QString origin = QString::fromUtf8(fields[1] + " " + fields[2]);
        const QString path = corpus + "/" + file;
        // A file of several pages is compared page by page, each on a sheet of its own.
        const qsizetype pages = pagesOf(readAll(path)).size();
        if (pages == 1)
            QTest::newRow(qPrintable(file)) << path << origin << 0;
        for (int page = 1; pages > 1 && page <= pages; ++page)
            QTest::newRow(qPrintable(QStringLiteral("%1 page %2").arg(file).arg(page)))
                << path << origin << page;
    }
}

void HpglCorpusTest::corpus()
{
    QFETCH(QString, path);
    QFETCH(QString, origin);
    QFETCH(int, page);

    const QString file = QFileInfo(path).fileName();
    const QString name = page == 0 ? file : QStringLiteral("%1 p%2").arg(file).arg(page);
    TableRow row{
        name, origin, {}, QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"), QString()};
    QStringList faults;
    const QByteArray whole = readAll(path);
    measure(file, page == 0 ? whole : pagesOf(whole).at(page - 1), row, faults);
    row.verdict = faults.isEmpty() ? QStringLiteral("pass") : faults.join("; ");
    table_ << row;

    const KnownFault* known = knownFault(file);
    if (known)
        QEXPECT_FAIL("", known->reason, Continue);
    QVERIFY2(faults.isEmpty(), qPrintable(row.verdict));
    if (!known)
        return;
    // Where hp2xx is not the reference, the rule is.
    QString detail;
    const bool follows = known->followsRule(readAll(path), &detail);
    table_.last().verdict +=
        QStringLiteral(" | rule: %1 (%2)")
            .arg(follows ? QStringLiteral("holds") : QStringLiteral("broken"), detail);
    QVERIFY2(follows, qPrintable(detail));
}

// The lines both draw of a copy, held against each other without a raster: ours as
// ductora-render --commands lists them, hp2xx's as its HP-GL output (-m hpgl) has them.
std::optional<InkAgreement> HpglCorpusTest::lineAgreement(const QString& ours,
                                                          const QString& theirs, QString* error)
{
    const TempFolder folder;
    const QString hpOut = folder.file("lines.hpgl");
    const Run a = run(QStringLiteral(DUCTORA_RENDER), {"--hpgl", "--commands", ours});
    const Run b = run(hp2xx_, {"-m", "hpgl", "-f", hpOut, theirs});
    if (!a.ok || !b.ok) {
        *error = QStringLiteral("the lines of %1 could not be drawn: %2")
                     .arg(ours, QString::fromLatin1((a.err + b.err).right(300)));
        return std::nullopt;
    }
    return compareSegments(segmentsOfHp2xx(readAll(hpOut)), segmentsOfCommands(a.out),
                           LineTolerance);
}

// Draws the file and its copies with both renderers and fills the row; every way it falls
// short goes to `faults`.
void HpglCorpusTest::measure(const QString& file, const QByteArray& bytes, TableRow& row,
                             QStringList& faults)
{
    if (bytes.isEmpty()) {
        faults << QStringLiteral("the file cannot be read");
        return;
    }
    // Labels drawn at once (LB) and labels kept for later (BL, printed by PB).
    const bool hasLabels = holdsCommand(bytes, "LB") || holdsCommand(bytes, "BL");
    const bool hasFills = holdsCommand(bytes, "FP");

    // The machine draws every line one pixel wide whatever the pen's width; hp2xx draws the
    // width. The width is taken out of every copy, so that lines are compared by where they
    // run. (A width changes only the spacing of solid fills here, and fills are compared by
    // where they lie.)
    const TempFolder folder;
    // Each copy twice: as the file has it for ours, and as hp2xx must be given it to draw what
    // the plotter draws.
    struct Copy {
        QString ours, theirs;
    };
    const auto copyOf = [&](const QString& name, const QList<QByteArray>& left) {
        const QByteArray copy = withoutCommands(bytes, left);
        return Copy{folder.write(name + "-" + file, withHairlinePen(copy)),
                    folder.write(name + "-hp2xx-" + file, forHp2xx(copy))};
    };
    const Copy wholeFile = copyOf("whole", {"PW"});
    const Copy shapesFile = copyOf("shapes", {"LB", "BL", "PB", "FP", "PW"});
    const Copy labelledFile = copyOf("labelled", {"FP", "PW"});

    // The whole file fixes the frame: our fit and hp2xx's coordinate range.
    QString error;
    const auto ourWhole = ourPicture(wholeFile.ours, std::nullopt, &error);
    if (!ourWhole) {
        faults << error;
        return;
    }
    const QRect ourBox = ourWhole->pens.inkBox();
    if (ourBox.isEmpty()) {
        faults << QStringLiteral("ductora-render drew nothing");
        return;
    }
    const QSize hpSize(qRound(ourBox.width() * Oversampling),
                       qRound(ourBox.height() * Oversampling));
    const auto hpWhole = hp2xxPicture(hp2xx_, wholeFile.theirs, hpSize, &error);
    if (!hpWhole || !hpWhole->range) {
        faults << (hpWhole ? QStringLiteral("hp2xx reported no coordinate range") : error);
        return;
    }
    const QRect hpBox = hpWhole->pens.inkBox();
    // For a person chasing a difference: DUCTORA_CORPUS_PICTURES=folder keeps each overlay.
    const QString pictures = qEnvironmentVariable("DUCTORA_CORPUS_PICTURES");

    // A copy drawn by both in the whole file's frame. A copy in which hp2xx draws nothing
    // (a file of labels only) is nothing for us too: the import then says so.
    struct Pair {
        PenMask ours, theirs;
    };
    const auto drawBoth = [&](const Copy& copy) -> std::optional<Pair> {
        QString e;
        const auto theirs =
            hp2xxPictureOnce(hp2xx_, copy.theirs, hpWhole->size, hpWhole->range, &e);
        if (!theirs) {
            faults << e;
            return std::nullopt;
        }
        auto ours = ourPicture(copy.ours, ourWhole->scale, &e);
        if (!ours && theirs->pens.inkCount() == 0)
            return Pair{PenMask(ourWhole->pens.size()), theirs->pens};
        if (!ours) {
            faults << e;
            return std::nullopt;
        }
        return Pair{ours->pens, theirs->pens};
    };

    const std::optional<Pair> shapes = drawBoth(shapesFile);
    if (!shapes)
        return;
    if (shapes->theirs.inkCount() > 0) {
        const PenMask theirLines = shapes->theirs.thinned(hp2xxHalfLine(hpWhole->size));
        const PenMask& ourLines = shapes->ours;
        row.shapes = compareInk(theirLines, ourLines, Tolerance);
        if (comparedAsLines(file)) {
            const std::optional<InkAgreement> lines =
                lineAgreement(shapesFile.ours, shapesFile.theirs, &error);
            if (!lines) {
                faults << error;
                return;
            }
            row.shapes = *lines;
            row.by = QStringLiteral("lines");
        }
        row.pens = QStringLiteral("%1 (hp2xx %2) %3")
                       .arg(pensText(shapes->ours.pensSeen()), pensText(shapes->theirs.pensSeen()))
                       .arg(row.shapes.penAgreement, 0, 'f', 3);
        if (!pictures.isEmpty())
            overlay(theirLines, ourLines).save(pictures + "/" + file + ".png");

        const InkAgreement& s = row.shapes;
        if (s.recall < MinRecall)
            faults << QStringLiteral("recall %1").arg(s.recall, 0, 'f', 3);
        if (s.precision < MinPrecision)
            faults << QStringLiteral("precision %1").arg(s.precision, 0, 'f', 3);
        if (s.aspectDifference > MaxAspectDifference)
            faults << QStringLiteral("aspect off by %1 %").arg(s.aspectDifference * 100, 0, 'f', 1);
        if (s.penAgreement < MinPenAgreement)
            faults << QStringLiteral("pens agree on %1").arg(s.penAgreement, 0, 'f', 3);
    } else {
        row.shapes.recall = row.shapes.precision = std::nan("");
        row.pens = QStringLiteral("(labels only)");
    }

    // Text and fills: what the labels (fills) add to the picture, in the whole file's frame,
    // mapped onto ours by the two whole pictures' ink boxes.
    const auto addedCheck = [&](const Pair& less, const Copy& with, const char* what,
                                QString& cell) {
        std::optional<Pair> more = drawBoth(with);
        if (!more)
            return more;
        // What lies within Tolerance of our pixels of the lines already drawn belongs to them,
        // in both pictures: hp2xx's is drawn larger, so its band is as many more of its pixels.
        // (With 2 of its pixels, half the band, the interiors of small pads, 6 to 12 of our
        // pixels across, outline and centre dot taken away, kept a ring in hp2xx's picture
        // and nothing in ours.)
        const int hpTolerance = qRound(Tolerance * double(hpBox.width()) / ourBox.width());
        const PenMask hpAdded = more->theirs.minus(less.theirs, hpTolerance);
        if (hpAdded.inkCount() < MinCheckedInk)
            return more; // hp2xx draws none of it (fig2dev's fills): nothing to check ours by
        // The import places a drawing by all it draws, so ours without the labels (fills) may
        // stand elsewhere on the sheet; hp2xx keeps the whole file's range.
        const PenMask ourLess = less.ours.shifted(less.ours.bestShiftOnto(more->ours));
        const PenMask ourAdded = more->ours.minus(ourLess, Tolerance);
        const PenMask hpMapped = alignedTo(hpAdded, hpBox, ourAdded.size(), ourBox);
        const CellAgreement c = compareCells(hpMapped, ourAdded, Cell);
        if (!pictures.isEmpty())
            overlay(hpMapped, ourAdded, true)
                .save(QStringLiteral("%1/%2.%3.png").arg(pictures, file, what));
        cell = cellText(c);
        if (c.recall < MinCellRecall)
            faults << QStringLiteral("%1 drawn where hp2xx draws it: %2 of its cells")
                          .arg(what)
                          .arg(c.recall, 0, 'f', 2);
        return more;
    };
    std::optional<Pair> labelled = shapes;
    if (hasLabels)
        labelled = addedCheck(*shapes, labelledFile, "text", row.text);
    if (hasFills && labelled)
        addedCheck(*labelled, wholeFile, "fills", row.fills);
}

void HpglCorpusTest::cleanupTestCase()
{
    if (table_.isEmpty())
        return;
    std::printf("\n%-30s %-26s %-6s %7s %9s %-28s %-11s %-11s %s\n", "file", "origin", "by",
                "recall", "precision", "pens (ours, hp2xx, agree)", "text r/p", "fills r/p",
                "verdict");
    for (const TableRow& r : table_)
        std::printf("%-30s %-26s %-6s %7.3f %9.3f %-28s %-11s %-11s %s\n", qPrintable(r.file),
                    qPrintable(r.origin), qPrintable(r.by), r.shapes.recall, r.shapes.precision,
                    qPrintable(r.pens), qPrintable(r.text), qPrintable(r.fills),
                    qPrintable(r.verdict));
    std::fflush(stdout);
}

QTEST_GUILESS_MAIN(HpglCorpusTest)
#include "tst_hpglcorpus.moc"

// Every file of the HP-GL corpus (real files written by plotting tools, see origins.tsv beside
// them) rendered by ductora-render --hpgl and held against hp2xx's picture of the same file.
//
// Each file is drawn in one frame by both renderers, then the shapes (the file without its
// labels and polygon fills) are compared pixel by pixel, the two ink boxes laid on each other:
// ink within 2 px, recall and precision at least 0.90, the boxes' aspect ratios within 3 %,
// and every matched pixel in the colour of the pen hp2xx has there. Labels and fills are drawn
// differently by every renderer (fonts, hatching), so for them the test checks where they are
// drawn, on a grid of 8 px cells.

#include "HpglCopies.h"
#include "InkComparison.h"
#include "TempFolder.h"
#include "common/DrawingDocument.h"
#include "common/Settings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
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

// Files that do not yet reach the figures, with the reason; each keeps its row in the table,
// and a file that starts to pass fails the test until it is taken off this list.
struct KnownFault {
    const char* file;
    const char* reason;
};

// SC without IP: hp2xx scales onto its own default page, a portrait sheet (its coordinate range
// 33472 x 47038), while the plotters these files were written for have a landscape page. The
// shapes agree (recall and precision 1.000); only the aspect differs.
constexpr char PortraitPage[] =
    "hp2xx puts SC without IP on a portrait default page: its picture is stretched";
// hp2xx draws gnuplot's 12-point labels (SD ...,4,12.0) about three times too large.
// (Both reasons are hp2xx's: these rows wait for a better reference, not for the import.)
constexpr char LargeLabels[] = "hp2xx ignores the label height SD sets and draws huge labels";

const KnownFault KnownFaults[] = {
    {"gnuplot-waves.hpgl", PortraitPage},
    {"gnuplot-bars.hpgl", PortraitPage},
    {"gnuplot-polar.hpgl", PortraitPage},
    {"hp2xx-arcs.hp", PortraitPage},
    {"gnuplot-waves.pcl", LargeLabels},
    {"gnuplot-bars.pcl", LargeLabels},
    {"pstoedit-shapes-rot90.hpgl", "hp2xx misreads DI4.48966e-09,100 (a number with an exponent) "
                                   "and squeezes the labels that ours runs straight up"},
    {"hp2xx-fwedges.plt", "hatch lines run parallel to hp2xx's but between them, and the solid "
                          "fill is drawn a pen width apart: not diagnosed"},
    {"hp2xx-lt.hp", "line type dashes fall at other places than hp2xx's"},
    {"hp2xx-subplots.plt", "five plots in one file: 3 % of the lines in another pen than "
                           "hp2xx's, not diagnosed"},
    {"hp2xx-cp.hp", "character-plot example: labels larger than hp2xx's, aspect 3.4 % off, "
                    "not diagnosed"},
};

const char* knownFault(const QString& file)
{
    for (const KnownFault& k : KnownFaults)
        if (file == QLatin1String(k.file))
            return k.reason;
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

// Ductora draws a file's lines as wide as its pens (0.35 mm unless the file says otherwise, and
// no corpus file asks for more) at the drawing's scale in pixels per plotter unit; thinning by
// half of that brings them to centre lines like hp2xx's.
int ourHalfLine(double scale)
{
    return std::max(1, int(std::ceil(DefaultHpglPenWidth * scale / 2)));
}

// Our sheet of a file, read as HP-GL, without the carriage and the holder over it. With
// `scale`, drawn at that scale instead of the fit.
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
};

QString cellText(const CellAgreement& c)
{
    return QStringLiteral("%1/%2").arg(c.recall, 0, 'f', 2).arg(c.precision, 0, 'f', 2);
}

} // namespace

class HpglCorpusTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void copies_data();
    void copies();
    void comparerJudgesPictures_data();
    void comparerJudgesPictures();
    void corpus_data();
    void corpus();
    void cleanupTestCase();

private:
    void measure(const QString& path, TableRow& row, QStringList& faults);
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
    if (sameInk) {
        QVERIFY2(a.recall > 0.95 && a.precision > 0.95, qPrintable(figures));
        QVERIFY2(a.aspectDifference < MaxAspectDifference, qPrintable(figures));
    } else {
        QVERIFY2(a.recall < 0.5 || a.precision < 0.5, qPrintable(figures));
    }
    if (samePens)
        QVERIFY2(a.penAgreement > 0.99, qPrintable(figures));
    else
        QVERIFY2(a.penAgreement < MinPenAgreement, qPrintable(figures));
}

void HpglCorpusTest::corpus_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("origin");

    const QString corpus = QStringLiteral(DUCTORA_HPGL_CORPUS);
    const QList<QByteArray> lines = readAll(corpus + "/origins.tsv").split('\n');
    QVERIFY2(lines.size() > 30, "the corpus is missing: bash tools/make-hpgl-corpus.sh");
    for (const QByteArray& line : lines.mid(1)) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() < 4)
            continue;
        const QString file = QString::fromUtf8(fields[0]);
        const QString origin = QString::fromUtf8(fields[1] + " " + fields[2]);
        QTest::newRow(qPrintable(file)) << corpus + "/" + file << origin;
    }
}

void HpglCorpusTest::corpus()
{
    QFETCH(QString, path);
    QFETCH(QString, origin);

    const QString file = QFileInfo(path).fileName();
    TableRow row{
        file, origin, {}, QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"), QString()};
    QStringList faults;
    measure(path, row, faults);
    row.verdict = faults.isEmpty() ? QStringLiteral("pass") : faults.join("; ");
    table_ << row;

    if (const char* reason = knownFault(file))
        QEXPECT_FAIL("", reason, Continue);
    QVERIFY2(faults.isEmpty(), qPrintable(row.verdict));
}

// Draws the file and its copies with both renderers and fills the row; every way it falls
// short goes to `faults`.
void HpglCorpusTest::measure(const QString& path, TableRow& row, QStringList& faults)
{
    const QString file = QFileInfo(path).fileName();
    const QByteArray bytes = readAll(path);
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
    const QString wholeFile = folder.write("whole-" + file, withoutCommands(bytes, {"PW"}));
    const QString shapesFile =
        folder.write("shapes-" + file, withoutCommands(bytes, {"LB", "BL", "PB", "FP", "PW"}));
    const QString labelledFile =
        folder.write("labelled-" + file, withoutCommands(bytes, {"FP", "PW"}));

    // The whole file fixes the frame: our fit and hp2xx's coordinate range.
    QString error;
    const auto ourWhole = ourPicture(wholeFile, std::nullopt, &error);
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
    const auto hpWhole = hp2xxPicture(hp2xx_, wholeFile, hpSize, &error);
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
    const auto drawBoth = [&](const QString& copy) -> std::optional<Pair> {
        QString e;
        const auto theirs = hp2xxPictureOnce(hp2xx_, copy, hpWhole->size, hpWhole->range, &e);
        if (!theirs) {
            faults << e;
            return std::nullopt;
        }
        auto ours = ourPicture(copy, ourWhole->scale, &e);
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
        const PenMask ourLines = shapes->ours.thinned(ourHalfLine(ourWhole->scale));
        row.shapes = compareInk(theirLines, ourLines, Tolerance);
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
    const auto addedCheck = [&](const Pair& less, const QString& with, const char* what,
                                QString& cell) {
        std::optional<Pair> more = drawBoth(with);
        if (!more)
            return more;
        const PenMask hpAdded = more->theirs.minus(less.theirs, Tolerance);
        if (hpAdded.inkCount() < MinCheckedInk)
            return more; // hp2xx draws none of it (fig2dev's fills): nothing to check ours by
        // The import places a drawing by all it draws, so ours without the labels (fills) may
        // stand elsewhere on the sheet; hp2xx keeps the whole file's range.
        const PenMask ourLess = less.ours.shifted(less.ours.bestShiftOnto(more->ours));
        const PenMask ourAdded = more->ours.minus(ourLess, Tolerance);
        const PenMask hpMapped = alignedTo(hpAdded, hpBox, ourAdded.size(), ourBox);
        const CellAgreement c = compareCells(hpMapped, ourAdded, Cell);
        if (!pictures.isEmpty())
            overlay(hpMapped, ourAdded)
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
    std::printf("\n%-30s %-26s %7s %9s %-28s %-11s %-11s %s\n", "file", "origin", "recall",
                "precision", "pens (ours, hp2xx, agree)", "text r/p", "fills r/p", "verdict");
    for (const TableRow& r : table_)
        std::printf("%-30s %-26s %7.3f %9.3f %-28s %-11s %-11s %s\n", qPrintable(r.file),
                    qPrintable(r.origin), r.shapes.recall, r.shapes.precision, qPrintable(r.pens),
                    qPrintable(r.text), qPrintable(r.fills), qPrintable(r.verdict));
    std::fflush(stdout);
}

QTEST_GUILESS_MAIN(HpglCorpusTest)
#include "tst_hpglcorpus.moc"

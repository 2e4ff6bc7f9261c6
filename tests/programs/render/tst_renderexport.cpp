#include "TempFolder.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <QXmlStreamReader>

using namespace ductora::test;

namespace {

struct Result {
    int exitCode = -1;
    QByteArray err;
};

Result run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return {-2, program.toUtf8() + " cannot be started (tools/install-deps.sh --test)"};
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardError()};
}

Result render(const QStringList& args)
{
    return run(QStringLiteral(DUCTORA_RENDER), args);
}

// A settings file that gives every pen a colour of its own, none of them the factory's, so
// that the colours in the files can only come from the settings.
QString ownColours(const TempFolder& folder)
{
    return folder.write(QStringLiteral("own.ini"), "[COLORS]\n"
                                                   "Current Pen #1=&H102030\n"
                                                   "Current Pen #2=&H2000C0\n"
                                                   "Current Pen #3=&H00C0C0\n"
                                                   "Current Pen #4=&H10A010\n"
                                                   "Current Pen #5=&HA0A000\n"
                                                   "Current Pen #6=&HC00010\n"
                                                   "Current Pen #7=&HC000C0\n"
                                                   "Current Pen #8=&H808080\n");
}

// The stroke colour of every <path>, as its group gives it.
QStringList pathStrokes(const QByteArray& svg)
{
    QStringList strokes;
    QStringList stack{QStringLiteral("none")};
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView stroke = xml.attributes().value(QStringLiteral("stroke"));
            stack << (stroke.isEmpty() ? stack.last() : stroke.toString());
            if (xml.name() == QLatin1String("path"))
                strokes << stack.last();
        } else if (xml.isEndElement()) {
            stack.removeLast();
        }
    }
    return xml.hasError() ? QStringList{xml.errorString()} : strokes;
}

// Every <path>'s stroke colour and width in millimetres to the SVG's precision ("#000000
// 0.24"): its group's stroke-width through the group's transform, in the page's millimetres.
QStringList pathPens(const QByteArray& svg)
{
    QStringList pens;
    struct Style {
        QString stroke = QStringLiteral("none");
        double width = 1;
        double scale = 1;
    };
    QList<Style> stack{Style{}};
    double pixelsPerMm = 0;
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QXmlStreamAttributes a = xml.attributes();
            Style style = stack.last();
            if (xml.name() == QLatin1String("svg")) {
                const double mm = a.value(QStringLiteral("width")).chopped(2).toDouble();
                const QStringList box = a.value(QStringLiteral("viewBox")).toString().split(' ');
                pixelsPerMm = box.size() == 4 && mm > 0 ? box[2].toDouble() / mm : 0;
            }
            if (a.hasAttribute(QStringLiteral("stroke")))
                style.stroke = a.value(QStringLiteral("stroke")).toString();
            if (a.hasAttribute(QStringLiteral("stroke-width")))
                style.width = a.value(QStringLiteral("stroke-width")).toDouble();
            const QStringView transform = a.value(QStringLiteral("transform"));
            if (transform.startsWith(QLatin1String("matrix(")))
                style.scale = transform.mid(7).split(',').front().toDouble();
            stack << style;
            if (xml.name() == QLatin1String("path"))
                pens << QStringLiteral("%1 %2")
                            .arg(style.stroke)
                            .arg(pixelsPerMm > 0 ? style.width * style.scale / pixelsPerMm : -1, 0,
                                 'f', 2);
        } else if (xml.isEndElement()) {
            stack.removeLast();
        }
    }
    return xml.hasError() ? QStringList{xml.errorString()} : pens;
}

// Pixels that are not the page's colour.
bool inked(QRgb pixel, QRgb paper)
{
    return std::abs(qRed(pixel) - qRed(paper)) + std::abs(qGreen(pixel) - qGreen(paper)) +
               std::abs(qBlue(pixel) - qBlue(paper)) >
           96;
}

// How much ink of `a` has no ink of `b` within a pixel of it, as a share of a's ink.
double unmatchedInk(const QImage& a, const QImage& b)
{
    const QRgb paper = a.pixel(0, 0);
    qint64 ink = 0, unmatched = 0;
    for (int y = 1; y < a.height() - 1; ++y) {
        for (int x = 1; x < a.width() - 1; ++x) {
            if (!inked(a.pixel(x, y), paper))
                continue;
            ++ink;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = inked(b.pixel(x + dx, y + dy), paper);
            unmatched += near ? 0 : 1;
        }
    }
    return ink > 0 ? double(unmatched) / double(ink) : 1.0;
}

} // namespace

// ductora-render --export: the drawing as vectors, without the machine.
class RenderExportTest : public QObject {
    Q_OBJECT
private slots:
    void drawings_data()
    {
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QStringList>("pens"); // the colours of the pens used, in pen order
        QTest::newRow("House") << QStringList{QStringLiteral(DUCTORA_DRAWINGS "/House.plt")}
                               << QStringList{"#302010", "#c00020", "#c0c000", "#10a010",
                                              "#1000c0"};
        QTest::newRow("Spiral, smaller than its fit")
            << QStringList{"--scale", "0.05", QStringLiteral(DUCTORA_DRAWINGS "/Spiral.plt")}
            << QStringList{"#c0c000", "#00a0a0", "#c000c0", "#808080"};
        QTest::newRow("gnuplot HP-GL")
            << QStringList{"--hpgl", QStringLiteral(DUCTORA_HPGL_CORPUS "/gnuplot-waves.hpgl")}
            << QStringList{"#302010", "#c0c000", "#10a010", "#00a0a0"};
    }

    // The SVG parses and holds one path per pen used, in the pen's colour; the PDF, rendered
    // by poppler at a chosen size, shows the drawing the PNG of the same size shows. Names
    // with spaces and non-ASCII letters work.
    void drawings()
    {
        QFETCH(QStringList, input);
        QFETCH(QStringList, pens);
        TempFolder folder;
        const QStringList common = QStringList{"--settings", ownColours(folder)} + input;
        const QString svg = folder.file(QStringLiteral("Schwingung ö.svg"));
        const QString pdf = folder.file(QStringLiteral("Schwingung ö.pdf"));
        const QString png = folder.file(QStringLiteral("Schwingung ö.png"));
        const QSize size(1188, 838);
        for (const QStringList& args : {QStringList{"--export", svg}, QStringList{"--export", pdf},
                                        QStringList{"--export", png, "--size", "1188x838"}}) {
            const Result r = render(args + common);
            QVERIFY2(r.exitCode == 0, r.err.constData());
        }

        const Result lint = run(QStringLiteral("xmllint"), {"--noout", svg});
        QVERIFY2(lint.exitCode == 0, lint.err.constData());
        QFile file(svg);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList strokes = pathStrokes(file.readAll());
        QCOMPARE(strokes, pens);

        const QString rendered = folder.file(QStringLiteral("poppler"));
        const Result poppler =
            run(QStringLiteral("pdftoppm"), {"-png", "-singlefile", "-scale-to-x", "1188",
                                             "-scale-to-y", "838", pdf, rendered});
        QVERIFY2(poppler.exitCode == 0, poppler.err.constData());
        const QImage fromPdf = QImage(rendered + ".png").convertToFormat(QImage::Format_RGB32);
        const QImage fromPng = QImage(png).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(fromPng.size(), size);
        QCOMPARE(fromPdf.size(), size);
        QCOMPARE(QColor(fromPdf.pixel(0, 0)), QColor(fromPng.pixel(0, 0)));
        QVERIFY2(unmatchedInk(fromPng, fromPdf) < 0.01,
                 qPrintable(QString::number(unmatchedInk(fromPng, fromPdf))));
        QVERIFY2(unmatchedInk(fromPdf, fromPng) < 0.01,
                 qPrintable(QString::number(unmatchedInk(fromPdf, fromPng))));
    }

    // The PNG without --size is the sheet's size; the SVG and PDF pages have the page's size.
    void sizes()
    {
        TempFolder folder;
        const QString house = QStringLiteral(DUCTORA_DRAWINGS "/House.plt");
        const QString png = folder.file("h.png");
        QCOMPARE(render({"--export", png, house}).exitCode, 0);
        QCOMPARE(QImage(png).size(), QSize(792, 559));
        const QString svg = folder.file("h.svg");
        QCOMPARE(render({"--export", svg, house}).exitCode, 0);
        QFile file(svg);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY2(text.contains("width=\"297mm\" height=\"209.6mm\""), text.left(300).constData());
    }

    void pages_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("files"); // written, in page order
        QTest::newRow("every page, a file each")
            << QStringList{} << QStringList{"p.png", "p-2.png"};
        QTest::newRow("page 2 alone") << QStringList{"--page", "2"} << QStringList{"p.png"};
    }

    // A drawing of two pages is exported as -o plots it: a page a file, or the page chosen
    // alone, never the pages drawn over each other.
    void pages()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, files);
        TempFolder folder;
        const QString file =
            folder.write(QStringLiteral("two.hpgl"), "IN;SP1;PU1000,1000;PD4000,1000,4000,6000;PG;"
                                                     "SP1;PU6000,1000;PD9000,6000;PU0,7000;");
        const QString sheets = folder.file(QStringLiteral("sheet/p.png"));
        const QString vectors = folder.file(QStringLiteral("vectors/p.png"));
        QVERIFY(QDir().mkpath(QFileInfo(sheets).path()));
        QVERIFY(QDir().mkpath(QFileInfo(vectors).path()));
        Result r = render(args + QStringList{"--hpgl", "-o", sheets, file});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        r = render(args + QStringList{"--hpgl", "--export", vectors, file});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QStringList written = QDir(QFileInfo(vectors).path()).entryList(QDir::Files);
        QStringList expected = files;
        written.sort();
        expected.sort();
        QCOMPARE(written, expected);
        for (const QString& name : files) {
            const QImage sheet = QImage(QFileInfo(sheets).path() + '/' + name);
            const QImage drawn = QImage(QFileInfo(vectors).path() + '/' + name);
            QVERIFY2(!sheet.isNull() && !drawn.isNull(), qPrintable(name));
            QVERIFY2(unmatchedInk(drawn, sheet) < 0.05,
                     qPrintable(name + ": " + QString::number(unmatchedInk(drawn, sheet))));
            QVERIFY2(unmatchedInk(sheet, drawn) < 0.05,
                     qPrintable(name + ": " + QString::number(unmatchedInk(sheet, drawn))));
        }
    }

    void penWidths_data()
    {
        QTest::addColumn<QString>("file"); // in the corpus, or made by the command
        QTest::addColumn<QStringList>("make");
        QTest::addColumn<QStringList>("pens"); // "colour width-in-mm" of every path
        // PostScript's 3 points become PW3: a 3 mm pen.
        QTest::newRow("pstoedit, PW in millimetres")
            << QStringLiteral("ring.hpgl")
            << QStringList{"pstoedit", "-f", "hpgl", "ring.ps", "ring.hpgl"}
            << QStringList{"#302010 3.00"};
        // WU1: widths in hundredths of P1P2's diagonal, here 8128 * sqrt(2) = 11494.7 units.
        // PW0.0832 is 9.5636 units, 0.2391 mm; PW0.0528 is 6.0692 units, 0.1517 mm. Pen 1
        // changes between them and keeps a path for each.
        QTest::newRow("plotutils, WU1 relative widths of one pen")
            << QStringLiteral(DUCTORA_HPGL_CORPUS "/plotutils-pic.hpgl") << QStringList{}
            << QStringList{"#302010 0.24", "#302010 0.15"};
        // No PW: the 0.35 mm pen.
        QTest::newRow("gnuplot, no widths")
            << QStringLiteral(DUCTORA_HPGL_CORPUS "/gnuplot-waves.hpgl") << QStringList{}
            << QStringList{"#302010 0.35", "#c0c000 0.35", "#10a010 0.35", "#00a0a0 0.35"};
    }

    // The SVG draws each HP-GL pen at the width the file gives it, as -o and the window do,
    // in the page's millimetres.
    void penWidths()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, make);
        QFETCH(QStringList, pens);
        TempFolder folder;
        if (!make.isEmpty()) {
            folder.write(QStringLiteral("ring.ps"),
                         "%!PS\n3 setlinewidth\nnewpath 300 400 100 0 360 arc closepath stroke\n"
                         "showpage\n");
            QProcess tool;
            tool.setWorkingDirectory(folder.path());
            tool.start(make.takeFirst(), make);
            QVERIFY2(tool.waitForFinished(60000) && tool.exitCode() == 0,
                     tool.readAllStandardError().constData());
            file = folder.file(file);
        }
        const QString svg = folder.file(QStringLiteral("w.svg"));
        const Result r =
            render({"--settings", ownColours(folder), "--hpgl", "--export", svg, file});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QFile written(svg);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(pathPens(written.readAll()), pens);
    }

    void refused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("says");
        QTest::newRow("a format it does not write")
            << QStringList{"--export", "OUT/x.jpg"} << 2 << QByteArray(".svg, .pdf or .png");
        QTest::newRow("no name") << QStringList{"--export", ""} << 2 << QByteArray("file name");
        QTest::newRow("size of a PDF")
            << QStringList{"--export", "OUT/x.pdf", "--size", "10x10"} << 2 << QByteArray("PNG");
        QTest::newRow("size not WxH")
            << QStringList{"--export", "OUT/x.png", "--size", "10"} << 2 << QByteArray("WxH");
        QTest::newRow("size 0") << QStringList{"--export", "OUT/x.png", "--size", "0x10"} << 2
                                << QByteArray("WxH");
        QTest::newRow("no such folder")
            << QStringList{"--export", "OUT/missing/x.svg"} << 1 << QByteArray("missing");
        // An HP-GL page is the sheet's view of the drawing, 792 pixels at 0.025 mm / 1000 a
        // pixel: 0.02 mm across.
        const QString waves = QStringLiteral(DUCTORA_HPGL_CORPUS "/gnuplot-waves.hpgl");
        QTest::newRow("a page too small for SVG")
            << QStringList{"--scale", "1000", "--export", "OUT/big.svg", waves} << 1
            << QByteArray("page is 0.02 x 0.014 mm, smaller than the 0.1 mm");
        QTest::newRow("a page too small for PDF")
            << QStringList{"--scale", "1000", "--export", "OUT/big.pdf", waves} << 1
            << QByteArray("smaller than the 0.1 mm");
    }
    void refused()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, says);
        TempFolder folder;
        args.replaceInStrings(QStringLiteral("OUT/"), folder.path() + "/");
        // A row names its HP-GL drawing last, or draws the house.
        if (!args.constLast().endsWith(QLatin1String(".hpgl")))
            args << QStringLiteral(DUCTORA_DRAWINGS "/House.plt");
        const Result r = render(args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
        QVERIFY2(r.err.contains(says), r.err.constData());
    }
};

QTEST_GUILESS_MAIN(RenderExportTest)
#include "tst_renderexport.moc"

#include "RenderHost.h"
#include "SheetRun.h"
#include "drawing/DrawingRun.h"
#include "drawing/Loader.h"
#include "drawing/PlotReader.h"
#include "machine/Machine.h"
#include "machine/SheetFrame.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTest>

#include <memory>

using namespace ductora;

namespace {

// The renderer's host with the steps shown one by one, as the window has them: the one
// difference between the two runs compared here.
class WatchedRenderHost : public RenderHost {
public:
    WatchedRenderHost() : RenderHost(false) {}
    bool watchesSteps() const override { return true; }
};

struct Outcome {
    QImage paper;
    QImage shown; // the paper with the carriage and the holder where the run left them
    std::uint64_t steps = 0;
    std::uint64_t exchanges = 0;
    std::int64_t plotMicros = 0;
    float penX = 0;
    float penY = 0;
};

const MachinePictures& factoryPictures()
{
    static const MachinePictures pictures = MachinePictures::fromResources();
    return pictures;
}

// The drawing run of the renderer on a fresh machine, watched or not.
Outcome run(const DrawingDocument& drawing, Settings settings, bool watched)
{
    std::unique_ptr<RenderHost> host =
        watched ? std::make_unique<WatchedRenderHost>() : std::make_unique<RenderHost>(false);
    DrawingDocument document;
    Machine machine(*host, settings, document, factoryPictures().withPenColors(settings.PenColors),
                    QDir::tempPath());
    machine.setupGeometry(WindowLayout);
    machine.ResetMachine();
    machine.drawing() = drawing;
    const std::int64_t start = host->sleptMicros();
    DrawIt(machine);
    return {
        machine.sheet().image(),     composedFrame(machine.sheet().image(), machine.shownFrame()),
        machine.motionSteps(),       machine.exchanges(),
        host->sleptMicros() - start, machine.state().PenX,
        machine.state().PenY};
}

// Empty when both runs agree; otherwise what differs.
QString difference(const DrawingDocument& drawing, const Settings& settings)
{
    const Outcome stepwise = run(drawing, settings, true);
    const Outcome atOnce = run(drawing, settings, false);
    QStringList differs;
    if (atOnce.paper != stepwise.paper)
        differs << "paper";
    if (atOnce.shown != stepwise.shown)
        differs << "carriage and holder";
    if (atOnce.steps != stepwise.steps)
        differs << QString("steps %1, step by step %2").arg(atOnce.steps).arg(stepwise.steps);
    if (atOnce.exchanges != stepwise.exchanges)
        differs << "exchanges";
    if (atOnce.plotMicros != stepwise.plotMicros)
        differs << QString("time %1 us, step by step %2 us")
                       .arg(atOnce.plotMicros)
                       .arg(stepwise.plotMicros);
    if (atOnce.penX != stepwise.penX || atOnce.penY != stepwise.penY)
        differs << "pen position";
    return differs.join("; ");
}

Settings settingsWith(bool fast, bool jump)
{
    Settings s;
    s.FastMovement = fast;
    s.QuickJump = jump;
    return s;
}

// A plot file as a careless writer might make one: pen changes (some naming no pen), moves
// with and without coordinates, negative and fractional numbers, the odd unknown command and
// a BK first now and then, at extents from a few units to far beyond the sheet.
QByteArray randomPlot(QRandomGenerator& random)
{
    static const int Extents[] = {3, 50, 792, 10000, 3000000};
    const int extent = Extents[random.bounded(5)];
    QByteArray text;
    if (random.bounded(4) == 0)
        text += "BK" + QByteArray::number(random.bounded(0x1000000)) + ",0;";
    const int commands = 1 + random.bounded(24);
    for (int i = 0; i < commands; ++i) {
        const int kind = random.bounded(12);
        if (kind == 0) {
            text += "SP" + QByteArray::number(random.bounded(-1, 18)) + ";";
        } else if (kind == 1) {
            text += random.bounded(2) ? "PU;" : "PD;";
        } else if (kind == 2) {
            text += random.bounded(2) ? "XY1,2;" : "\r\nPD5,5;";
        } else {
            static const char* const Moves[] = {"PU", "PD", "PA"};
            const double x =
                random.bounded(-extent / 10 - 1, extent + 1) + (random.bounded(3) == 0 ? 0.5 : 0.0);
            const double y = random.bounded(-extent / 10 - 1, extent + 1);
            text += Moves[kind % 3] + QByteArray::number(x) + "," + QByteArray::number(y) + ";";
        }
    }
    return text;
}

} // namespace

class UnwatchedRunTest : public QObject {
    Q_OBJECT

private slots:
    // The four drawings and every file of the HP-GL corpus, at every pace and jump.
    void sameRunAsStepByStep_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("hpgl");
        for (const char* name : {"TestDuctora.PLT", "House.plt", "Rosette.plt", "Spiral.plt"})
            QTest::newRow(name) << QString(DUCTORA_DRAWINGS "/") + name << false;
        const QDir corpus(DUCTORA_HPGL_CORPUS);
        for (const QString& name : corpus.entryList(QDir::Files)) {
            if (!name.endsWith(".tsv"))
                QTest::newRow(qPrintable(name)) << corpus.filePath(name) << true;
        }
    }
    void sameRunAsStepByStep()
    {
        QFETCH(QString, path);
        QFETCH(bool, hpgl);
        DrawingDocument drawing;
        QString error;
        QVERIFY2(readDrawing(path, "x", 792, 559, drawing, &error,
                             hpgl ? DrawingReading::Hpgl : DrawingReading::Dialect),
                 qPrintable(error));
        for (const bool fast : {true, false})
            for (const bool jump : {false, true}) {
                const QString differs = difference(drawing, settingsWith(fast, jump));
                QVERIFY2(
                    differs.isEmpty(),
                    qPrintable(QString("fast %1, jump %2: %3").arg(fast).arg(jump).arg(differs)));
            }
    }

    // A thousand files of odd content, some drawn at a scale of their own (far off the sheet).
    void sameRunOnRandomFiles()
    {
        QRandomGenerator random(20261224);
        for (int i = 0; i < 1000; ++i) {
            const QByteArray text = randomPlot(random);
            DrawingDocument drawing;
            readPlotText(std::string_view(text.constData(), std::size_t(text.size())), drawing);
            drawing.DrawScale = random.bounded(3) == 0
                                    ? float(0.01 + random.bounded(4.0))
                                    : fitScale(drawing.MaxX, drawing.MaxY, 792, 559);
            const QString differs =
                difference(drawing, settingsWith(random.bounded(2), random.bounded(2)));
            QVERIFY2(differs.isEmpty(),
                     qPrintable(QString("file %1 (%2): %3").arg(i).arg(text).arg(differs)));
        }
    }
};

QTEST_GUILESS_MAIN(UnwatchedRunTest)
#include "tst_unwatchedrun.moc"

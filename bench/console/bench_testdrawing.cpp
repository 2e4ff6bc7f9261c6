// The test drawing plotted in the real console at its real pace, against the time its sleeps
// add up to (the renderer's plot time), and the CPU the program spends meanwhile (all its
// threads: the window's, the machine's and the sound's).
//   bench/console/test-drawing-pace.sh     (starts it under a virtual X server)
//   bench_testdrawing DRAWINGS_FOLDER RENDERER [ROUNDS]
#include "console/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

using namespace ductora;

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The renderer's plot time of the drawing: every sleep of the run, on a virtual clock.
int plotMsOf(const QString& renderer, const QString& drawing, const QString& folder)
{
    QProcess render;
    render.start(renderer, {QStringLiteral("--info"), QStringLiteral("-o"),
                            QDir(folder).filePath(QStringLiteral("sheet.bmp")), drawing});
    if (!render.waitForFinished(60000) || render.exitCode() != 0)
        return -1;
    const QByteArray out = render.readAllStandardOutput().trimmed();
    return QJsonDocument::fromJson(out.mid(out.lastIndexOf('\n') + 1)).object()["plotMs"].toInt(-1);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_testdrawing DRAWINGS_FOLDER RENDERER [ROUNDS]\n");
        return 2;
    }
    const QString drawings = QString::fromLocal8Bit(argv[1]);
    const QString renderer = QString::fromLocal8Bit(argv[2]);
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 1;

    QTemporaryDir folder;
    QDir().mkpath(QDir(folder.path()).filePath(QStringLiteral("Drawings")));
    const QString drawing =
        QDir(folder.path()).filePath(QStringLiteral("Drawings/TestDuctora.PLT"));
    if (!QFile::copy(QDir(drawings).filePath(QStringLiteral("TestDuctora.PLT")), drawing)) {
        std::fprintf(stderr, "no TestDuctora.PLT in %s\n", argv[1]);
        return 1;
    }
    const int plotMs = plotMsOf(renderer, drawing, folder.path());
    if (plotMs <= 0) {
        std::fprintf(stderr, "the renderer gave no plot time\n");
        return 1;
    }

    Settings settings; // factory settings: fast movement, no quick jump, sounds on
    settings.SoundsEnabled = !qEnvironmentVariableIsSet("DUCTORA_BENCH_QUIET");
    DrawingDocument document;
    MainWindow window(settings, document, folder.path());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QTest::qWait(200);
    auto* test = window.findChild<QPushButton*>(QStringLiteral("btnTest"));
    auto* ltime = window.findChild<QLabel*>(QStringLiteral("ltime"));

    std::printf("test drawing: its sleeps add up to %d ms (the renderer's plotMs)\n", plotMs);
    std::printf("round  window wall ms  ratio  ltime     CPU s  CPU %% of a core  audio\n");
    for (int round = 1; round <= rounds; ++round) {
        // Every round from the machine as the renderer starts it: reset, no pen mounted.
        window.machine().ResetMachine();
        const double cpuBefore = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QTest::mouseClick(test, Qt::LeftButton);
        // The machine plots on its own thread; the window's thread shows it meanwhile, in its
        // own event loop as in the program (a look every 50 ms whether the run is over).
        QEventLoop loop;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, &loop, [&] {
            if (!window.runner().busy())
                loop.quit();
        });
        look.start(50);
        loop.exec();
        window.showMachineNow();
        const double wallMs = double(wall.nsecsElapsed()) / 1e6;
        const double cpu = cpuSeconds() - cpuBefore;
        std::printf("%5d  %14.0f  %5.3f  %s  %6.2f  %15.1f  %s\n", round, wallMs, wallMs / plotMs,
                    qPrintable(ltime->text()), cpu, 100.0 * cpu / (wallMs / 1000.0),
                    !settings.SoundsEnabled      ? "off"
                    : window.audio().hasOutput() ? "on"
                                                 : "none");
        std::fflush(stdout);
    }
    return 0;
}

/*
 * Runs the ductora-render program with --info and checks that the plot report inside its JSON
 * agrees with the totals the same JSON gives for the run. infoOf starts the process and returns
 * the parsed object, or an empty one when the run or the parse fails. The data-driven test adds up
 * the times and exchanges of the pens and compares the sums with the run's plotMs, exchanges and
 * pensUsed.
 */
#include "TempFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace ductora::test;

namespace {

QJsonObject infoOf(const QStringList& args, QByteArray* err)
{
    QProcess p;
    p.start(QStringLiteral(DUCTORA_RENDER), args);
    // A program that cannot start, outlasts 120 seconds, crashes or returns a non-zero code ends
    // here, with its standard error as the explanation.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *err = p.readAllStandardError();
        return {};
    }
    QJsonParseError error;
    // Broken JSON and JSON that is not an object both give an empty object, which is what the
    // caller tests. The error text is filled even after a good parse, so it must not be used to
    // tell success.
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput().trimmed(), &error);
    *err = error.errorString().toUtf8();
    return doc.object();
}

} // namespace

// The plot report of ductora-render --info, against the run it reports on.
class RenderReportTest : public QObject {
    Q_OBJECT
private slots:
    void reportAddsUpToTheRun_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("mmOf");
        QTest::newRow("House") << QStringList{QStringLiteral(DUCTORA_DRAWINGS "/House.plt")}
                               << QStringLiteral("sheet");
        QTest::newRow("Spiral, slow") << QStringList{QStringLiteral("--no-fast"),
                                                     QStringLiteral(DUCTORA_DRAWINGS "/Spiral.plt")}
                                      << QStringLiteral("sheet");
        QTest::newRow("gnuplot HP-GL")
            << QStringList{QStringLiteral("--hpgl"),
                           QStringLiteral(DUCTORA_HPGL_CORPUS "/gnuplot-waves.hpgl")}
            << QStringLiteral("page");
    }
    void reportAddsUpToTheRun()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, mmOf);
        TempFolder folder;
        QByteArray err;
        const QJsonObject info = infoOf(QStringList{QStringLiteral("--info"), QStringLiteral("-o"),
                                                    folder.file(QStringLiteral("out.png"))} +
                                            args,
                                        &err);
        QVERIFY2(!info.isEmpty(), err.constData());
        const QJsonObject report = info.value(QStringLiteral("report")).toObject();
        QVERIFY(!report.isEmpty());
        // A missing value becomes -1, so the check for more than 0 rejects it together with a run
        // that took no time.
        const qint64 plotMs = info.value(QStringLiteral("plotMs")).toInteger(-1);
        QVERIFY(plotMs > 0);
        QCOMPARE(report.value(QStringLiteral("plotMs")).toInteger(), plotMs);
        QCOMPARE(report.value(QStringLiteral("mmOf")).toString(), mmOf);

        qint64 ms = 0, exchanges = 0;
        QList<int> pens;
        for (const QJsonValue& v : report.value(QStringLiteral("pens")).toArray()) {
            const QJsonObject pen = v.toObject();
            // Whole milliseconds are compared exactly: parts of 1200, 300 and 500 need an ms of
            // 2000, with no allowance for rounding.
            const qint64 parts = pen.value(QStringLiteral("drawMs")).toInteger() +
                                 pen.value(QStringLiteral("travelMs")).toInteger() +
                                 pen.value(QStringLiteral("exchangeMs")).toInteger();
            QCOMPARE(pen.value(QStringLiteral("ms")).toInteger(), parts);
            ms += parts;
            exchanges += pen.value(QStringLiteral("exchanges")).toInteger();
            // Millimetres and drawing units are the same length in other units.
            const double px = pen.value(QStringLiteral("downPixels")).toDouble();
            QVERIFY(std::abs(pen.value(QStringLiteral("downMm")).toDouble() -
                             px * report.value(QStringLiteral("mmPerPixel")).toDouble()) < 0.02);
            // Pens that were never fetched are left out, and the list comparison below also
            // depends on order, so the report must list its pens in the order of pensUsed.
            if (pen.value(QStringLiteral("exchanges")).toInteger() > 0)
                pens << pen.value(QStringLiteral("pen")).toInt();
        }
        // No plotting time may fall outside the pens' entries.
        QCOMPARE(ms, plotMs);
        QCOMPARE(exchanges, info.value(QStringLiteral("exchanges")).toInteger());
        QList<int> used;
        for (const QJsonValue& v : info.value(QStringLiteral("pensUsed")).toArray())
            used << v.toInt();
        QCOMPARE(pens, used);
        const QJsonObject total = report.value(QStringLiteral("total")).toObject();
        QCOMPARE(total.value(QStringLiteral("ms")).toInteger(), plotMs);
        QCOMPARE(total.value(QStringLiteral("share")).toDouble(), 1.0);
    }
};

QTEST_GUILESS_MAIN(RenderReportTest)
#include "tst_renderreport.moc"

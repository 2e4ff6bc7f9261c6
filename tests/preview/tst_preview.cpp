#include "common/Colors.h"
#include "common/DrawingDocument.h"
#include "drawing/PlotReader.h"
#include "preview/PenSubstitution.h"

#include <QList>
#include <QTest>

#include <cmath>
#include <limits>

using namespace ductora;

namespace {

constexpr int BoardWidth = 792;
constexpr int BoardHeight = 559;

DrawingDocument loadText(const char* text, const QString& title = QStringLiteral("Test"))
{
    DrawingDocument d;
    readPlotText(text, d);
    d.DrawScale = fitScale(d.MaxX, d.MaxY, BoardWidth, BoardHeight);
    d.DrawingTitle = title;
    return d;
}

QList<float> selectedPens(const std::vector<PlotCommand>& commands)
{
    QList<float> pens;
    for (const PlotCommand& c : commands)
        if (c.Mnemonic == MnemonicText("SP"))
            pens << c.Arg1;
    return pens;
}

} // namespace

class TstPreview : public QObject {
    Q_OBJECT
private slots:
    void substitution_data();
    void substitution();
    void substitutionLeavesPensOutsideTheCarousel();
};

// Pens 1 and 3 selected twice each, between moves. "n>c" gives pen n the substitute c; "n~c"
// is a substitution that was chosen and then undone (the map keeps c, the pen is in use).
void TstPreview::substitution_data()
{
    QTest::addColumn<QString>("choices");
    QTest::addColumn<QList<float>>("expected");

    QTest::newRow("none") << "" << QList<float>{1, 3, 1, 3};
    QTest::newRow("3 to 6") << "3>6" << QList<float>{1, 6, 1, 6};
    QTest::newRow("1 and 3 swapped") << "1>3 3>1" << QList<float>{3, 1, 3, 1};
    QTest::newRow("chain 1 to 3, 3 to 5") << "1>3 3>5" << QList<float>{3, 5, 3, 5};
    QTest::newRow("undone") << "3~6" << QList<float>{1, 3, 1, 3};
    QTest::newRow("own number") << "3>3" << QList<float>{1, 3, 1, 3};
}

void TstPreview::substitution()
{
    QFETCH(QString, choices);
    QFETCH(QList<float>, expected);

    DrawingDocument d = loadText("SP0;PD10,10;SP2;PD3,3;SP8;PA1,1;SP2;PU;");
    PenTable<std::int32_t> map;
    for (int n = 1; n <= PenCount; ++n)
        map[n] = d.PensUsed[n] ? n : -n;
    for (const QString& choice : choices.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int pen = choice.left(1).toInt();
        map[pen] = choice.mid(2).toInt();
        d.PensUsed[pen] = choice.at(1) == QLatin1Char('~');
    }
    const std::vector<PlotCommand> before = d.Commands;

    applyPenSubstitution(d.Commands, d.PensUsed, map);

    QCOMPARE(selectedPens(d.Commands), expected);
    // Moves are never touched, even where their numbers look like pens.
    for (std::size_t i = 0; i < before.size(); ++i)
        if (!(before[i].Mnemonic == MnemonicText("SP")))
            QCOMPARE(d.Commands[i], before[i]);
}

// An SP entry whose pen number does not round to 1..8 reads no table entry (the tables throw
// on an index outside 1..8) and stays as it is; 8.5 rounds to 8 (halves to even).
void TstPreview::substitutionLeavesPensOutsideTheCarousel()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<PlotCommand> commands;
    for (float pen : {0.0f, 0.5f, -1.0f, 9.0f, 8.5f, 1.5f, nan, inf, -inf, 3e9f})
        commands.push_back(PlotCommand{MnemonicText("SP"), pen, -1.0f});
    PenTable<bool> used; // every pen replaced...
    PenTable<std::int32_t> map;
    for (int n = 1; n <= PenCount; ++n)
        map[n] = 5; // ...by pen 5

    applyPenSubstitution(commands, used, map);

    const QList<float> pens = selectedPens(commands);
    QCOMPARE(pens.mid(0, 4), (QList<float>{0.0f, 0.5f, -1.0f, 9.0f}));
    QCOMPARE(pens.at(4), 5.0f);
    QCOMPARE(pens.at(5), 5.0f);
    QVERIFY(std::isnan(pens.at(6)));
    QCOMPARE(pens.mid(7), (QList<float>{inf, -inf, 3e9f}));
}

QTEST_MAIN(TstPreview)
#include "tst_preview.moc"

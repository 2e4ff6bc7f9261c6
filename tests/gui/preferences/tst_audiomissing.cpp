// Prefs tells, beside the sounds option, when the run has no audio output: run once without
// a sound server (the label shows) and once beside a private one (DUCTORA_EXPECT_AUDIO=1: it
// does not).
#include "ConsoleRig.h"

#include <QCheckBox>
#include <QStyle>

using namespace ductora;
using namespace ductora::test;

class AudioMissingTest : public QObject {
    Q_OBJECT
private slots:
    void saidBesideTheSoundsOption();
};

void AudioMissingTest::saidBesideTheSoundsOption()
{
    const bool expectAudio = qEnvironmentVariableIntValue("DUCTORA_EXPECT_AUDIO") == 1;
    ConsoleRig c;
    c.window.show();
    bool shown = false, besideTheText = false, fits = false;
    QString text;
    pressInNextDialog("cmdCancel", [&](QWidget* dialog) {
        auto* sound = dialog->findChild<QCheckBox*>(QStringLiteral("optSound"));
        auto* label = dialog->findChild<QLabel*>(QStringLiteral("lblNoAudio"));
        if (!sound || !label)
            return;
        shown = label->isVisible();
        text = label->text();
        // Right of the option's words, on its row, not over its box.
        const QStyle* style = sound->style();
        const int wordsEnd = sound->x() +
                             style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, sound) +
                             style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, sound) +
                             QFontMetrics(sound->font()).horizontalAdvance(sound->text());
        const QRect at = label->geometry();
        besideTheText = at.left() > wordsEnd && !at.intersects(sound->geometry()) &&
                        std::abs(at.center().y() - sound->geometry().center().y()) <= 3 &&
                        label->parentWidget()->rect().contains(at);
        fits = QFontMetrics(label->font()).horizontalAdvance(text) <= label->contentsRect().width();
    });
    c.click("btnOption");

    QCOMPARE(c.window.audio().hasOutput(), expectAudio);
    QCOMPARE(shown, !expectAudio);
    if (expectAudio)
        return;
    QVERIFY(text.contains(QLatin1String("no audio output")));
    QVERIFY(besideTheText);
    QVERIFY(fits);
}

QTEST_MAIN(AudioMissingTest)
#include "tst_audiomissing.moc"

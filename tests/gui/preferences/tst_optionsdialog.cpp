#include "MachineRig.h"
#include "ScriptedQuestions.h"
#include "drawing/DrawingRun.h"
#include "drawing/SheetHandling.h"
#include "machine/Jog.h"
#include "preferences/OptionsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

using namespace ductora;
using namespace ductora::test;

namespace {

// Preferences away from the factory ones, so that a dropped or a committed change shows.
Settings customSettings()
{
    Settings s;
    s.QuickJump = false;
    s.FastMovement = false;
    s.SoundsEnabled = true;
    s.PaperColor = 0x405060;
    for (int pen = 1; pen <= PenCount; ++pen)
        s.PenColors[pen] = colorFromRgb(10 * pen, 20 * pen, 30);
    return s;
}

// A colour chooser that answers from a list and notes the colours it was opened with.
struct ScriptedChooser {
    QList<QColor> answers;
    QList<QColor> openedWith;
    ColorChooser function()
    {
        return [this](const QColor& initial, QWidget*) {
            openedWith << initial;
            return answers.isEmpty() ? initial : answers.takeFirst();
        };
    }
};

Color face(QWidget* button)
{
    return fromQColor(button->palette().color(QPalette::Button));
}
Color patch(QWidget* label)
{
    return fromQColor(label->palette().color(QPalette::Window));
}

template <typename W> W* child(QWidget* dialog, const char* name)
{
    W* w = dialog->findChild<W*>(QLatin1String(name));
    if (!w)
        qWarning("no control %s", name);
    return w;
}

QPushButton* opPen(QWidget* dialog, int pen)
{
    return dialog->findChild<QPushButton*>(QStringLiteral("opPen%1").arg(pen));
}

// A click on a check box's square, where the operator clicks.
void clickBox(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Runs `script` once the modal dialog is up.
void whenOpen(const std::function<void(OptionsDialog*)>& script)
{
    QTimer::singleShot(0, [script] {
        OptionsDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == "frmOptions")
                dialog = qobject_cast<OptionsDialog*>(w);
        QVERIFY(dialog);
        script(dialog);
    });
}

} // namespace

class OptionsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void opensOnTheSettings();
    void closingWithoutOkDropsChanges_data();
    void closingWithoutOkDropsChanges();
    void resetDefaultThenOk();
    void chooserOkWithoutNewPick();
    void platformChooser_data();
    void platformChooser();
    void enterConfirmsAfterAPenButton();
    void escapeCancelsTheModalDialog();
    void paperColourWaitsForTheNextClear_data();
    void paperColourWaitsForTheNextClear();
    void switchesReachTheMachine();
};

void OptionsDialogTest::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tip");

    QTest::newRow("fraSample1") << "fraSample1" << QRect(10, 16, 273, 143) << "Simulation "
                                << "";
    QTest::newRow("optJump") << "optJump" << QRect(10, 20, 253, 19) << "Jump on PenUP movements"
                             << "";
    QTest::newRow("optFast") << "optFast" << QRect(10, 42, 259, 19)
                             << "Faster drawing on large movements (lower quality)"
                             << "";
    QTest::newRow("optSound") << "optSound" << QRect(10, 62, 253, 19) << "Sounds enabled"
                              << "";
    QTest::newRow("lpsCol") << "lpsCol" << QRect(6, 110, 19, 19) << ""
                            << "Drawing background color";
    QTest::newRow("Label1") << "Label1" << QRect(30, 112, 123, 17) << "Default papersheet color"
                            << "";
    QTest::newRow("cmdCancel") << "cmdCancel" << QRect(18, 180, 73, 25) << "Cancel"
                               << "";
    QTest::newRow("cmdOK") << "cmdOK" << QRect(18, 210, 73, 25) << "OK"
                           << "";
    QTest::newRow("pen panel") << "fraPens" << QRect(294, 16, 97, 225) << "Pen colors"
                               << "";
    const int widths[] = {21, 21, 17, 23, 21, 19, 17, 17};
    for (int n = 1; n <= 8; ++n) {
        const int y = 18 + 22 * (n - 1);
        QTest::addRow("opPen%d", n) << QString("opPen%1").arg(n) << QRect(10, y, 19, 19) << ""
                                    << "Customized color (saved)";
        QTest::addRow("lblColName%d", n)
            << QString("lblColName%1").arg(n) << QRect(40, y + 2, widths[n - 1], 17)
            << QString("#%1").arg(n) << "";
        QTest::addRow("lCol%d", n) << QString("lCol%1").arg(n) << QRect(68, y, 19, 19) << ""
                                   << "";
    }
    QTest::newRow("Label3") << "Label3" << QRect(4, 190, 37, 13) << "current"
                            << "";
    QTest::newRow("Label2") << "Label2" << QRect(58, 190, 37, 13) << "default"
                            << "";
    QTest::newRow("btnReset") << "btnReset" << QRect(6, 204, 83, 19) << "Reset default"
                              << "";
}

// Every control where the layout puts it, with its text, and the text fits the control.
void OptionsDialogTest::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QString, tip);

    Settings settings;
    OptionsDialog dialog(settings, {});
    QCOMPARE(dialog.objectName(), QString("frmOptions"));
    QCOMPARE(dialog.windowTitle(), QString("Preferences"));
    QCOMPARE(dialog.size(), QSize(410, 243));

    QWidget* w = dialog.findChild<QWidget*>(name);
    QVERIFY(w);
    QCOMPARE(w->geometry(), geometry);
    QCOMPARE(w->toolTip(), tip);
    const QFontMetrics metrics(w->font());
    if (auto* box = qobject_cast<QGroupBox*>(w)) {
        QCOMPARE(box->title(), text);
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        QCOMPARE(check->text(), text);
        QStyleOptionButton option;
        option.initFrom(check);
        const int indicator =
            check->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, check) +
            check->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, check);
        QVERIFY2(indicator + metrics.horizontalAdvance(text) <= geometry.width(), "clipped");
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
        QCOMPARE(button->text(), text);
        QVERIFY(metrics.horizontalAdvance(text) + 8 <= geometry.width());
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        QCOMPARE(label->text(), text);
        QVERIFY2(metrics.horizontalAdvance(text) <= geometry.width(), "clipped");
        if (!text.isEmpty())
            QVERIFY2(metrics.height() <= geometry.height(), "clipped");
    } else {
        QFAIL("unexpected kind of control");
    }
}

void OptionsDialogTest::opensOnTheSettings()
{
    Settings settings = customSettings();
    settings.QuickJump = true;
    settings.SoundsEnabled = false;
    OptionsDialog dialog(settings, {});
    QVERIFY(child<QCheckBox>(&dialog, "optJump")->isChecked());
    QVERIFY(!child<QCheckBox>(&dialog, "optFast")->isChecked());
    QVERIFY(!child<QCheckBox>(&dialog, "optSound")->isChecked());
    QCOMPARE(patch(child<QLabel>(&dialog, "lpsCol")), settings.PaperColor);
    for (int pen = 1; pen <= PenCount; ++pen) {
        QCOMPARE(face(opPen(&dialog, pen)), settings.PenColors[pen]);
        QCOMPARE(patch(dialog.findChild<QLabel*>(QString("lCol%1").arg(pen))),
                 DefaultPenColors[pen]);
    }
    QCOMPARE(dialog.dialogResult(), 0);
}

void OptionsDialogTest::closingWithoutOkDropsChanges_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("Esc") << "esc";
    QTest::newRow("close box") << "close";
}

void OptionsDialogTest::closingWithoutOkDropsChanges()
{
    QFETCH(QString, how);

    const Settings before = customSettings();
    Settings settings = before;
    int recoloured = 0;
    ScriptedChooser chooser;
    chooser.answers = {Qt::white, Qt::blue};
    OptionsDialog dialog(
        settings, [&] { ++recoloured; }, nullptr, chooser.function());
    dialog.show();
    QTest::mouseClick(opPen(&dialog, 2), Qt::LeftButton); // pen 2 white
    QTest::mouseClick(child<QLabel>(&dialog, "lpsCol"), Qt::LeftButton);
    clickBox(child<QCheckBox>(&dialog, "optJump"));
    clickBox(child<QCheckBox>(&dialog, "optSound"));
    QTest::mouseClick(child<QPushButton>(&dialog, "btnReset"), Qt::LeftButton);
    QCOMPARE(chooser.openedWith.size(), 2);
    QCOMPARE(face(opPen(&dialog, 2)), DefaultPenColors[2]);
    QVERIFY(child<QCheckBox>(&dialog, "optJump")->isChecked());
    QVERIFY(!child<QCheckBox>(&dialog, "optSound")->isChecked());

    if (how == "cancel")
        QTest::mouseClick(child<QPushButton>(&dialog, "cmdCancel"), Qt::LeftButton);
    else if (how == "esc")
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        dialog.close();

    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.dialogResult(), -1);
    QCOMPARE(settings, before);
    QCOMPARE(recoloured, 0);
}

void OptionsDialogTest::resetDefaultThenOk()
{
    Settings settings = customSettings();
    PenTable<Color> colorsWhenRecoloured;
    int recoloured = 0;
    ScriptedChooser chooser;
    chooser.answers = {Qt::red, QColor(0, 0, 200)};
    OptionsDialog dialog(
        settings,
        [&] {
            ++recoloured;
            colorsWhenRecoloured = settings.PenColors;
        },
        nullptr, chooser.function());
    dialog.show();
    QTest::mouseClick(opPen(&dialog, 4), Qt::LeftButton);                // red, then reset away
    QTest::mouseClick(child<QLabel>(&dialog, "lpsCol"), Qt::LeftButton); // paper dark blue
    clickBox(child<QCheckBox>(&dialog, "optJump"));
    clickBox(child<QCheckBox>(&dialog, "optFast"));
    QTest::mouseClick(child<QPushButton>(&dialog, "btnReset"), Qt::LeftButton);
    for (int pen = 1; pen <= PenCount; ++pen)
        QCOMPARE(face(opPen(&dialog, pen)), DefaultPenColors[pen]);
    QCOMPARE(patch(child<QLabel>(&dialog, "lpsCol")), colorFromRgb(0, 0, 200));
    QTest::mouseClick(child<QPushButton>(&dialog, "cmdOK"), Qt::LeftButton);

    QCOMPARE(dialog.dialogResult(), 1);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(settings.PenColors, DefaultPenColors);
    QCOMPARE(settings.PaperColor, colorFromRgb(0, 0, 200));
    QVERIFY(settings.QuickJump);
    QVERIFY(settings.FastMovement);
    QVERIFY(settings.SoundsEnabled);
    // The main window's pen buttons are recoloured once, from the committed colours.
    QCOMPARE(recoloured, 1);
    QCOMPARE(colorsWhenRecoloured, DefaultPenColors);
}

void OptionsDialogTest::chooserOkWithoutNewPick()
{
    Settings settings = customSettings();
    const Color pen6 = settings.PenColors[6];
    ScriptedChooser chooser; // answers with the colour it was opened with
    OptionsDialog dialog(settings, {}, nullptr, chooser.function());
    dialog.show();
    QPushButton* button = opPen(&dialog, 6);
    QTest::mouseClick(button, Qt::LeftButton);

    QCOMPARE(chooser.openedWith, QList<QColor>{toQColor(pen6)});
    QCOMPARE(face(button), pen6);
    QVERIFY(!button->isChecked());
    QCOMPARE(dialog.focusWidget(), child<QPushButton>(&dialog, "cmdOK"));
    QTest::mouseClick(child<QPushButton>(&dialog, "cmdOK"), Qt::LeftButton);
    QCOMPARE(settings.PenColors[6], pen6);
    QCOMPARE(settings, customSettings());
}

void OptionsDialogTest::platformChooser_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("OK with a new colour") << true << QColor(Qt::green);
    QTest::newRow("Cancel gives the starting colour") << false << QColor(12, 34, 56);
}

// The real colour dialog: opened on the starting colour, which Cancel gives back.
void OptionsDialogTest::platformChooser()
{
    QFETCH(bool, accept);
    QFETCH(QColor, expected);

    const QColor initial(12, 34, 56);
    QColor shown;
    QTimer::singleShot(0, [&] {
        QColorDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && qobject_cast<QColorDialog*>(w))
                dialog = qobject_cast<QColorDialog*>(w);
        QVERIFY(dialog);
        shown = dialog->currentColor();
        if (accept) {
            dialog->setCurrentColor(Qt::green);
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
    QCOMPARE(chooseColorWithDialog(initial, nullptr), expected);
    QCOMPARE(shown, initial);
}

void OptionsDialogTest::enterConfirmsAfterAPenButton()
{
    Settings settings = customSettings();
    ScriptedChooser chooser;
    chooser.answers = {Qt::magenta};
    whenOpen([](OptionsDialog* dialog) {
        QTest::mouseClick(opPen(dialog, 3), Qt::LeftButton);
        QWidget* focus = dialog->focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key_Return);
        if (dialog->isVisible())
            dialog->reject(); // so that a failure does not hang the test
    });
    QCOMPARE(showOptionsDialog(settings, {}, nullptr, chooser.function()), 1);
    QCOMPARE(settings.PenColors[3], fromQColor(Qt::magenta));
    QCOMPARE(chooser.openedWith.size(), 1); // Enter did not open the chooser again
}

void OptionsDialogTest::escapeCancelsTheModalDialog()
{
    Settings settings = customSettings();
    ScriptedChooser chooser;
    chooser.answers = {Qt::white};
    whenOpen([](OptionsDialog* dialog) {
        QTest::mouseClick(opPen(dialog, 2), Qt::LeftButton);
        QTest::keyClick(dialog, Qt::Key_Escape);
        if (dialog->isVisible())
            dialog->accept();
    });
    QCOMPARE(showOptionsDialog(settings, {}, nullptr, chooser.function()), -1);
    QCOMPARE(settings, customSettings());
}

void OptionsDialogTest::paperColourWaitsForTheNextClear_data()
{
    QTest::addColumn<bool>("byEject");
    QTest::newRow("eject") << true;
    QTest::newRow("drawing run") << false;
}

void OptionsDialogTest::paperColourWaitsForTheNextClear()
{
    QFETCH(bool, byEject);

    MachineRig rig;
    ScriptedChooser chooser;
    chooser.answers = {QColor(255, 255, 200)};
    OptionsDialog dialog(rig.settings, {}, nullptr, chooser.function());
    dialog.show();
    QTest::mouseClick(child<QLabel>(&dialog, "lpsCol"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(&dialog, "cmdOK"), Qt::LeftButton);
    const Color paper = colorFromRgb(255, 255, 200);
    QCOMPARE(rig.settings.PaperColor, paper);

    const QImage& sheet = rig.machine.sheet().image();
    QCOMPARE(fromQRgb(sheet.pixel(400, 300)), DefaultPaperColor);
    if (byEject) {
        ScriptedQuestions questions;
        SheetHandler(rig.machine, questions).eject();
    } else {
        DrawIt(rig.machine); // an empty drawing: only the clear
    }
    QCOMPARE(fromQRgb(sheet.pixel(400, 300)), paper);
    QCOMPARE(fromQRgb(sheet.pixel(0, 0)), paper);
}

void OptionsDialogTest::switchesReachTheMachine()
{
    MachineRig rig;
    OptionsDialog dialog(rig.settings, {});
    dialog.show();
    clickBox(child<QCheckBox>(&dialog, "optJump"));  // on
    clickBox(child<QCheckBox>(&dialog, "optSound")); // off
    QTest::mouseClick(child<QPushButton>(&dialog, "cmdOK"), Qt::LeftButton);

    // The next jog is silent and, with the pen up, jumps in a single step.
    JogPad pad(rig.machine);
    pad.mouseDown(1, JogPad::RightButton);
    pad.tick();
    QCOMPARE(rig.state().PenY, 4.0f);
    QCOMPARE(rig.host.cueNames(), QString());
    QCOMPARE(rig.host.sleptMs(), std::int64_t(1));
}

QTEST_MAIN(OptionsDialogTest)

#include "tst_optionsdialog.moc"

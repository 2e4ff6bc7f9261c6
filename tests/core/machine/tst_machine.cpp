/*
 * Drives a plotter machine through a test rig and checks what it leaves behind: the pen position
 * and flags in its state, the ink on its sheet image, and the frames, delays, cues and carousel
 * pictures its host records. A typical test builds a rig, sets the movement options, brings the
 * pen to a known point, notes the step count or replaces the host to drop earlier records, and
 * then performs the action under test. Data functions supply the rows for the tests that share
 * their name. Several tests write pen coordinates or the drawing flag straight into the state to
 * reach positions and run conditions without playing a whole drawing.
 */
#include "MachineRig.h"
#include "machine/Sprites.h"

#include <QTest>

#include <climits>
#include <cmath>

using namespace ductora;
using namespace ductora::test;

// Lets a BoardLayout travel through QVariant, which the data table and QFETCH need. The macro has
// to stand outside any namespace, hence the qualified type name.
Q_DECLARE_METATYPE(ductora::BoardLayout)

namespace {

QRgb paper()
{
    return toQRgb(DefaultPaperColor);
}

// The sheet a pen-up move on a blank sheet must leave: paper, then the bar and the holder.
QImage blankWithSprites(const MachineRig& rig, PictureRef holder)
{
    // The sprite position is read when the helper is called, so call it after the last move; the
    // machine's own bar and holder pictures are then blitted at the place the machine reports.
    const MachineState& s = rig.machine.state();
    QImage expected(rig.machine.sheet().image().size(), QImage::Format_RGB32);
    expected.fill(toQRgb(rig.machine.sheet().backgroundColor()));
    // The bar goes first because the holder is drawn over it; swapping the two calls would change
    // the pixels where they overlap.
    TransparentBlit(expected, expected, rig.machine.pictures().bar, s.BarRect, s.SpriteLeft, 0,
                    White);
    TransparentBlit(expected, expected, rig.machine.pictures().image(holder), s.HolderRect,
                    s.SpriteLeft, s.SpriteTop, White);
    return expected;
}

int countColour(const QImage& img, QRgb colour)
{
    // The comparison covers the full 32-bit value. QImage reports opaque alpha for RGB32 pixels,
    // so the colour passed in must be opaque too, as qRgb makes it.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) == colour;
    return n;
}

} // namespace

// Qt Test runs the private slots in the order of declaration and calls a slot once for each row of
// its matching _data slot. The class holds no data members: what a test needs is built inside it,
// so no machine state passes from one test or row to the next.
class MachineTest : public QObject {
    Q_OBJECT

private slots:
    void geometryFromTheLayout_data();
    void geometryFromTheLayout();
    void transparentBlitFollowsThePixelRule_data();
    void transparentBlitFollowsThePixelRule();
    void oversizedSourceDrawsNothing();
    void barNeverCoversTheBottomRow();
    void resetLeavesNoGhostOfAnEarlierSheet_data();
    void resetLeavesNoGhostOfAnEarlierSheet();
    void strides_data();
    void strides();
    void clampsAndLabels();
    void quickJump();
    void repeatedTargetIsNotSkipped();
    void subUnitDistance_data();
    void subUnitDistance();
    void penStoreVisit();
    void targetsBeyond32Bits_data();
    void targetsBeyond32Bits();
    void refreshCoversOnlyTheSprites();
    void exchangePaths_data();
    void exchangePaths();
    void exchangeDuringRunResumesWithThePenDown();
    void stopDuringExchangeParks();
    void exchangeIsBusyInItsYields();
    void shutdownEndsAnExchange();
    void penOperationsWithoutPen();
    void releaseParksTheEmptyHolder();
    void goHome();
    void cueOrder_data();
    void cueOrder();
    void paperHoldsInkAlone();
    void spritePlacementAtHalves_data();
    void spritePlacementAtHalves();
    void resumePointAtHalves_data();
    void resumePointAtHalves();
};

void MachineTest::geometryFromTheLayout_data()
{
    QTest::addColumn<BoardLayout>("layout");
    QTest::addColumn<QList<int>>("expected"); // BoardWidth, BoardHeight, OriginY, StorageX,
                                              // StorageY, BarRect.Bottom
    // The console's own layout is checked on the real widgets; the formulas hold for others.
    QTest::newRow("console") << BoardLayout{792, 559, 16, 514, 66}
                             << QList<int>{792, 559, 558, 797, 27, 557};
    QTest::newRow("smaller sheet, odd carousel")
        << BoardLayout{400.4, 300.5, 10, 250, 41} << QList<int>{400, 300, 299, 405, 39, 298};
}

void MachineTest::geometryFromTheLayout()
{
    QFETCH(BoardLayout, layout);
    QFETCH(QList<int>, expected);
    MachineRig rig;
    // The checks come after both calls: the geometry is replaced first, then the reset leaves a
    // sheet of the new size. In the second row 400.4 by 300.5 must become 400 by 300.
    rig.machine.setupGeometry(layout);
    rig.machine.ResetMachine();
    const MachineState& s = rig.state();
    QCOMPARE((QList<int>{s.BoardWidth, s.BoardHeight, s.OriginY, s.StorageX, s.StorageY,
                         s.BarRect.Bottom}),
             expected);
    QCOMPARE(rig.machine.sheet().image().size(), QSize(expected[0], expected[1]));
    // Paper pixels must number width times height, so neither ink nor a sprite may be in the sheet
    // image after a reset.
    QCOMPARE(countColour(rig.machine.sheet().image(), paper()), expected[0] * expected[1]);
    QCOMPARE(rig.drawing.DrawingTitle, QString("No title"));
    QVERIFY(rig.drawing.DrawingPath.endsWith("/No title.plt"));
}

void MachineTest::transparentBlitFollowsThePixelRule_data()
{
    QTest::addColumn<int>("destX");
    QTest::addColumn<int>("destY");
    // The offsets follow the pen: the sprite's left column is PenX - 26 and its top row 558 - PenY
    // - 16. Pen X = 0 gives -26, so the first 26 columns are clipped, and the store row's 515 is
    // 558 - 27 - 16.
    QTest::newRow("pen at X = 0, left edge") << -26 << 526;
    QTest::newRow("pen at the store, X = 792") << 766 << 515;
    QTest::newRow("top-left corner") << -26 << -16;
    // Rows 540 to 571 would be needed, but the sheet ends at row 558, so the lower part of the
    // sprite is clipped.
    QTest::newRow("bottom row") << 300 << 540;
    // The sprite would span columns -40 to -9, so the expected image is the untouched sheet.
    QTest::newRow("wholly off the sheet") << -40 << 100;
}

void MachineTest::transparentBlitFollowsThePixelRule()
{
    QFETCH(int, destX);
    QFETCH(int, destY);
    const MachinePictures pics = testPictures();
    const QImage& sprite = pics.ILH[2];
    QImage sheet(792, 559, QImage::Format_RGB32);
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            sheet.setPixel(x, y, qRgb(x % 251, y % 241, (x + y) % 239));
    const QImage before = sheet;

    // The sheet serves as both background and destination. The source rectangle has inclusive
    // edges: 0 to 31 means 32 columns and 32 rows, which the bounds i < 32 and j < 32 below
    // mirror.
    TransparentBlit(sheet, sheet, sprite, SpriteRect{0, 0, 31, 31}, destX, destY, White);

    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x) {
            // Maps the sheet pixel back into the sprite. Outside the 32 by 32 area, or where the
            // sprite is pure white, the old sheet pixel must survive; elsewhere the sprite's pixel
            // replaces it.
            const int i = x - destX, j = y - destY;
            QRgb expected = before.pixel(x, y);
            if (i >= 0 && i < 32 && j >= 0 && j < 32 && sprite.pixel(i, j) != qRgb(255, 255, 255))
                expected = sprite.pixel(i, j);
            if (sheet.pixel(x, y) != expected)
                QFAIL(qPrintable(QString("pixel %1,%2 differs").arg(x).arg(y)));
        }
    // The white pixel inside the art shows the sheet.
    const int hx = destX + HolderHoleX, hy = destY + HolderHoleY;
    // In the rows that clip the sprite the hole may fall outside the sheet, where reading a pixel
    // would be invalid.
    if (sheet.rect().contains(hx, hy))
        QCOMPARE(sheet.pixel(hx, hy), before.pixel(hx, hy));
}

void MachineTest::oversizedSourceDrawsNothing()
{
    QImage sheet(40, 40, QImage::Format_RGB32);
    sheet.fill(paper());
    QImage sprite(40, 40, QImage::Format_RGB32);
    sprite.fill(qRgb(1, 2, 3));
    // The rectangle claims 40001 columns of a 40-pixel sprite. The blit must leave the sheet alone
    // rather than draw the part that exists.
    TransparentBlit(sheet, sheet, sprite, SpriteRect{0, 0, 40000, 10}, 0, 0, White);
    // The width INT_MAX - INT_MIN + 1 does not fit in 32 bits, so this row checks that such an
    // extent is also refused.
    TransparentBlit(sheet, sheet, sprite, SpriteRect{INT_MIN, 0, INT_MAX, 10}, 0, 0, White);
    // 1600 is 40 times 40: all of the sheet is still paper.
    QCOMPARE(countColour(sheet, paper()), 1600);
}

void MachineTest::barNeverCoversTheBottomRow()
{
    MachineRig rig;
    // At Y = 300 the holder covers rows 242 to 273, far from the bottom, so what rows 557 and 558
    // show comes from the bar or the paper.
    rig.machine.Move2XY(400, 300);
    const QImage img = rig.host.shown();
    const int left = rig.state().SpriteLeft;
    for (int x = left; x < left + 15; ++x) {
        // The bar is 15 columns wide. Its first seven may show paper at row 557, but the other
        // eight must not, which proves the bar reaches that row; row 558 must stay paper across
        // the full width.
        QVERIFY(img.pixel(x, 557) != paper() || x < left + 7);
        QCOMPARE(img.pixel(x, 558), paper());
    }
}

void MachineTest::resetLeavesNoGhostOfAnEarlierSheet_data()
{
    QTest::addColumn<bool>("throughRunStart");
    QTest::newRow("reset") << false;
    QTest::newRow("start of a run") << true;
}

void MachineTest::resetLeavesNoGhostOfAnEarlierSheet()
{
    QFETCH(bool, throughRunStart);
    MachineRig rig;
    rig.machine.ChangePen(2);
    rig.machine.DownPen();
    // Scribble in the bottom-left corner, where the reset's snapshot lies, and end there.
    for (int i = 0; i < 6; ++i) {
        rig.machine.Move2XY(30, 2 * i);
        rig.machine.Move2XY(0, 2 * i + 1);
    }
    // Ending at (3, 3) leaves the sprites standing over the scribble, so the saved background
    // beneath them contains ink when the sheet is cleared.
    rig.machine.Move2XY(3, 3);
    // Guards the setup: without a good amount of ink on the sheet, the test could pass without
    // proving anything.
    QVERIFY(countColour(rig.machine.sheet().image(), toQRgb(DefaultPenColors[2])) > 100);

    if (throughRunStart) {
        rig.machine.RaisePen();
        rig.machine.clearSheetForRun(DefaultPaperColor);
    } else {
        rig.machine.ResetMachine();
    }
    // Taken after the clearing and before the moves, because a reset and a run start can leave
    // different holder pictures.
    const PictureRef holder = rig.machine.holderPicture();
    // The first move has to put back whatever was saved under the sprites. If that background were
    // older than the clearing, the scribble would reappear in the corner; the second move checks
    // the same restoring away from it.
    rig.machine.Move2XY(400, 300);
    rig.machine.Move2XY(200, 100);
    QCOMPARE(rig.host.shown(), blankWithSprites(rig, holder));
}

void MachineTest::strides_data()
{
    QTest::addColumn<int>("distance");
    QTest::addColumn<bool>("fast");
    QTest::addColumn<int>("steps");
    // The pairs are distance and steps. They fit a stride of 1 up to 20 units, 2 up to 50, 5 up to
    // 100, 10 up to 200 and 20 beyond, with the step count rounded up: 51 / 5 = 10.2 gives 11, and
    // 792 / 20 = 39.6 gives 40. The values sit on both sides of each limit.
    const int fastSteps[][2] = {{1, 1},    {20, 20},  {21, 11},  {50, 25},  {51, 11},
                                {100, 20}, {101, 11}, {200, 20}, {201, 11}, {792, 40}};
    for (const auto& c : fastSteps) {
        QTest::addRow("fast %d", c[0]) << c[0] << true << c[1];
        // Slow movement takes one step per unit, whatever the distance.
        QTest::addRow("slow %d", c[0]) << c[0] << false << c[0];
    }
}

void MachineTest::strides()
{
    QFETCH(int, distance);
    QFETCH(bool, fast);
    QFETCH(int, steps);
    MachineRig rig;
    rig.settings.FastMovement = fast;
    // The Y distance is half the X distance, so the longer axis decides the step count while the
    // shorter one moves in proportion.
    rig.machine.Move2XY(distance, distance / 2);
    QCOMPARE(int(rig.machine.motionSteps()), steps);
    QCOMPARE(rig.host.sleptMs(), qint64(steps)); // StepDelay 1, paced to the deadline
    QCOMPARE(rig.host.refreshes, steps);
    // n steps of r units cover the whole distance, on the straight line.
    QVERIFY(std::abs(rig.state().PenX - float(distance)) < 1e-3f);
    QVERIFY(std::abs(rig.state().PenY - float(distance / 2)) < 1e-3f);
}

void MachineTest::clampsAndLabels()
{
    MachineRig rig;
    rig.settings.FastMovement = false;
    rig.machine.ChangePen(1);
    rig.machine.Move2XY(0, 0);
    rig.machine.DownPen();
    const auto before = rig.machine.motionSteps();
    // The step count follows the requested 1000 units, not the 792 that exist. X stops at the edge
    // after 792 steps while Y still gains a tenth of a unit per step, so both the full count and Y
    // = 100 must hold.
    rig.machine.Move2XY(1000, 100);
    QCOMPARE(int(rig.machine.motionSteps() - before), 1000);
    QCOMPARE(rig.state().PenX, 792.0f);
    QVERIFY(std::abs(rig.state().PenY - 100.0f) < 1e-3f);
    // The host is told the requested target, not the clamped position.
    QCOMPARE(rig.host.targetX, 1000);
    QCOMPARE(rig.host.targetY, 100);

    // Negative targets keep the pen at 0 and redraw the sprites in place.
    rig.machine.Move2XY(-5, -5);
    rig.machine.Move2XY(-10, 600);
    QCOMPARE(rig.state().PenX, 0.0f);
    QCOMPARE(rig.state().PenY, 558.0f);
    QCOMPARE(rig.host.targetY, 600);
}

void MachineTest::quickJump()
{
    MachineRig rig;
    rig.settings.QuickJump = true;
    // With the pen up and QuickJump on, the whole distance is a single step with a single delay.
    rig.machine.Move2XY(700, 500);
    QCOMPARE(int(rig.machine.motionSteps()), 1);
    QCOMPARE(rig.host.sleptMs(), qint64(1));
    QCOMPARE(rig.state().PenX, 700.0f);
    QCOMPARE(rig.state().PenY, 500.0f);
    rig.machine.Move2XY(5000, 5000); // clamped, still one step
    QCOMPARE(int(rig.machine.motionSteps()), 2);
    QCOMPARE(rig.state().PenX, 792.0f);
    QCOMPARE(rig.state().PenY, 558.0f);

    // With the pen down every unit is drawn again.
    rig.machine.ChangePen(1);
    rig.machine.Move2XY(100, 100);
    rig.machine.DownPen();
    const auto before = rig.machine.motionSteps();
    rig.settings.FastMovement = false;
    // QuickJump is still on here. From 100 to 130 with the pen down the slow stride of 1 gives 30
    // steps.
    rig.machine.Move2XY(130, 100);
    QCOMPARE(int(rig.machine.motionSteps() - before), 30);
}

void MachineTest::repeatedTargetIsNotSkipped()
{
    MachineRig rig;
    rig.settings.FastMovement = false;
    rig.machine.ChangePen(1);
    rig.machine.Move2XY(0, 0);
    // The test depends on the sums of ten 32-bit additions, so the start must be exactly zero; a
    // remainder from the move before would change the last digits.
    rig.state().PenX = rig.state().PenY = 0; // exactly, not just close to it
    rig.machine.DownPen();
    const auto before = rig.machine.motionSteps();
    // X gains 1 and Y gains 0.3 per step. Ten additions give X exactly 10, but Y ends at
    // 2.99999976.
    rig.machine.Move2XY(10, 3);
    QCOMPARE(int(rig.machine.motionSteps() - before), 10);
    QCOMPARE(rig.state().PenX, 10.0f);
    QCOMPARE(double(rig.state().PenY), double(2.99999976f)); // the 32-bit sums fall short of 3
    const int shown = rig.host.targetsShown;
    rig.machine.Move2XY(10, 3);
    QCOMPARE(rig.host.targetsShown, shown + 1);            // not skipped at the exact test
    QCOMPARE(int(rig.machine.motionSteps() - before), 10); // but g = 0: no motion

    // A target equal to the position, exactly, changes nothing, not even the labels.
    rig.machine.Move2XY(10, 2);
    rig.machine.Move2XY(10, 2);
    // The count is taken after two moves to the same point, so the third call starts from an exact
    // match and is the one being measured.
    const int shownAgain = rig.host.targetsShown;
    rig.machine.Move2XY(10, 2);
    QCOMPARE(rig.host.targetsShown, shownAgain);
}

void MachineTest::subUnitDistance_data()
{
    QTest::addColumn<bool>("fast");
    QTest::addColumn<bool>("jump");
    QTest::addColumn<int>("steps");
    QTest::newRow("fast") << true << false << 0;
    QTest::newRow("slow") << false << false << 0;
    // One jump step lands exactly on the target, so the remaining 0.4 is removed. With fast
    // movement also on, the pen stays at 10.4.
    QTest::newRow("slow with jump: one step") << false << true << 1;
    QTest::newRow("fast with jump: fast ends first") << true << true << 0;
}

void MachineTest::subUnitDistance()
{
    QFETCH(bool, fast);
    QFETCH(bool, jump);
    QFETCH(int, steps);
    MachineRig rig;
    rig.settings.FastMovement = false;
    rig.settings.QuickJump = false;
    rig.machine.Move2XY(10, 0);
    // Puts the pen 0.4 units from the target: not equal, so the move is not skipped, but less than
    // half a unit away.
    rig.state().PenX = 10.4f;
    rig.settings.FastMovement = fast;
    rig.settings.QuickJump = jump;
    const auto before = rig.machine.motionSteps();
    rig.host.targetsShown = 0;
    rig.machine.Move2XY(10, 0);
    // The target is shown even when no step follows, which tells this case from an exact match.
    QCOMPARE(rig.host.targetsShown, 1);
    QCOMPARE(int(rig.machine.motionSteps() - before), steps);
    QCOMPARE(rig.state().PenX, steps ? 10.0f : 10.4f);
}

void MachineTest::penStoreVisit()
{
    MachineRig rig;
    rig.machine.Move2XY(797, 27);
    QCOMPARE(rig.state().PenX, 792.0f);
    QCOMPARE(rig.state().PenY, 27.0f);
    // Measures a visit to the store from the edge. The pen already stands at 792 and the target is
    // 797, so five steps are counted although X cannot change; with QuickJump the same visit costs
    // one step.
    const auto before = rig.machine.motionSteps();
    rig.machine.Move2XY(797, 27);
    QCOMPARE(int(rig.machine.motionSteps() - before), 5);
    QCOMPARE(rig.state().PenX, 792.0f);
    rig.settings.QuickJump = true;
    rig.machine.Move2XY(797, 27);
    QCOMPARE(int(rig.machine.motionSteps() - before), 6);
}

void MachineTest::targetsBeyond32Bits_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<float>("endX");
    QTest::addColumn<float>("endY");
    // Beyond 32 bits: the move ends without motion.
    QTest::newRow("smallest X and Y") << INT_MIN << INT_MIN << false << 100.0f << 100.0f;
    QTest::newRow("smallest X") << INT_MIN << 100 << false << 100.0f << 100.0f;
    // Within 32 bits but far off the sheet: the pen goes to the edge and the move ends there
    // instead of standing still for hours.
    QTest::newRow("largest X") << INT_MAX << 100 << true << 792.0f << 100.0f;
    QTest::newRow("largest Y") << 100 << INT_MAX << true << 100.0f << 558.0f;
    QTest::newRow("both far") << 2000000000 << 2000000000 << true << 792.0f << 558.0f;
}

void MachineTest::targetsBeyond32Bits()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(bool, moves);
    QFETCH(float, endX);
    QFETCH(float, endY);
    // Both stride modes are checked on a fresh rig, so the second pass again starts from (100,
    // 100).
    for (bool fast : {true, false}) {
        MachineRig rig;
        rig.settings.FastMovement = fast;
        rig.machine.Move2XY(100, 100);
        const auto before = rig.machine.motionSteps();
        rig.machine.Move2XY(x, y);
        const auto steps = rig.machine.motionSteps() - before;
        QCOMPARE(steps > 0, moves);
        // The farthest edge is 692 units away in X, so even unit strides stay well below this
        // bound, while following the requested distance would take about two thousand million
        // steps.
        QVERIFY(steps < 2000);
        QCOMPARE(rig.state().PenX, endX);
        QCOMPARE(rig.state().PenY, endY);
        // The label shows the raw request even when the move ends without motion.
        QCOMPARE(rig.host.targetX, x);
        QCOMPARE(rig.host.targetY, y);
    }
}

void MachineTest::refreshCoversOnlyTheSprites()
{
    MachineRig rig;
    rig.settings.FastMovement = false;
    rig.machine.Move2XY(400, 300);
    rig.machine.Move2XY(401, 300);
    const QRect r = rig.host.lastRefresh;
    // The sprite is 32 columns wide and moved by one, so a refresh of old and new place needs
    // little more; 48 leaves room but rules out refreshing the whole sheet.
    QVERIFY(r.width() <= 48);
    // The bar covers the rows 0 to 557; the holder the bottom row when it stands low.
    QCOMPARE(r.top(), 0);
    // The bar is 15 columns wide. Starting one column to the left and taking 16 covers the bar's
    // old and new positions, so no stale column stays on screen.
    QVERIFY(r.contains(QRect(rig.state().SpriteLeft - 1, 0, 16, 558)));
}

void MachineTest::exchangePaths_data()
{
    QTest::addColumn<int>("mounted");
    QTest::addColumn<int>("requested");
    QTest::addColumn<QList<int>>("carousel");
    QTest::addColumn<int>("finalPen");
    QTest::addColumn<bool>("moves");

    // The carousel starts after the mounted pen, turns one way and wraps from 8 to 1, so 7 to 2
    // shows 8, 1, 2. It never takes the shorter way back, as 3 to 1 shows with six positions.
    QTest::newRow("7 to 2") << 7 << 2 << QList<int>{8, 1, 2} << 2 << true;
    QTest::newRow("3 to 1") << 3 << 1 << QList<int>{4, 5, 6, 7, 8, 1} << 1 << true;
    QTest::newRow("8 to 1") << 8 << 1 << QList<int>{1} << 1 << true;
    QTest::newRow("none to 5") << 0 << 5 << QList<int>{1, 2, 3, 4, 5} << 5 << true;
    // 13 stands for pen 6, just as 9 stands for 2. Pen 6 is already mounted, so the carousel does
    // not turn, but the carriage still travels to the store; in the same pen row the request
    // equals the mounted number and nothing moves.
    QTest::newRow("13 with 6 mounted") << 6 << 13 << QList<int>{} << 6 << true;
    QTest::newRow("9 means 2") << 1 << 9 << QList<int>{2} << 2 << true;
    QTest::newRow("same pen") << 4 << 4 << QList<int>{} << 4 << false;
    QTest::newRow("0 with no pen") << 0 << 0 << QList<int>{} << 0 << false;
    QTest::newRow("negative") << 3 << -1 << QList<int>{} << 3 << false;
}

void MachineTest::exchangePaths()
{
    QFETCH(int, mounted);
    QFETCH(int, requested);
    QFETCH(QList<int>, carousel);
    QFETCH(int, finalPen);
    QFETCH(bool, moves);
    MachineRig rig;
    if (mounted)
        rig.machine.ChangePen(mounted);
    rig.machine.Move2XY(300, 200);
    // A new recording host drops the pictures, sleeps and cues of the setup, so the lists below
    // belong to the exchange under test.
    rig.host = RecordingHost();
    const auto before = rig.machine.motionSteps();

    rig.machine.ChangePen(requested);

    QCOMPARE(rig.state().CurrentPen, finalPen);
    QCOMPARE(QList<int>(rig.host.carouselPictures.begin(), rig.host.carouselPictures.end()),
             carousel);
    // The 500 pauses are counted apart from the step delays; there must be one for each carousel
    // position shown.
    const int pauses = int(std::count(rig.host.sleeps.begin(), rig.host.sleeps.end(), 500));
    QCOMPARE(pauses, int(carousel.size()));
    QCOMPARE(rig.machine.motionSteps() > before, moves);
    if (!moves)
        return;
    // Outside a run the exchange parks 16 units left of the pick-up point, pen raised.
    QCOMPARE(rig.state().PenX, 781.0f);
    QCOMPARE(rig.state().PenY, 27.0f);
    QCOMPARE(rig.state().StepDelay, 10);
    QCOMPARE(rig.state().PenIsDown, false);
    QCOMPARE(rig.state().InkColor, DefaultPenColors[finalPen]);
    QCOMPARE(rig.machine.holderPicture(), (PictureRef{PictureList::ILH, finalPen}));
    QCOMPARE(rig.state().ResumeX, 300);
}

void MachineTest::exchangeDuringRunResumesWithThePenDown()
{
    MachineRig rig;
    rig.machine.ChangePen(1);
    rig.machine.Move2XY(100, 200);
    // Fractions are written in so that the return to a whole point is visible: 100.4 must become
    // 100 and 200.6 must become 201.
    rig.state().PenX = 100.4f;
    rig.state().PenY = 200.6f;
    rig.machine.DownPen();
    rig.state().Drawing = true;
    rig.state().StepDelay = 3;
    rig.host = RecordingHost();

    rig.machine.ChangePen(4);

    QCOMPARE(rig.state().CurrentPen, 4);
    QCOMPARE(rig.state().PenX, 100.0f);
    QCOMPARE(rig.state().PenY, 201.0f);
    QVERIFY(rig.state().PenIsDown);
    // Parking uses a delay of 10, so finding 3 again shows that the run's own pace was restored
    // after the exchange.
    QCOMPARE(rig.state().StepDelay, 3);
    // A lowered holder's picture lies eight places after the raised one: pen 4 uses index 12.
    QCOMPARE(rig.machine.holderPicture(), (PictureRef{PictureList::ILH, 12}));
    QVERIFY(std::abs(rig.machine.sheet().currentPoint().x() - 100) < 1e-3);
    // Sheet rows count downwards, so Y = 201 lies at row 558 - 201 = 357. The ink position must
    // agree with the pen, or the next segment would start at the wrong place.
    QVERIFY(std::abs(rig.machine.sheet().currentPoint().y() - 357) < 1e-3);

    // The next segment is green, from the resumed point.
    rig.settings.FastMovement = false;
    rig.machine.Move2XY(150, 201);
    const QImage& img = rig.machine.sheet().image();
    QCOMPARE(img.pixel(110, 357), toQRgb(DefaultPenColors[4]));
    // The first pixel of the segment must carry the new colour as well, with no gap at the resume
    // point.
    QCOMPARE(img.pixel(100, 357), toQRgb(DefaultPenColors[4]));
}

void MachineTest::stopDuringExchangeParks()
{
    MachineRig rig;
    rig.machine.ChangePen(1);
    rig.state().Drawing = true;
    // Runs inside the machine's yield, as a button press would. The flag drops after the carousel
    // has started to turn, so the exchange has to look at it again afterwards: the pen is still
    // mounted, but the carriage parks with delay 10 instead of going back.
    rig.host.onYield = [&] {
        if (!rig.host.carouselPictures.empty())
            rig.state().Drawing = false; // Stop pressed while the carousel turns
    };
    rig.machine.ChangePen(3);
    QCOMPARE(rig.state().CurrentPen, 3);
    QCOMPARE(rig.state().PenX, 781.0f);
    QCOMPARE(rig.state().StepDelay, 10);
}

void MachineTest::exchangeIsBusyInItsYields()
{
    MachineRig rig;
    int busyYields = 0, yields = 0;
    // Samples the busy flag at each yield. Equal counters mean that no event handled during the
    // exchange can find the machine idle.
    rig.host.onYield = [&] {
        ++yields;
        busyYields += rig.machine.isExchanging();
    };
    rig.machine.ChangePen(3);
    QCOMPARE(busyYields, yields);
    // Pen 3 from an empty holder turns through three positions; the lower bound also keeps the
    // equality above from passing with no yields at all.
    QVERIFY(yields >= 3);
    QVERIFY(!rig.machine.isExchanging());

    yields = busyYields = 0;
    rig.machine.Release();
    QVERIFY(yields >= 1);
    QCOMPARE(busyYields, yields);
    QVERIFY(!rig.machine.isExchanging());

    // A raise alone is no exchange.
    rig.machine.ChangePen(2);
    yields = busyYields = 0;
    rig.machine.DownPen();
    // Lowering the pen yields once, but the busy flag stays clear during it.
    QCOMPARE(yields, 1);
    QCOMPARE(busyYields, 0);
}

void MachineTest::shutdownEndsAnExchange()
{
    MachineRig rig;
    rig.host.onYield = [&] {
        if (!rig.host.carouselPictures.empty())
            rig.host.shuttingDown = true;
    };
    rig.machine.ChangePen(5);
    // Pen 5 from an empty holder would show five positions. The shutdown is noticed after the
    // first, and the busy flag must be cleared on this early way out too.
    QCOMPARE(rig.host.carouselPictures.size(), std::size_t(1));
    QVERIFY(!rig.host.paceTrace().contains("wait"));
    QVERIFY(!rig.machine.isExchanging());
}

void MachineTest::penOperationsWithoutPen()
{
    MachineRig rig;
    rig.machine.RaisePen();
    rig.machine.DownPen();
    rig.machine.Release();
    QVERIFY(!rig.state().PenIsDown);
    // Without a pen the three calls end at once: no yield, no cue and no motion step.
    QCOMPARE(rig.host.yields, 0);
    QVERIFY(rig.host.cues.empty());
    QCOMPARE(rig.machine.motionSteps(), 0u);

    // A reset forgets a mounted pen; lowering afterwards does nothing.
    rig.machine.ChangePen(3);
    rig.machine.DownPen();
    rig.machine.ResetMachine();
    QCOMPARE(rig.state().CurrentPen, 0);
    QCOMPARE(rig.machine.holderPicture(), (PictureRef{PictureList::ILB, 1}));
    QCOMPARE(rig.machine.penButtonPicture(), (PictureRef{PictureList::ILB, 3}));
    rig.machine.DownPen();
    QVERIFY(!rig.state().PenIsDown);
}

void MachineTest::releaseParksTheEmptyHolder()
{
    MachineRig rig;
    rig.machine.ChangePen(6);
    rig.machine.DownPen();
    rig.host = RecordingHost();
    rig.machine.Release();
    QCOMPARE(rig.state().CurrentPen, 0);
    QVERIFY(!rig.state().PenIsDown);
    QCOMPARE(rig.state().PenX, 781.0f);
    // Releasing puts the pen away without turning the carousel, whose picture stays at 6.
    QVERIFY(rig.host.carouselPictures.empty());
    QCOMPARE(rig.machine.holderPicture(), (PictureRef{PictureList::ILB, 1}));
    QCOMPARE(rig.machine.carouselPicture(), (PictureRef{PictureList::ILS, 6}));

    // The next exchange counts from position 0.
    rig.machine.ChangePen(2);
    // Although the carousel still shows 6, the count restarts because no pen is mounted: 1, 2
    // rather than 7, 8, 1, 2.
    QCOMPARE(QList<int>(rig.host.carouselPictures.begin(), rig.host.carouselPictures.end()),
             (QList<int>{1, 2}));
}

void MachineTest::goHome()
{
    MachineRig rig;
    rig.machine.ChangePen(2);
    rig.machine.DownPen();
    rig.state().Drawing = true;
    rig.host = RecordingHost();
    rig.machine.GoHome();
    QVERIFY(!rig.state().Drawing);
    QVERIFY(!rig.state().PenIsDown);
    QCOMPARE(rig.state().PenX, 0.0f);
    QCOMPARE(rig.state().PenY, 0.0f);
    QCOMPARE(rig.state().StepDelay, 1);
    // The pen cue comes from raising the lowered pen, the tick from the trip home; a holder
    // without a pen gives the tick alone.
    QCOMPARE(rig.host.cueNames(), QString("pen,tick"));
}

void MachineTest::cueOrder_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("sounds");
    QTest::addColumn<QString>("cues");
    // Reads as raise, grip, one carousel cue each for positions 2 and 3, and grip again.
    QTest::newRow("exchange 1 to 3") << "exchange" << true << "pen,grip,carousel,carousel,grip";
    QTest::newRow("raise and lower") << "updown" << true << "pen,pen,pen";
    QTest::newRow("home, no pen") << "home" << true << "tick";
    // Release raises, then the exchange raises again before it goes to the store.
    QTest::newRow("release") << "release" << true << "pen,pen,grip";
    QTest::newRow("exchange, silent") << "exchange" << false << "";
    QTest::newRow("raise and lower, silent") << "updown" << false << "";
    QTest::newRow("home, silent") << "home" << false << "";
    QTest::newRow("release, silent") << "release" << false << "";
}

void MachineTest::cueOrder()
{
    QFETCH(QString, action);
    QFETCH(bool, sounds);
    QFETCH(QString, cues);
    MachineRig rig;
    // Mounting comes before the sound setting and the new host, so its own cues never reach the
    // compared list. The home case skips it to keep the holder empty.
    if (action != "home")
        rig.machine.ChangePen(1);
    rig.settings.SoundsEnabled = sounds;
    rig.host = RecordingHost();
    if (action == "exchange") {
        rig.machine.ChangePen(3);
    } else if (action == "updown") {
        rig.machine.DownPen();
        rig.machine.RaisePen();
        rig.machine.RaisePen(); // again: the click sounds again
    } else if (action == "home") {
        rig.machine.GoHome();
    } else {
        rig.machine.Release();
    }
    QCOMPARE(rig.host.cueNames(), cues);
}

void MachineTest::paperHoldsInkAlone()
{
    MachineRig rig;
    Machine& m = rig.machine;
    m.ChangePen(2);
    m.Move2XY(50, 40);
    m.DownPen();
    m.Move2XY(300, 400);
    m.Move2XY(10, 3);
    m.ChangePen(5);
    m.Move2XY(20, 20);
    m.DownPen();
    m.Move2XY(700, 30);
    m.RaisePen();

    // The carriage went over the whole sheet, yet the paper holds ink and paper only.
    const QImage& sheet = m.sheet().image();
    const int ink2 = countColour(sheet, toQRgb(DefaultPenColors[2]));
    const int ink5 = countColour(sheet, toQRgb(DefaultPenColors[5]));
    QVERIFY(ink5 > 600);
    // Paper, pen 2 and pen 5 pixels must add up to all 442728 pixels. A single sprite pixel left
    // in the sheet by the carriage would break the sum.
    QCOMPARE(countColour(sheet, paper()) + ink2 + ink5, 792 * 559);
    // The window shows the bar and the holder over it, the holder still lowered: a new
    // picture reaches the screen only with the next step.
    const QImage shown = rig.host.shown();
    QCOMPARE(rig.host.frame.holderPicture, (PictureRef{PictureList::ILH, 13}));
    QCOMPARE(m.holderPicture(), (PictureRef{PictureList::ILH, 5}));
    // The lowered and raised holders differ in carriage colour, so counting the two colours tells
    // which picture is on screen. The one-unit move below brings the raised one to the window but
    // not into the sheet.
    QVERIFY(countColour(shown, qRgb(140, 60, 200)) > 0);
    QCOMPARE(countColour(shown, qRgb(40, 60, 200)), 0);
    m.Move2XY(701, 30);
    QVERIFY(countColour(rig.host.shown(), qRgb(40, 60, 200)) > 0);
    QCOMPARE(countColour(m.sheet().image(), qRgb(40, 60, 200)), 0);
}

namespace {

// Writes down, at every refresh of a step, where the empty holder's carriage block (the
// test picture's 8 x 12 block at (7, 10), in its carriage colour) stands on the sheet.
class CarriageWatcher : public RecordingHost {
public:
    bool watching = false;
    QStringList corners;

    void showFrame(const SheetFrame& frame, const QImage& paper) override
    {
        // The base class must record the frame first, since shown() is read straight afterwards.
        RecordingHost::showFrame(frame, paper);
        if (!watching)
            return;
        const QImage sheet = shown();
        const QRgb carriage = qRgb(40, 60, 200);
        // Scanning row by row from the top makes the first match the block's top-left corner.
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x)
                if (sheet.pixel(x, y) == carriage) {
                    corners << QStringLiteral("%1,%2").arg(x).arg(y);
                    return;
                }
        corners << QStringLiteral("none");
    }
};

} // namespace

void MachineTest::spritePlacementAtHalves_data()
{
    QTest::addColumn<int>("targetX");
    QTest::addColumn<int>("targetY");
    QTest::addColumn<QStringList>("corners");
    // From (100, 100), ten steps of half a unit on one axis: the sprite's column is
    // PenX - 26 and its row 558 - PenY - 16, each rounded with halves to even; the carriage
    // block lies 7 columns and 10 rows into the sprite.
    QTest::newRow("Y in halves") << 110 << 105
                                 << QStringList{"82,452", "83,451", "84,450", "85,450", "86,450",
                                                "87,449", "88,448", "89,448", "90,448", "91,447"};
    QTest::newRow("X in halves") << 105 << 110
                                 << QStringList{"81,451", "82,450", "83,449", "83,448", "83,447",
                                                "84,446", "85,445", "85,444", "85,443", "86,442"};
}

void MachineTest::spritePlacementAtHalves()
{
    QFETCH(int, targetX);
    QFETCH(int, targetY);
    QFETCH(QStringList, corners);
    BasicMachineRig<CarriageWatcher> rig;
    rig.settings.FastMovement = false;
    rig.machine.Move2XY(100, 100);
    // Watching starts after the approach, so the list holds the ten steps of the second move and
    // nothing from the first.
    rig.host.watching = true;
    rig.machine.Move2XY(targetX, targetY);
    QCOMPARE(rig.host.corners, corners);
}

void MachineTest::resumePointAtHalves_data()
{
    QTest::addColumn<float>("penX");
    QTest::addColumn<float>("penY");
    QTest::addColumn<int>("resumeX");
    QTest::addColumn<int>("resumeY");
    // Rounding halves upwards would turn 100.5 into 101, and truncating would turn 201.5 into 201;
    // the rows mix even and odd whole parts so that neither passes.
    QTest::newRow("100.5, 201.5") << 100.5f << 201.5f << 100 << 202;
    QTest::newRow("101.5, 200.5") << 101.5f << 200.5f << 102 << 200;
    QTest::newRow("2.5, 3.5") << 2.5f << 3.5f << 2 << 4;
    QTest::newRow("just under a half") << 100.49999f << 0.5f << 100 << 0;
}

// An exchange in a run comes back to the point it left, rounded with halves to even.
void MachineTest::resumePointAtHalves()
{
    QFETCH(float, penX);
    QFETCH(float, penY);
    QFETCH(int, resumeX);
    QFETCH(int, resumeY);
    MachineRig rig;
    rig.machine.ChangePen(1);
    rig.state().PenX = penX;
    rig.state().PenY = penY;
    // Marks a run as active, which makes the exchange return to the stored point instead of
    // parking at the store.
    rig.state().Drawing = true;
    rig.machine.ChangePen(2);
    QCOMPARE(rig.state().ResumeX, resumeX);
    QCOMPARE(rig.state().ResumeY, resumeY);
    QCOMPARE(rig.state().PenX, float(resumeX));
    QCOMPARE(rig.state().PenY, float(resumeY));
}

// This main creates a QCoreApplication without a GUI, which is enough for drawing into QImage. The
// moc include after it is needed because the Q_OBJECT class is defined in this source and not in a
// header.
QTEST_GUILESS_MAIN(MachineTest)
#include "tst_machine.moc"

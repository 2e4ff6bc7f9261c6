#include "machine/MachinePictures.h"

#include <QTest>

#include <cmath>
#include <numbers>

using namespace ductora;

namespace {

// Where the generated carousel shows the pen at slot k (0 at the pick-up slot, clockwise).
QPoint slotCentre(int k)
{
    const double a = (180.0 - 45.0 * k) * std::numbers::pi / 180.0;
    return QPoint(int(std::floor(32.5 + 20.0 * std::cos(a))),
                  int(std::floor(32.5 - 20.0 * std::sin(a))));
}

// Pixels of `a` and `b` that differ.
int differing(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

int countOf(const QImage& img, QRgb colour, QRect within)
{
    int n = 0;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

QRect around(QPoint c, int r)
{
    return QRect(c - QPoint(r, r), c + QPoint(r, r));
}

} // namespace

class TestPenPictures : public QObject {
    Q_OBJECT
private slots:
    void factoryColoursChangeNothing();
    void onePenRecoloured_data();
    void onePenRecoloured();
};

void TestPenPictures::factoryColoursChangeNothing()
{
    const MachinePictures made = MachinePictures::fromResources();
    const MachinePictures same = made.withPenColors(DefaultPenColors);
    for (std::size_t i = 0; i < made.ILS.size(); ++i)
        QCOMPARE(same.ILS[i], made.ILS[i]);
    for (std::size_t i = 0; i < made.ILH.size(); ++i)
        QCOMPARE(same.ILH[i], made.ILH[i]);
}

void TestPenPictures::onePenRecoloured_data()
{
    QTest::addColumn<int>("pen");
    QTest::addColumn<Color>("colour");
    QTest::newRow("black pen to orange") << 1 << Color(0x3080F0);
    QTest::newRow("yellow pen to dark blue") << 3 << Color(0x800000);
    QTest::newRow("grey pen to white") << 8 << Color(0xFFFFFF);
    QTest::newRow("red pen to black") << 2 << Color(0x000000);
}

// The pen shows its new colour at every place it appears, nothing of its factory colour is
// left inside its caps, and no other pen and nothing else of the pictures changes.
void TestPenPictures::onePenRecoloured()
{
    QFETCH(int, pen);
    QFETCH(Color, colour);
    const MachinePictures made = MachinePictures::fromResources();
    PenTable<Color> colours = DefaultPenColors;
    colours[pen] = colour;
    const MachinePictures now = made.withPenColors(colours);
    const QRgb ink = toQRgb(colour);
    const QRgb factory = toQRgb(DefaultPenColors[pen]);

    for (int n = 1; n <= 8; ++n) {
        const QImage& before = made.ILS[std::size_t(n - 1)];
        const QImage& after = now.ILS[std::size_t(n - 1)];
        // On carousel picture n, pen `pen` stands at slot (pen - n) mod 8.
        const QPoint c = slotCentre((pen - n + 8) % 8);
        QCOMPARE(after.pixel(c) & 0xFFFFFF, ink & 0xFFFFFF);
        QCOMPARE(countOf(after, factory, around(c, 4)), 0);
        // Only that cap changed.
        QImage outside = after;
        QImage outsideBefore = before;
        for (int y = c.y() - 6; y <= c.y() + 6; ++y)
            for (int x = c.x() - 6; x <= c.x() + 6; ++x) {
                outside.setPixel(x, y, 0);
                outsideBefore.setPixel(x, y, 0);
            }
        QCOMPARE(differing(outside, outsideBefore), 0);
        QVERIFY(differing(after, before) > 9);
    }
    // The holder carrying the pen, raised and lowered: its tip shows the new ink.
    for (const std::size_t i : {std::size_t(pen - 1), std::size_t(pen + 7)}) {
        QCOMPARE(now.ILH[i].pixel(26, 16) & 0xFFFFFF, ink & 0xFFFFFF);
        QCOMPARE(countOf(now.ILH[i], factory, around(QPoint(26, 16), 3)), 0);
    }
    // Every other holder is as made.
    for (std::size_t i = 0; i < 16; ++i)
        if (i % 8 != std::size_t(pen - 1))
            QCOMPARE(now.ILH[i], made.ILH[i]);
    for (std::size_t i = 0; i < now.ILB.size(); ++i)
        QCOMPARE(now.ILB[i], made.ILB[i]);
}

QTEST_GUILESS_MAIN(TestPenPictures)
#include "tst_penpictures.moc"

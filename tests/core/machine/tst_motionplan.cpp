// The step rule as the machine works it out, in single precision where that is exact, against
// the rule as written in double precision: the same plan and the same pen positions, step by
// step, for pens anywhere on the sheet (whole, fractional, tiny) and targets near, far, beyond
// 2^24 and beyond the sheet, at every pace and jump.
#include "common/Rounding.h"
#include "machine/MotionPlan.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace ductora;

namespace {

// The rule in double precision, every figure rounded to float where the machine keeps one.
std::optional<MovePlan> planInDouble(const MachineState& s, const Settings& settings,
                                     std::int32_t TargetX, std::int32_t TargetY)
{
    const float dx = static_cast<float>(double(TargetX) - double(s.PenX));
    const float dy = static_cast<float>(double(TargetY) - double(s.PenY));
    const std::optional<std::int32_t> units =
        tryRoundToInt32(std::max(std::abs(double(dx)), std::abs(double(dy))));
    if (!units)
        return std::nullopt;
    std::int32_t g = *units;
    std::int32_t h = 1;
    if (settings.FastMovement) {
        if (g == 0)
            return std::nullopt;
        h = g > 200 ? 20 : g > 100 ? 10 : g > 50 ? 5 : g > 20 ? 2 : 1;
    }
    if (settings.QuickJump && !s.PenIsDown) {
        g = 1;
        h = 1;
    }
    if (g == 0)
        return std::nullopt;
    MovePlan plan;
    plan.ux = static_cast<float>(double(dx) / g);
    plan.uy = static_cast<float>(double(dy) / g);
    plan.steps = g / h + (g % h != 0 ? 1 : 0);
    plan.stride = g % h == 0 ? static_cast<float>(h) : static_cast<float>(double(g) / plan.steps);
    return plan;
}

bool stepInDouble(MachineState& s, const MovePlan& plan, std::int32_t k)
{
    const float fromX = s.PenX, fromY = s.PenY;
    s.PenX = static_cast<float>(double(s.PenX) + double(plan.stride) * plan.ux);
    s.PenY = static_cast<float>(double(s.PenY) + double(plan.stride) * plan.uy);
    if (s.PenX > s.BoardWidth)
        s.PenX = static_cast<float>(s.BoardWidth);
    if (s.PenY >= s.BoardHeight - 1)
        s.PenY = static_cast<float>(s.BoardHeight - 1);
    if (s.PenX < 0)
        s.PenX = 0;
    if (s.PenY < 0)
        s.PenY = 0;
    return !(s.PenX == fromX && s.PenY == fromY && plan.steps - k > s.BoardWidth);
}

bool sameFloat(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

float penCoordinate(QRandomGenerator& random, int extent)
{
    switch (random.bounded(5)) {
    case 0:
        return float(random.bounded(extent + 1)); // whole
    case 1:
        return float(random.bounded(1e-30)); // next to nothing
    default:
        return float(random.bounded(double(extent)));
    }
}

std::int32_t target(QRandomGenerator& random)
{
    // Around the bounds of the single-precision ways: a target, and a distance, of 2^24.
    static const std::int64_t Near[] = {0,
                                        1,
                                        792,
                                        1 << 24,
                                        (1 << 24) + 1,
                                        -(1 << 24) - 1,
                                        (1 << 24) + 801,
                                        (1 << 25) + 3,
                                        INT32_MAX,
                                        INT32_MIN};
    constexpr int NearCount = int(sizeof Near / sizeof Near[0]);
    switch (random.bounded(4)) {
    case 0:
        return std::int32_t(std::clamp<std::int64_t>(
            Near[random.bounded(NearCount)] + random.bounded(-3, 4), INT32_MIN, INT32_MAX));
    case 1:
        return std::int32_t(random.bounded(-2000, 2000));
    case 2:
        return std::int32_t(random.generate());
    default:
        return std::int32_t(random.bounded(-40, 840));
    }
}

} // namespace

class MotionPlanTest : public QObject {
    Q_OBJECT

private slots:
    void sameFiguresAsInDouble()
    {
        QRandomGenerator random(20261224);
        MachineState s;
        s.BoardWidth = 792;
        s.BoardHeight = 559;
        for (int i = 0; i < 200000; ++i) {
            Settings settings;
            settings.FastMovement = random.bounded(2);
            settings.QuickJump = random.bounded(2);
            s.PenIsDown = random.bounded(2);
            s.PenX = penCoordinate(random, s.BoardWidth);
            s.PenY = penCoordinate(random, s.BoardHeight - 1);
            const std::int32_t tx = target(random), ty = target(random);
            const std::optional<MovePlan> plan = planMove(s, settings, tx, ty);
            const std::optional<MovePlan> expected = planInDouble(s, settings, tx, ty);
            const QByteArray where = QStringLiteral("pen %1,%2 to %3,%4, fast %5, jump %6, down %7")
                                         .arg(double(s.PenX), 0, 'g', 9)
                                         .arg(double(s.PenY), 0, 'g', 9)
                                         .arg(tx)
                                         .arg(ty)
                                         .arg(settings.FastMovement)
                                         .arg(settings.QuickJump)
                                         .arg(s.PenIsDown)
                                         .toUtf8();
            QVERIFY2(plan.has_value() == expected.has_value(), where.constData());
            if (!plan)
                continue;
            QVERIFY2(plan->steps == expected->steps && sameFloat(plan->stride, expected->stride) &&
                         sameFloat(plan->ux, expected->ux) && sameFloat(plan->uy, expected->uy),
                     where.constData());
            MachineState stepped = s, inDouble = s;
            for (std::int32_t k = 1; k <= std::min(plan->steps, 64); ++k) {
                const bool on = advancePen(stepped, *plan, k);
                QVERIFY2(on == stepInDouble(inDouble, *plan, k), where.constData());
                QVERIFY2(sameFloat(stepped.PenX, inDouble.PenX) &&
                             sameFloat(stepped.PenY, inDouble.PenY),
                         (where + " step " + QByteArray::number(k)).constData());
                if (!on)
                    break;
            }
        }
    }
};

QTEST_GUILESS_MAIN(MotionPlanTest)
#include "tst_motionplan.moc"

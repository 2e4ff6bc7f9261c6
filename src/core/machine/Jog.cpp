#include "machine/Jog.h"

#include "common/Rounding.h"
#include "machine/Machine.h"

#include <cstdlib>

namespace ductora {

namespace {

constexpr int FastJogUnits = 4; // a tick's step with the right button held

bool isContinuous(int index)
{
    return index >= 1 && index <= 4;
}

} // namespace

void JogPad::cue()
{
    if (machine_.settings().SoundsEnabled)
        machine_.host().playCue(CueTick);
}

void JogPad::step(double dx, double dy)
{
    const MachineState& s = machine_.state();
    // Always from the position reached, so a pen slightly off a whole unit is put back on one.
    machine_.Move2XY(roundToInt32(double(s.PenX) + dx), roundToInt32(double(s.PenY) + dy));
}

void JogPad::click(int index)
{
    if (index < 1 || index > 8)
        return;
    cue();
    switch (index) {
    case 5:
        step(0, 1);
        break;
    case 6:
        step(1, 0);
        break;
    case 7:
        step(0, -1);
        break;
    case 8:
        step(-1, 0);
        break;
    default:
        break; // the continuous pieces move only from the timer
    }
}

bool JogPad::mouseDown(int index, int button)
{
    if (!isContinuous(index))
        return false;
    machine_.state().JogDirection =
        static_cast<std::int16_t>(button == RightButton ? -index : index);
    return true;
}

bool JogPad::mouseUp(int index)
{
    if (!isContinuous(index))
        return false;
    machine_.state().JogDirection = 0;
    return true;
}

void JogPad::tick()
{
    cue();
    const std::int16_t direction = machine_.state().JogDirection;
    const double s = direction < 0 ? FastJogUnits : 1;
    switch (std::abs(direction)) {
    case 1:
        step(0, s);
        break;
    case 2:
        step(s, 0);
        break;
    case 3:
        step(0, -s);
        break;
    case 4:
        step(-s, 0);
        break;
    default:
        break;
    }
}

} // namespace ductora

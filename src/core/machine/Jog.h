#pragma once

#include <cstdint>

namespace ductora {

class Machine;

// The jog pad: eight arrow pieces around the pen up/down button. Pieces 1 to 4 (up, right,
// down, left) jog continuously while a mouse button is held on them, driven by the window's
// 10 ms timer; pieces 5 to 8 (the same directions) move one unit per click. The window owns
// the timer and the widgets; this class holds the logic and tells it when to start and stop
// the timer.
class JogPad {
public:
    // Mouse buttons as the pad tells them apart; the values are those of Qt::MouseButton.
    enum Button : int { LeftButton = 1, RightButton = 2, MiddleButton = 4 };

    explicit JogPad(Machine& machine) : machine_(machine) {}

    // A click on piece `index` (1 to 8): the tick cue, then one unit for pieces 5 to 8.
    void click(int index);
    // A mouse button went down on piece `index`. True when the jog timer is to be enabled.
    bool mouseDown(int index, int button);
    // The mouse button came up on piece `index`. True when the jog timer is to be disabled.
    bool mouseUp(int index);
    // One tick of the jog timer: the tick cue, then a step in JogDirection (four units for
    // a negative direction, the right button's).
    void tick();

private:
    void cue();
    // A move from the current position by (dx, dy), the target rounded to whole units.
    void step(double dx, double dy);

    Machine& machine_;
};

} // namespace ductora

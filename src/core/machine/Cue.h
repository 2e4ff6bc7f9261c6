#pragma once

namespace ductora {

// The four mechanical noises; the number is also the sound's resource id minus 100.
enum Cue : int {
    CueTick = 1,      // carriage tick, arrival at home, every jog
    CueGrip = 2,      // the gripper at the pen store
    CueCarousel = 3,  // one turn of the carousel, the sheet back in
    CuePenUpDown = 4, // pen raised or lowered, the sheet out
};

} // namespace ductora

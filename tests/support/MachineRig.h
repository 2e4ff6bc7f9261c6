#pragma once

#include "RecordingHost.h"
#include "TestPictures.h"
#include "machine/Machine.h"

#include <QDir>

namespace ductora::test {

// A machine as the console sets it up at load (792 x 559 sheet, carousel at 514, 66 high),
// reset, on a recording host with a virtual clock (or a host of the test's own kind).
template <typename Host> struct BasicMachineRig {
    Host host;
    Settings settings;
    DrawingDocument drawing;
    Machine machine{host, settings, drawing, testPictures(), QDir::tempPath()};

    BasicMachineRig()
    {
        machine.setupGeometry(BoardLayout{792, 559, 16, 514, 66});
        machine.ResetMachine();
        host = Host();
    }

    MachineState& state() { return machine.state(); }
};

using MachineRig = BasicMachineRig<RecordingHost>;

} // namespace ductora::test

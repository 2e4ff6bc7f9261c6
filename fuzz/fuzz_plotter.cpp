// The plotter device on its line: any bytes, cut into blocks of any size and mixed with
// device-control instructions, end the job without a crash or a hang, never fill the buffer
// past its size, and leave the device answering ESC.O and OS.

#include "FuzzSupport.h"

#include "drawing/PagePlacement.h"
#include "hpgl/HpglStream.h"
#include "plotter/PlotterDevice.h"

#include <string>
#include <string_view>

using namespace ductora;
using namespace ductora::fuzz;

namespace {

// Device control a sender may put anywhere, also inside a command or a label.
constexpr const char* Escapes[] = {
    "\x1b.B",
    "\x1b.L",
    "\x1b.O",
    "\x1b.E",
    "\x1b.A",
    "\x1b.@2048:",
    "\x1b.@1:",
    "\x1b.H80;5;6:",
    "\x1b.I81;;17:",
    "\x1b.N;19:",
    "\x1b.M;;;10;13:",
    "\x1b.R",
    "\x1b.J",
    "\x1b.K",
    "\x1b.Y",
    "\x1b.Z",
    "\x1b.",
    "\x1b",
    "\x05",
    "OS;",
    "OA;",
    "OE;",
    "OP;",
    "PG;",
};

class Source : public HpglStream::Source {
public:
    Source(PlotterDevice& device, std::string_view bytes)
        : device_(device), bytes_(bytes), choices_(bytes)
    {
    }
    void commands(std::vector<PlotCommand>& made, std::vector<PenWidthChange>& widths,
                  HpglPoint pen, bool) override
    {
        made.clear();
        widths.clear();
        pen_ = pen;
    }
    std::int64_t read(char* data, std::int64_t max) override
    {
        for (int guard = 0; guard < 1'000'000; ++guard) {
            const PlotterDevice::Taken t = device_.take(data, max);
            check(device_.used() <= device_.bufferSize(), "the buffer holds no more than its size");
            switch (t.kind) {
            case PlotterDevice::Taken::Bytes:
                check(t.n > 0 && t.n <= max, "bytes within the block");
                return t.n;
            case PlotterDevice::Taken::Query:
            case PlotterDevice::Taken::Page:
                device_.answer({pen_.x, pen_.y});
                break;
            case PlotterDevice::Taken::Empty:
                feed();
                break;
            case PlotterDevice::Taken::End:
                return 0;
            }
        }
        fail("the device keeps the plotting side waiting without end");
    }

private:
    void feed()
    {
        if (at_ >= bytes_.size()) {
            device_.endOfData();
            return;
        }
        if (choices_.below(4) == 0) {
            const char* e = Escapes[choices_.below(sizeof Escapes / sizeof *Escapes)];
            device_.receive(e, std::int64_t(std::char_traits<char>::length(e)));
        }
        const std::size_t n = std::min<std::size_t>(bytes_.size() - at_, 1 + choices_.below(200));
        device_.receive(bytes_.data() + at_, std::int64_t(n));
        at_ += n;
    }

    PlotterDevice& device_;
    std::string_view bytes_;
    Choices choices_;
    std::size_t at_ = 0;
    HpglPoint pen_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    PlotterDevice device;
    QByteArray out;
    device.setOutput([&](const QByteArray& b) {
        if (out.size() < (1 << 20))
            out += b;
    });
    Source source(device, bytes);
    // On the device's page, as a plotter run reads it: RO shifts the axes by its limits.
    HpglStream stream(source, interpreterPage(PlotterPage::a4()));
    stream.run();
    check(device.ended(), "the job ends with its bytes");
    // Whatever the bytes left behind, the state is still readable.
    out.clear();
    static constexpr char Reset[] = "\x1b\x1b.R\x1b.Y\x1b.O";
    device.receive(Reset, sizeof Reset - 1);
    check(out.endsWith("\r"), "ESC.O is answered");
    return 0;
}

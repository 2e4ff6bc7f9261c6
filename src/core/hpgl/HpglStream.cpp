#include "hpgl/HpglStream.h"

#include "hpgl/HpglImport.h"
#include "hpgl/HpglInterpreter.h"
#include "hpgl/HpglLexer.h"

#include <QIODevice>

#include <limits>

namespace ductora {

// The lexer's block device: every read first passes the commands made on, then waits for
// bytes from the source.
class HpglStream::Device : public QIODevice {
public:
    explicit Device(HpglStream& stream) : stream_(stream) { open(ReadOnly | Unbuffered); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        stream_.flush(false);
        return stream_.source_.read(data, max);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    HpglStream& stream_;
};

namespace {
// Small blocks keep the buffer's drain close to what has been plotted.
constexpr std::int64_t StreamBlock = 512;
} // namespace

HpglStream::HpglStream(Source& source, std::optional<HpglPage> page)
    : source_(source), page_(page), device_(std::make_unique<Device>(*this))
{
}

HpglStream::~HpglStream() = default;

void HpglStream::flush(bool all)
{
    if (!interpreter_)
        return;
    interpreter_->plotter().takeCommands(made_, madeWidths_, all);
    source_.commands(made_, madeWidths_, interpreter_->plotter().position(), all);
}

void HpglStream::run()
{
    HpglLexer lexer(device_.get(), StreamBlock);
    // A stream has no end known in advance: commands leave as they are made, so the count
    // bound never fills, and work is bounded by the bytes that arrive rather than by a total.
    interpreter_ = std::make_unique<HpglInterpreter>(lexer, report_, HpglLimits::MaxCommands,
                                                     std::numeric_limits<std::int64_t>::max() / 4);
    if (page_)
        interpreter_->placeOnPage(*page_);
    interpreter_->run();
    flush(true);
    interpreter_.reset();
}

} // namespace ductora

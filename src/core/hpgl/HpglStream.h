#pragma once

#include "common/DrawingDocument.h"
#include "hpgl/HpglPage.h"
#include "hpgl/HpglPlotter.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace ductora {

class HpglInterpreter;

// HP-GL read as it arrives, from a line rather than a file: the import's lexer and interpreter
// pull bytes from a source that waits for them, and before every pull the machine's commands
// made so far are handed on, so that a command reaches the plotting side as soon as its bytes
// have been read. Commands stay in plotter units, where the plotter put them (no move to
// >= 0: a stream's page is fixed). A label or a polygon split across pulls is read whole.
class HpglStream {
public:
    class Source {
    public:
        virtual ~Source() = default;
        // Commands made since the last call (appended to `made`, which the callee may empty),
        // the pen width changes among them (indices into `made`; the callee empties both
        // together) and where the pen now is, plotter units before rotation. `settled`: the
        // interpreter has read every byte given so far, so nothing is held back.
        virtual void commands(std::vector<PlotCommand>& made, std::vector<PenWidthChange>& widths,
                              HpglPoint pen, bool settled) = 0;
        // Up to max bytes into data, waiting until there is at least one; 0 at the end.
        virtual std::int64_t read(char* data, std::int64_t max) = 0;
    };

    // On `page`, when given: see HpglInterpreter::placeOnPage.
    explicit HpglStream(Source& source, std::optional<HpglPage> page = std::nullopt);
    ~HpglStream();

    // Reads until the source ends.
    void run();
    // What the interpreter skipped so far.
    const LoadReport& report() const { return report_; }

    // Hands on the commands made so far; `all` also the pen-up travel still held back.
    void flush(bool all);

private:
    class Device;
    Source& source_;
    std::optional<HpglPage> page_;
    LoadReport report_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<HpglInterpreter> interpreter_;
    std::vector<PlotCommand> made_;
    std::vector<PenWidthChange> madeWidths_;
};

} // namespace ductora

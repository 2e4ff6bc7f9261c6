#pragma once

#include "common/DrawingDocument.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ductora {

// The width an HP-GL drawing's pen has at each command, walked in command order: the
// default until the first change, then each change from its command on. The drawing run and
// the drawing's vectors both draw by it, so the sheet and an exported file agree.
class PenWidthCursor {
public:
    explicit PenWidthCursor(const std::vector<PenWidthChange>& changes) : changes_(changes) {}

    // The width, in plotter units, command `index` (from 0) is drawn with; indexes are asked
    // for in increasing order.
    float widthAt(std::int64_t index)
    {
        for (; next_ < changes_.size() && changes_[next_].Index <= index; ++next_)
            width_ = changes_[next_].Width;
        return width_;
    }

private:
    const std::vector<PenWidthChange>& changes_;
    std::size_t next_ = 0;
    float width_ = DefaultHpglPenWidth;
};

} // namespace ductora

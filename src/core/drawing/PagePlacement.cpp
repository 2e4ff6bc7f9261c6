#include "drawing/PagePlacement.h"

#include "hpgl/HpglImport.h"
#include "hpgl/HpglPlotter.h"

#include <algorithm>
#include <cmath>

namespace ductora {

HpglPage interpreterPage(const PlotterPage& page)
{
    return {page.clipRight, page.clipTop, page.p1x, page.p1y, page.p2x, page.p2y};
}

bool drawingForPage(const DrawingDocument& fitted, const PlotterPage& page,
                    const PenTable<Color>& penColors, DrawingDocument& out, QString* error)
{
    // Read without a file (only ever made in memory), a drawing RO left alone is where the
    // plotter puts it already, as long as it keeps to its own P1/P2.
    if (fitted.Reading != DrawingReading::Hpgl ||
        (fitted.DrawingPath.isEmpty() && !fitted.HpglTurned)) {
        out = fitted;
        return true;
    }
    if (fitted.DrawingPath.isEmpty()) {
        if (error)
            *error =
                QStringLiteral("The turned drawing has no file to be read again for the page.");
        return false;
    }
    HpglImportOptions options;
    options.PenColors = penColors;
    options.Page = interpreterPage(page);
    DrawingDocument read;
    if (!readHpglFile(fitted.DrawingPath, read, error, options))
        return false;
    out = fitted;
    out.Commands = std::move(read.Commands);
    out.PensUsed = read.PensUsed;
    out.MaxX = read.MaxX;
    out.MaxY = read.MaxY;
    out.PageStarts = std::move(read.PageStarts);
    out.PenWidths = std::move(read.PenWidths);
    out.HpglOriginX = read.HpglOriginX;
    out.HpglOriginY = read.HpglOriginY;
    return true;
}

float pageScale(const PlotterPage& page, std::int32_t boardWidth, std::int32_t boardHeight)
{
    return static_cast<float>(page.boardScale(boardWidth, boardHeight));
}

std::int32_t pagePixel(float scale, double units)
{
    const float v = static_cast<float>(units);
    return roundToInt32(static_cast<float>(double(scale) * double(v)));
}

namespace {

// The plotter's pen on its page, command by command, as a plotter on a line moves it: the
// machine's commands it gives rise to, in plotter units from the paper's corner.
class PagePen {
public:
    PagePen(const PlotterPage& page, std::vector<PlotCommand>& out) : page_(page), out_(out) {}

    void travelTo(HpglPoint p)
    {
        at_ = p;
        inkDown_ = false;
        // The carriage stops at the hard-clip limits.
        machineCommand(
            "PU", {std::clamp(p.x, 0.0, page_.clipRight), std::clamp(p.y, 0.0, page_.clipTop)});
    }

    void drawTo(HpglPoint p)
    {
        HpglPoint a = at_;
        HpglPoint b = p;
        at_ = p;
        if (!clipHpglSegment(a, b, HpglRect{0, 0, page_.clipRight, page_.clipTop})) {
            lift();
            return;
        }
        if (!inkDown_) {
            // Coming (back) inside the limits: to where the line enters, lowered there.
            if (!(lastTravel_ && lastTravel_->x == a.x && lastTravel_->y == a.y))
                machineCommand("PU", a);
            machineCommand("PD", b);
            inkDown_ = true;
        } else {
            machineCommand("PA", b);
        }
        if (b.x != p.x || b.y != p.y)
            lift(); // the line goes on past the limits
    }

    void lift()
    {
        if (!inkDown_)
            return;
        out_.push_back({"PU"}); // raised where it stands
        inkDown_ = false;
        lastTravel_.reset();
    }

    std::int32_t maxX = 0;
    std::int32_t maxY = 0;

private:
    void machineCommand(const char* mnemonic, HpglPoint p)
    {
        const double x = page_.marginX() + p.x;
        const double y = page_.marginY() + p.y;
        out_.push_back({mnemonic, static_cast<float>(x), static_cast<float>(y)});
        maxX = std::max(maxX, roundToInt32(std::ceil(x)));
        maxY = std::max(maxY, roundToInt32(std::ceil(y)));
        if (out_.back().Mnemonic == "PU")
            lastTravel_ = p;
        else
            lastTravel_.reset();
    }

    const PlotterPage& page_;
    std::vector<PlotCommand>& out_;
    HpglPoint at_;
    bool inkDown_ = false;
    std::optional<HpglPoint> lastTravel_; // where the last command, a travel, went
};

bool hasPair(const PlotCommand& c)
{
    return c.Arg1 > -1.0f && c.Arg2 > -1.0f;
}

} // namespace

DrawingDocument placedOnPage(const DrawingDocument& fitted, const PlotterPage& page,
                             std::int32_t boardWidth, std::int32_t boardHeight)
{
    if (fitted.Reading != DrawingReading::Hpgl)
        return fitted;
    DrawingDocument out = fitted;
    out.Commands.clear();
    out.Commands.reserve(fitted.Commands.size() + fitted.Commands.size() / 8);
    out.PenWidths.clear();
    out.PageStarts.clear();
    PagePen pen(page, out.Commands);

    std::size_t nextWidth = 0;
    std::size_t nextPage = 0;
    bool down = false;
    for (std::size_t i = 0; i < fitted.Commands.size(); ++i) {
        // What changes at a command changes where its machine commands begin.
        const std::int64_t at = std::int64_t(out.Commands.size());
        for (; nextWidth < fitted.PenWidths.size() &&
               fitted.PenWidths[nextWidth].Index <= std::int64_t(i);
             ++nextWidth)
            out.PenWidths.push_back({at, fitted.PenWidths[nextWidth].Width});
        for (;
             nextPage < fitted.PageStarts.size() && fitted.PageStarts[nextPage] <= std::int64_t(i);
             ++nextPage)
            out.PageStarts.push_back(at);

        const PlotCommand& c = fitted.Commands[i];
        const bool pu = c.Mnemonic == "PU";
        const bool pd = c.Mnemonic == "PD";
        if (!(pu || pd || c.Mnemonic == "PA") || !hasPair(c)) {
            out.Commands.push_back(c);
            continue;
        }
        const HpglPoint p{double(c.Arg1) + fitted.HpglOriginX, double(c.Arg2) + fitted.HpglOriginY};
        if (pu)
            down = false;
        else if (pd)
            down = true;
        if (down)
            pen.drawTo(p);
        else
            pen.travelTo(p);
    }
    out.MaxX = pen.maxX;
    out.MaxY = pen.maxY;
    out.DrawScale = pageScale(page, boardWidth, boardHeight);
    out.HpglOriginX = 0;
    out.HpglOriginY = 0;
    return out;
}

} // namespace ductora

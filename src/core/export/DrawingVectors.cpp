#include "export/DrawingVectors.h"

#include "common/PenWidthCursor.h"
#include "common/Rounding.h"
#include "drawing/PageMillimetres.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <optional>

namespace ductora {
namespace {

constexpr double DotLength = 0.01; // sheet pixels

bool isCoordinateCommand(const MnemonicText& m)
{
    return m == "PA" || m == "PU" || m == "PD";
}

} // namespace

DrawingVectors drawingVectors(const std::vector<PlotCommand>& commands, float scale,
                              DrawingReading reading, const std::vector<PenWidthChange>& penWidths,
                              const Settings& settings, QSize sheet)
{
    DrawingVectors v;
    v.sheet = sheet;
    v.background = settings.PaperColor;
    const std::optional<double> mmPerPixel =
        millimetresPerSheetPixel(reading, scale, sheet.width());
    if (mmPerPixel)
        v.pageMm = QSizeF(sheet.width() * *mmPerPixel, sheet.height() * *mmPerPixel);
    if (!commands.empty() && commands.front().Mnemonic == "BK") {
        const std::optional<std::int32_t> c = tryRoundToInt32(commands.front().Arg1);
        if (c && *c >= 0 && *c <= 0xFFFFFF)
            v.background = Color(*c);
    }

    const bool hpgl = reading == DrawingReading::Hpgl;
    // An HP-GL pen draws at its width at the drawing's scale, as on the sheet; a plot file
    // with one-pixel lines. A pen whose width changes gets a path for each of its widths.
    const bool widePens = hpgl && mmPerPixel && *mmPerPixel > 0;
    PenWidthCursor widths(penWidths);
    std::array<std::vector<DrawingVectors::PenPath>, PenCount + 1> paths;
    double width = widePens ? double(DefaultHpglPenWidth) * double(scale) : 1.0;
    // The path the current pen draws into at its current width.
    const auto pathOf = [&](int p) -> QPainterPath& {
        std::vector<DrawingVectors::PenPath>& own = paths[std::size_t(p)];
        const auto same =
            std::find_if(own.begin(), own.end(),
                         [&](const DrawingVectors::PenPath& o) { return o.width == width; });
        if (same != own.end())
            return same->path;
        own.push_back({p, settings.PenColors[p], width, {}});
        return own.back().path;
    };
    int pen = 0; // none mounted, as after a reset
    bool down = false;
    // The pen's point on the page; row 0 is the sheet's top, as on the sheet.
    QPointF at(0, sheet.height() - 1);
    bool drawing = false; // a subpath of the current pen is open at `at`
    const auto penDown = [&] {
        if (pen == 0)
            return;
        if (!down && hpgl) {
            // The dot a lowered pen leaves: a stroke too short to see, which the round cap
            // makes a dot (a path drops a line to the point it stands on).
            QPainterPath& path = pathOf(pen);
            path.moveTo(at);
            path.lineTo(at + QPointF(DotLength, 0));
            drawing = true;
        }
        down = true;
    };
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const PlotCommand& c = commands[i];
        if (widePens) {
            const double now = double(widths.widthAt(std::int64_t(i))) * double(scale);
            if (now != width) {
                // The line goes on at the new width from where it stands, in a path of its own.
                width = now;
                drawing = false;
            }
        }
        if (c.Mnemonic == "PU") {
            down = false;
            drawing = false;
        } else if (c.Mnemonic == "PD") {
            penDown();
        }
        if (isCoordinateCommand(c.Mnemonic) && c.Arg1 > -1.0f && c.Arg2 > -1.0f) {
            const double x = static_cast<float>(double(scale) * double(c.Arg1));
            const double y = static_cast<float>(double(scale) * double(c.Arg2));
            const QPointF to(x, sheet.height() - 1 - y);
            if (down && pen != 0) {
                QPainterPath& path = pathOf(pen);
                if (!drawing)
                    path.moveTo(at);
                path.lineTo(to);
                drawing = true;
            }
            at = to;
        } else if (c.Mnemonic == "SP") {
            const std::optional<std::int32_t> next = tryRoundToInt32(c.Arg1);
            if (next && PenTable<bool>::isPen(*next) && *next != pen) {
                // The exchange takes the pen away and brings the next one back to this point,
                // lowered as the last one was.
                const bool wasDown = down && pen != 0;
                pen = *next;
                down = false;
                drawing = false;
                if (wasDown)
                    penDown();
            }
        }
    }

    for (int p = 1; p <= PenCount; ++p) {
        for (DrawingVectors::PenPath& part : paths[std::size_t(p)]) {
            if (!part.path.isEmpty())
                v.pens.push_back(std::move(part));
        }
    }
    return v;
}

void DrawingVectors::paint(QPainter& painter, const QRectF& target) const
{
    if (sheet.isEmpty() || target.isEmpty())
        return;
    const double k = std::min(target.width() / sheet.width(), target.height() / sheet.height());
    const QSizeF shown(sheet.width() * k, sheet.height() * k);
    const QRectF page(target.center() - QPointF(shown.width() / 2, shown.height() / 2), shown);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(page, toQColor(background));
    painter.setClipRect(page);
    painter.translate(page.topLeft());
    painter.scale(k, k);
    // Pixel centres: the sheet's pixel (0, 0) covers the unit square from the corner.
    painter.translate(0.5, 0.5);
    for (const PenPath& p : pens) {
        painter.setPen(
            QPen(toQColor(p.color), p.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(p.path);
    }
    painter.restore();
}

} // namespace ductora

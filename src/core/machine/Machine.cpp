#include "machine/Machine.h"

#include "common/Rounding.h"
#include "machine/Sprites.h"

#include <QDir>

#include <cmath>
#include <utility>

namespace ductora {

namespace {

constexpr int HolderSize = 32;
constexpr int BarWidth = 15;
constexpr int CarouselPauseMs = 500;
constexpr int SlowStepDelay = 10;
constexpr int ParkingOffset = 16; // the parking point lies this far left of the pick-up point

// Marks the machine busy with an exchange for as long as the guard lives.
class ExchangeGuard {
public:
    explicit ExchangeGuard(bool& flag) : flag_(flag), previous_(std::exchange(flag, true)) {}
    ~ExchangeGuard() { flag_ = previous_; }
    ExchangeGuard(const ExchangeGuard&) = delete;
    ExchangeGuard& operator=(const ExchangeGuard&) = delete;

private:
    bool& flag_;
    bool previous_;
};

} // namespace

Machine::Machine(MachineHost& host, Settings& settings, DrawingDocument& drawing,
                 MachinePictures pictures, QString programFolder)
    : host_(host), settings_(settings), drawing_(drawing), pictures_(std::move(pictures)),
      programFolder_(std::move(programFolder)),
      buffer_(HolderSize, HolderSize, QImage::Format_RGB32)
{
    buffer_.fill(toQRgb(DefaultPaperColor));
}

void Machine::setupGeometry(const BoardLayout& layout)
{
    MachineState& s = state_;
    s.HolderRect = {0, 0, HolderSize - 1, HolderSize - 1};
    s.BarRect = {0, 0, BarWidth - 1, roundToInt32(layout.boardInnerHeight - 2)};
    s.HotX = 26;
    s.HotY = 16;
    s.BoardWidth = roundToInt32(layout.boardInnerWidth);
    s.BoardHeight = roundToInt32(layout.boardInnerHeight);
    s.OriginX = 0;
    s.OriginY = s.BoardHeight - 1;
    s.StorageX = s.BoardWidth + 5;
    const std::int32_t halfStorage = roundToInt32(layout.storageHeight) / 2;
    s.StorageY = roundToInt32(double(s.OriginY) -
                              (double(layout.storageTop) + halfStorage - layout.boardTop));

    sheet_.resize(s.BoardWidth, s.BoardHeight);
    barBuf_ = QImage(BarWidth, s.BoardHeight, QImage::Format_RGB32);
    barBuf_.fill(toQRgb(sheet_.backgroundColor()));
}

void Machine::ResetMachine()
{
    MachineState& s = state_;
    s.PenIsDown = false;
    s.CurrentPen = 0;
    s.InkColor = settings_.PenColors[1];
    s.StepDelay = 1;
    s.SavedStepDelay = 1;
    // The forgotten pen must not linger in the pictures: empty open holder, pen-up icon.
    setHolder({PictureList::ILB, 1});
    setPenButton(3);

    sheet_.setBackgroundColor(settings_.PaperColor);
    sheet_.clear();
    spritesOnSheet_ = false;
    spritesPending_ = false;

    s.PenX = 0;
    s.PenY = 0;
    sheet_.setCurrentPoint(QPointF(s.OriginX, s.OriginY));
    s.SpriteLeft = s.OriginX;
    s.SpriteTop = s.OriginY;

    drawing_.DrawScale = 1.0f;
    drawing_.Commands.clear();

    takeBlankSnapshots();
    host_.refreshSheet(sheet_.image().rect());

    drawing_.DrawingTitle = QStringLiteral("No title");
    drawing_.DrawingPath = QDir(programFolder_).filePath(drawing_.DrawingTitle + ".plt");
    host_.showTitle(drawing_.DrawingTitle);
    host_.showProgress(0, 0);
    host_.showScale(QStringLiteral("1"));
    host_.showElapsed(QStringLiteral("00:00:00"));

    s.SheetChanged = false;
}

void Machine::clearSheetForRun(Color background)
{
    sheet_.setBackgroundColor(background);
    sheet_.clear();
    spritesOnSheet_ = false;
    spritesPending_ = false;
    takeBlankSnapshots();
    host_.refreshSheet(sheet_.image().rect());
}

void Machine::takeBlankSnapshots()
{
    const MachineState& s = state_;
    snapshotBlock(buffer_, sheet_.image(), s.OriginX - s.HotX, s.OriginY - s.HotY,
                  sheet_.backgroundColor());
    snapshotBlock(barBuf_, sheet_.image(), 0, 0, sheet_.backgroundColor());
}

void Machine::Move2XY(std::int32_t TargetX, std::int32_t TargetY)
{
    MachineState& s = state_;
    if (double(s.PenX) == double(TargetX) && double(s.PenY) == double(TargetY))
        return;
    host_.showTarget(TargetX, TargetY);

    const float dx = static_cast<float>(double(TargetX) - double(s.PenX));
    const float dy = static_cast<float>(double(TargetY) - double(s.PenY));
    // A distance beyond 32 bits is no move the machine can make: it ends without motion.
    const std::optional<std::int32_t> units =
        tryRoundToInt32(std::max(std::abs(double(dx)), std::abs(double(dy))));
    if (!units)
        return;
    std::int32_t g = *units;

    std::int32_t h = 1;
    if (settings_.FastMovement) {
        if (g == 0)
            return;
        h = g > 200 ? 20 : g > 100 ? 10 : g > 50 ? 5 : g > 20 ? 2 : 1;
    }
    if (settings_.QuickJump && !s.PenIsDown) {
        g = 1;
        h = 1;
    }
    if (g == 0)
        return;

    const float ux = static_cast<float>(double(dx) / g);
    const float uy = static_cast<float>(double(dy) / g);
    const std::int32_t n = g / h + (g % h != 0 ? 1 : 0);
    const float r = g % h == 0 ? static_cast<float>(h) : static_cast<float>(double(g) / n);

    const MachineTimeline::Action paced(timeline_);
    const int delay = s.StepDelay;
    for (std::int32_t k = 1; k <= n; ++k) {
        const float fromX = s.PenX, fromY = s.PenY;
        s.PenX = static_cast<float>(double(s.PenX) + double(r) * ux);
        s.PenY = static_cast<float>(double(s.PenY) + double(r) * uy);
        if (s.PenX > s.BoardWidth)
            s.PenX = static_cast<float>(s.BoardWidth);
        if (s.PenY >= s.BoardHeight - 1)
            s.PenY = static_cast<float>(s.BoardHeight - 1);
        if (s.PenX < 0)
            s.PenX = 0;
        if (s.PenY < 0)
            s.PenY = 0;
        motionStep(roundToInt32(double(s.PenX) - s.HotX),
                   roundToInt32(double(s.OriginY) - s.PenY - s.HotY));
        timeline_.sleep(delay);
        // A step that left the pen where it was (held at the sheet's edge, or too small to
        // register) means every later step does the same. A target far off the sheet would
        // otherwise keep the machine standing still for hours; it waits no longer than a
        // move across the sheet.
        if (s.PenX == fromX && s.PenY == fromY && n - k > s.BoardWidth)
            break;
    }
}

void Machine::motionStep(std::int32_t L, std::int32_t T)
{
    MachineState& s = state_;
    ++motionSteps_;
    QRect changed;
    if (!spritesDeferred_) {
        restoreUnderSprites();
        changed = QRect(s.SpriteLeft, 0, BarWidth, s.BoardHeight) |
                  QRect(s.SpriteLeft, s.SpriteTop, HolderSize, HolderSize);
    }
    if (s.PenIsDown)
        changed |= sheet_.lineTo(QPointF(double(s.PenX) + s.OriginX, double(s.OriginY) - s.PenY),
                                 s.InkColor);
    s.SpriteLeft = L;
    s.SpriteTop = T;
    holderOnSheet_ = holder_;
    if (spritesDeferred_) {
        spritesPending_ = true;
        return;
    }
    drawSprites();
    changed |= QRect(L, 0, BarWidth, s.BoardHeight) | QRect(L, T, HolderSize, HolderSize);
    host_.refreshSheet(changed & sheet_.image().rect());
}

void Machine::restoreUnderSprites()
{
    const MachineState& s = state_;
    copyBlock(sheet_.image(), s.SpriteLeft, s.SpriteTop, buffer_, 0, 0, HolderSize, HolderSize);
    copyBlock(sheet_.image(), s.SpriteLeft, 0, barBuf_, 0, 0, BarWidth, s.BoardHeight);
    spritesOnSheet_ = false;
}

void Machine::drawSprites()
{
    const MachineState& s = state_;
    QImage& sheet = sheet_.image();
    snapshotBlock(buffer_, sheet, s.SpriteLeft, s.SpriteTop, sheet_.backgroundColor());
    snapshotBlock(barBuf_, sheet, s.SpriteLeft, 0, sheet_.backgroundColor());
    TransparentBlit(sheet, sheet, pictures_.bar, s.BarRect, s.SpriteLeft, 0, White);
    TransparentBlit(sheet, sheet, pictures_.image(holderOnSheet_), s.HolderRect, s.SpriteLeft,
                    s.SpriteTop, White);
    spritesOnSheet_ = true;
}

void Machine::setSpritesDeferred(bool deferred)
{
    if (deferred == spritesDeferred_)
        return;
    spritesDeferred_ = deferred;
    if (deferred) {
        if (spritesOnSheet_)
            restoreUnderSprites();
        spritesPending_ = false;
    } else if (spritesPending_) {
        // Where the last step left them, as a step-by-step run would have drawn them.
        spritesPending_ = false;
        drawSprites();
        host_.refreshSheet(sheet_.image().rect());
    }
}

void Machine::RaisePen()
{
    MachineState& s = state_;
    if (s.CurrentPen == 0)
        return;
    setHolder({PictureList::ILH, s.CurrentPen});
    setPenButton(3);
    s.PenIsDown = false;
    cue(CuePenUpDown);
    host_.yieldOnce();
}

void Machine::DownPen()
{
    MachineState& s = state_;
    if (s.CurrentPen == 0)
        return;
    setHolder({PictureList::ILH, s.CurrentPen + 8});
    setPenButton(4);
    s.PenIsDown = true;
    sheet_.setCurrentPoint(
        QPointF(static_cast<float>(s.PenX + s.OriginX), static_cast<float>(s.OriginY - s.PenY)));
    cue(CuePenUpDown);
    host_.yieldOnce();
}

void Machine::ChangePen(std::int32_t pen)
{
    MachineState& s = state_;
    if (pen == s.CurrentPen)
        return;
    if (pen > PenCount)
        pen = pen % PenCount + 1;
    // No pen has a negative number; such a request leaves the machine as it is.
    if (pen < 0)
        return;

    ExchangeGuard busy(exchanging_);
    const MachineTimeline::Action paced(timeline_);
    ++exchanges_;
    s.ResumeX = roundToInt32(s.PenX);
    s.ResumeY = roundToInt32(s.PenY);
    s.SavedStepDelay = s.StepDelay;
    s.StepDelay = 1;
    s.ResumePenDown = s.PenIsDown;

    RaisePen();
    if (ending())
        return;
    Move2XY(s.StorageX, s.StorageY);
    if (ending())
        return;
    cue(CueGrip);
    setHolder({PictureList::ILB, 2});
    s.StepDelay = SlowStepDelay;
    Move2XY(s.StorageX - ParkingOffset, s.StorageY);
    if (ending())
        return;
    setHolder({PictureList::ILB, 1});
    if (pen == 0) {
        s.CurrentPen = 0;
        return;
    }

    int steps = pen - s.CurrentPen;
    if (steps < 0)
        steps += PenCount;
    int position = s.CurrentPen;
    for (int i = 0; i < steps; ++i) {
        position = position % PenCount + 1;
        setCarousel(position);
        cue(CueCarousel);
        host_.yieldOnce();
        if (ending())
            return;
        timeline_.pause(CarouselPauseMs);
        if (ending())
            return;
    }

    Move2XY(s.StorageX, s.StorageY);
    if (ending())
        return;
    setHolder({PictureList::ILH, pen});
    cue(CueGrip);
    s.InkColor = settings_.PenColors[pen];

    if (s.Drawing) {
        s.CurrentPen = pen;
        s.StepDelay = 1;
        Move2XY(s.ResumeX, s.ResumeY);
        if (ending())
            return;
        if (s.ResumePenDown != s.PenIsDown) {
            if (s.ResumePenDown)
                DownPen();
            else
                RaisePen();
        }
        s.StepDelay = s.SavedStepDelay;
    } else {
        Move2XY(s.StorageX - ParkingOffset, s.StorageY);
    }
    s.CurrentPen = pen;
}

void Machine::Release()
{
    if (state_.CurrentPen == 0)
        return;
    ExchangeGuard busy(exchanging_);
    const MachineTimeline::Action paced(timeline_);
    RaisePen();
    if (ending())
        return;
    ChangePen(0);
}

void Machine::GoHome()
{
    MachineState& s = state_;
    const MachineTimeline::Action paced(timeline_);
    s.Drawing = false;
    RaisePen();
    if (ending())
        return;
    s.StepDelay = 1;
    Move2XY(0, 0);
    cue(CueTick);
}

void Machine::setHolder(PictureRef picture)
{
    holder_ = picture;
}

void Machine::setCarousel(int picture)
{
    carousel_ = {PictureList::ILS, picture};
    host_.showCarousel(picture);
}

void Machine::setPenButton(int picture)
{
    penButton_ = {PictureList::ILB, picture};
    host_.showPenButton(picture);
}

void Machine::cue(Cue c)
{
    if (settings_.SoundsEnabled)
        host_.playCue(c);
}

} // namespace ductora

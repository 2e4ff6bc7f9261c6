#include "machine/Machine.h"

#include "common/Rounding.h"
#include "machine/MotionPlan.h"
#include "machine/Sprites.h"

#include <QDir>

#include <cmath>
#include <utility>

namespace ductora {

namespace {

constexpr int HolderSize = 32;
constexpr int BarWidth = 15;

// Marks the machine busy with an exchange for as long as the guard lives.
class ExchangeGuard {
public:
    explicit ExchangeGuard(std::atomic<bool>& flag) : flag_(flag), previous_(flag.exchange(true)) {}
    ~ExchangeGuard() { flag_.store(previous_); }
    ExchangeGuard(const ExchangeGuard&) = delete;
    ExchangeGuard& operator=(const ExchangeGuard&) = delete;

private:
    std::atomic<bool>& flag_;
    bool previous_;
};

} // namespace

Machine::Machine(MachineHost& host, Settings& settings, DrawingDocument& drawing,
                 MachinePictures pictures, ProgramFolders folders)
    : host_(host), settings_(settings), drawing_(drawing), pictures_(std::move(pictures)),
      folders_(std::move(folders)), buffer_(HolderSize, HolderSize, QImage::Format_RGB32)
{
    buffer_.fill(toQRgb(DefaultPaperColor));
}

Machine::Machine(MachineHost& host, Settings& settings, DrawingDocument& drawing,
                 MachinePictures pictures, const QString& programFolder)
    : Machine(host, settings, drawing, std::move(pictures),
              ProgramFolders::besideProgram(programFolder))
{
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
    drawing_.DrawingPath = QDir(folders_.program).filePath(drawing_.DrawingTitle + ".plt");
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

    const std::optional<MovePlan> plan = planMove(s, settings_, TargetX, TargetY);
    if (!plan)
        return;

    const MachineTimeline::Action paced(timeline_);
    const int delay = s.StepDelay;
    for (std::int32_t k = 1; k <= plan->steps; ++k) {
        const bool advancing = advancePen(s, *plan, k);
        motionStep(roundToInt32(double(s.PenX) - s.HotX),
                   roundToInt32(double(s.OriginY) - s.PenY - s.HotY));
        timeline_.sleep(delay);
        // A program that is ending stops the carriage at its next step.
        if (!advancing || ending())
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

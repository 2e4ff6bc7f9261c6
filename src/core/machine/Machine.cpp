#include "machine/Machine.h"

#include "common/Rounding.h"
#include "machine/MotionPlan.h"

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
      folders_(std::move(folders))
{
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

    clearSheetForRun(settings_.PaperColor);

    s.PenX = 0;
    s.PenY = 0;
    sheet_.setCurrentPoint(QPointF(s.OriginX, s.OriginY));
    s.SpriteLeft = s.OriginX;
    s.SpriteTop = s.OriginY;

    drawing_.DrawScale = 1.0f;
    drawing_.Commands.clear();
    drawing_.PenWidths.clear();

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
    publishFrame(sheet_.rect(), false, state_.SpriteLeft, state_.SpriteTop);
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
    if (!host_.watchesSteps()) {
        moveUnwatched(*plan);
        return;
    }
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
    QRect inked;
    if (s.PenIsDown) {
        const QPointF tipAt(double(s.PenX) + s.OriginX, double(s.OriginY) - s.PenY);
        inked = penTip_ ? sheet_.strokeTo(tipAt, s.InkColor, *penTip_)
                        : sheet_.lineTo(tipAt, s.InkColor);
    }
    // A picture set since the last step reaches the screen only now.
    holderOnSheet_ = holder_;
    publishFrame(inked, true, L, T);
}

void Machine::publishFrame(QRect paperChanged, bool spritesShown, std::int32_t spriteLeft,
                           std::int32_t spriteTop)
{
    MachineState& s = state_;
    s.SpriteLeft = spriteLeft;
    s.SpriteTop = spriteTop;
    frame_.step = motionSteps_;
    frame_.spritesShown = spritesShown;
    frame_.spriteLeft = spriteLeft;
    frame_.spriteTop = spriteTop;
    frame_.barRect = s.BarRect;
    frame_.holderRect = s.HolderRect;
    // Shared pictures, set again only when they changed: a frame a step is a frame a
    // million times for a large drawing.
    if (framePicturesStale_ || frame_.holderPicture != holderOnSheet_) {
        frame_.bar = pictures_.bar;
        frame_.holder = pictures_.image(holderOnSheet_);
        frame_.holderPicture = holderOnSheet_;
        framePicturesStale_ = false;
    }
    frame_.paperChanged = paperChanged;
    host_.showFrame(frame_, sheet_.image());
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

void Machine::inkWherePenTouches()
{
    MachineState& s = state_;
    if (!penTip_ || !s.PenIsDown)
        return;
    const QPointF tipAt(static_cast<float>(s.PenX + s.OriginX),
                        static_cast<float>(s.OriginY - s.PenY));
    publishFrame(sheet_.strokeTo(tipAt, s.InkColor, *penTip_), frame_.spritesShown, s.SpriteLeft,
                 s.SpriteTop);
}

void Machine::ChangePen(std::int32_t pen)
{
    MachineState& s = state_;
    if (pen == s.CurrentPen)
        return;
    pen = carouselPen(pen);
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

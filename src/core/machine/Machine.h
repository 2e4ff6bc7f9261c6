#pragma once

#include "common/DrawingDocument.h"
#include "common/Settings.h"
#include "machine/MachineHost.h"
#include "machine/MachinePictures.h"
#include "machine/MachineState.h"
#include "machine/MachineTimeline.h"
#include "machine/Sheet.h"
#include "machine/SheetFrame.h"
#include "settings/ProgramFolders.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <cstdint>
#include <optional>
#include <utility>

namespace ductora {

// Where the console placed the sheet and the carousel, in main-window pixels; the machine's
// geometry is computed from it when the window loads.
struct BoardLayout {
    double boardInnerWidth = 0;
    double boardInnerHeight = 0;
    int boardTop = 0;
    int storageTop = 0;
    double storageHeight = 0;
};

// The simulated plotter: its state, the sheet, the two sprites (carriage bar and pen holder)
// and the operations that move and change pens. It reaches the window only through its host.
struct MovePlan;

class Machine {
public:
    Machine(MachineHost& host, Settings& settings, DrawingDocument& drawing,
            MachinePictures pictures, ProgramFolders folders);
    // Drawings and settings beside the program in programFolder.
    Machine(MachineHost& host, Settings& settings, DrawingDocument& drawing,
            MachinePictures pictures, const QString& programFolder);

    // Window-load geometry, then the sheet is sized to BoardWidth x BoardHeight.
    void setupGeometry(const BoardLayout& layout);

    void ResetMachine();
    void Move2XY(std::int32_t TargetX, std::int32_t TargetY);
    void RaisePen();
    void DownPen();
    // The disc of the pen tip where the lowered pen stands, when a tip is set: the dot of a
    // drawing's PD without movement and the round start of its every line. The lowering
    // after a pen exchange resumes a line and leaves none.
    void inkWherePenTouches();
    void ChangePen(std::int32_t pen);
    void Release();
    void GoHome();

    // The pen's mark while an HP-GL drawing runs: lines as wide as the tip, and a disc of it
    // wherever the pen is lowered. Without a tip (the plot-file dialect, moves by hand) lines
    // are one pixel and a lowering leaves nothing. Neither changes the steps or their time.
    void setPenTip(std::optional<PenTip> tip) { penTip_ = std::move(tip); }
    const std::optional<PenTip>& penTip() const { return penTip_; }

    // Clears the paper to `background`; the carriage is shown again at the next step.
    void clearSheetForRun(Color background);

    // True while a pen exchange runs; the console ignores pen requests meanwhile. Read from
    // any thread.
    bool isExchanging() const { return exchanging_.load(); }

    MachineState& state() { return state_; }
    const MachineState& state() const { return state_; }
    // The paper: the ink alone, never the carriage or the holder.
    Sheet& sheet() { return sheet_; }
    const Sheet& sheet() const { return sheet_; }
    // What stood over the paper at the last frame the host was shown.
    const SheetFrame& shownFrame() const { return frame_; }
    MachineHost& host() { return host_; }
    // The one timeline of whatever the machine does now.
    MachineTimeline& timeline() { return timeline_; }
    Settings& settings() { return settings_; }
    DrawingDocument& drawing() { return drawing_; }
    const MachinePictures& pictures() const { return pictures_; }
    const ProgramFolders& folders() const { return folders_; }
    // New pictures (the pens recoloured); the sprites take them at their next step.
    void setPictures(MachinePictures pictures)
    {
        pictures_ = std::move(pictures);
        framePicturesStale_ = true;
    }

    // The picture the holder sprite shows at its next motion step.
    PictureRef holderPicture() const { return holder_; }
    PictureRef carouselPicture() const { return carousel_; }
    PictureRef penButtonPicture() const { return penButton_; }

    // Counters for the renderer's report.
    std::uint64_t motionSteps() const { return motionSteps_; }
    std::uint64_t exchanges() const { return exchanges_; }

private:
    void motionStep(std::int32_t L, std::int32_t T);
    // The steps of a move with nobody watching them: ink and counters as motionStep leaves
    // them, the sprites placed and the host shown once, at the end.
    void moveUnwatched(const MovePlan& plan);
    // Tells the host what changed, with the sprites placed at (spriteLeft, spriteTop); a
    // cleared paper hides them until the next step. (The place comes in registers: read back
    // from the state just written, it would wait for the stores.)
    void publishFrame(QRect paperChanged, bool spritesShown, std::int32_t spriteLeft,
                      std::int32_t spriteTop);
    void setHolder(PictureRef picture);
    void setCarousel(int picture);
    void setPenButton(int picture);
    void cue(Cue c);
    bool ending() const { return host_.isShuttingDown(); }

    MachineHost& host_;
    MachineTimeline timeline_{host_};
    Settings& settings_;
    DrawingDocument& drawing_;
    MachinePictures pictures_;
    ProgramFolders folders_;

    MachineState state_;
    Sheet sheet_;
    SheetFrame frame_;

    PictureRef holder_{PictureList::ILB, 1};
    PictureRef carousel_{PictureList::ILS, 1};
    PictureRef penButton_{PictureList::ILB, 3};
    PictureRef holderOnSheet_{PictureList::ILB, 1}; // picture of the last drawn step
    bool framePicturesStale_ = true; // the frame's bar and holder are not yet pictures_'

    std::optional<PenTip> penTip_;
    std::atomic<bool> exchanging_{false};
    std::uint64_t motionSteps_ = 0;
    std::uint64_t exchanges_ = 0;
};

} // namespace ductora

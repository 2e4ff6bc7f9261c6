#pragma once

#include "common/DrawingDocument.h"
#include "common/Settings.h"
#include "drawing/OperatorQuestions.h"
#include "drawing/PlotTime.h"
#include "machine/Machine.h"
#include "machine/MachineClock.h"
#include "machine/MachineHost.h"
#include "settings/ProgramFolders.h"
#include "sound/AudioOutput.h"

#include <QWidget>

#include <array>
#include <limits>
#include <memory>

class QLabel;
class QPushButton;
class QTimer;

namespace ductora {

class ClickablePicture;
class EntryBox;
class JogPad;
class SheetHandler;
class SheetView;
class WindowQuestions;

// frmMain, the operator console: the sheet with its frame and carousel, the jog pad, the
// coordinate entry, the display panel, the command buttons, the pen selector and the
// power-off badge. It owns the machine and is the machine's window onto the world.
class MainWindow : public QWidget, public MachineHost {
    Q_OBJECT
public:
    // Runs the load sequence; the window stays hidden until shown.
    MainWindow(Settings& settings, DrawingDocument& drawing, ProgramFolders folders,
               QWidget* parent = nullptr);
    // Drawings and settings beside the program in programFolder.
    MainWindow(Settings& settings, DrawingDocument& drawing, const QString& programFolder,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    Machine& machine() { return *machine_; }
    Settings& settings() { return settings_; }
    DrawingDocument& drawing() { return drawing_; }
    const ProgramFolders& folders() const { return folders_; }
    AudioOutput& audio() { return audio_; }

    // Where the open dialog starts: the Drawings folder beside the program, or the installed one.
    const QString& openDialogFolder() const { return openDialogFolder_; }

    // Face colours of the pen buttons from the current pen colours.
    void colourPenButtons();

    // A file named without the open dialog (on the command line, dropped on the window):
    // as Start after its dialog, the unsaved-sheet question first, then the preview.
    void openDrawing(const QString& path);

    // The power-off badge: the settings are written and the program ends at once.
    void turnOff();

    // Tests answer the operator's questions and keep time themselves; null restores the
    // window's own message boxes and dialogs, and the real clock.
    void setQuestions(OperatorQuestions* questions);
    void setClock(MachineClock* clock);
    SheetHandler& sheetHandler() { return *sheet_; }

    // The preview dialog on the loaded drawing: 1 for "Draw It !", -1 for Cancel.
    int previewLoadedDrawing();

    // MachineHost
    void showTarget(std::int32_t x, std::int32_t y) override;
    void showCarousel(int picture) override;
    void showPenButton(int picture) override;
    void showFrame(const SheetFrame& frame, const QImage& paper) override;
    void yieldOnce() override;
    bool isShuttingDown() const override { return shuttingDown_; }
    std::int64_t clockMicros() override;
    void sleepUntilMicros(std::int64_t deadline) override;
    void waitUntilMicros(std::int64_t deadline) override;
    std::uint32_t tickCount() override;
    void playCue(Cue cue) override;
    void showTitle(const QString& text) override;
    void showProgress(std::int64_t current, std::int64_t count) override;
    void showScale(const QString& text) override;
    void showElapsed(const QString& text) override;
    void drawingRunStarted() override;
    void drawingRunEnded() override;
    void slideSheet(int dx) override;

signals:
    // Emitted once, when the window closes by either path; the application quits on it.
    void shutDown();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Writes the settings file (making its folder first for an installed program).
    void keepSettings();
    void buildSheetAndFrame();
    void buildPowerOff();
    void buildJogPad();
    void buildCoordinates();
    void buildDisplay();
    void buildCommandButtons();
    void buildPenSelector();
    void runLoadSequence();
    void buildShortcuts();
    void showPenColours();
    void tickRunClock();

    void manualMove();
    void penUpDown();
    void choosePen(int pen);
    void releasePen();
    void goHome();
    void stopDrawing();
    void startDrawing();
    void plotTestDrawing();
    bool busyWithAnotherAction() const;
    void ejectSheet();
    void saveSheet();
    void editPreferences();

    Settings& settings_;
    DrawingDocument& drawing_;
    ProgramFolders folders_;
    QString openDialogFolder_;
    AudioOutput audio_;
    std::unique_ptr<Machine> machine_;

    SheetView* board_ = nullptr;
    QLabel* storage_ = nullptr;
    ClickablePicture* logo_ = nullptr;
    std::array<ClickablePicture*, 8> imgCnt_{}; // imgCnt(1) to imgCnt(8)
    QPushButton* btnCtrl_ = nullptr;
    QLabel* lposx_ = nullptr;
    QLabel* lposy_ = nullptr;
    EntryBox* txMX_ = nullptr;
    EntryBox* txMY_ = nullptr;
    QPushButton* btnMan_ = nullptr;
    QLabel* ltitle_ = nullptr;
    QLabel* lcmd_ = nullptr;
    QLabel* lscale_ = nullptr;
    QLabel* ltime_ = nullptr;
    QPushButton* btnStart_ = nullptr;
    QPushButton* btnEject_ = nullptr;
    QPushButton* btnStop_ = nullptr;
    QPushButton* btnRelease_ = nullptr;
    QPushButton* btnHome_ = nullptr;
    QPushButton* btnTest_ = nullptr;
    QPushButton* btnSave_ = nullptr;
    QPushButton* btnOption_ = nullptr;
    std::array<QPushButton*, 8> optPen_{}; // optPen(1) to optPen(8)
    QTimer* jogTimer_ = nullptr;

    std::unique_ptr<WindowQuestions> windowQuestions_;
    OperatorQuestions* questions_ = nullptr; // the window's own, or a test's
    SteadyClock steadyClock_;
    MachineClock* clock_ = &steadyClock_;
    std::unique_ptr<SheetHandler> sheet_;
    std::unique_ptr<JogPad> jog_;
    QTimer* barTimer_ = nullptr;

    MachinePictures factoryPictures_; // the pictures as made, in the factory pen colours
    RunClock runClock_;
    std::int64_t shownSecond_ = -1; // of the run's clock, on the panel
    // When the sheet was last painted during a move; the first frame paints at once.
    static constexpr std::int64_t FrameMicros = 1'000'000 / 60;
    static constexpr std::int64_t NoFrameYet = std::numeric_limits<std::int64_t>::min() / 2;
    std::int64_t lastFrameMicros_ = NoFrameYet;

    bool shuttingDown_ = false;
    bool shutDownSent_ = false;
    bool placed_ = false;
};

} // namespace ductora

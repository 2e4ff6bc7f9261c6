#pragma once

#include "common/DrawingDocument.h"
#include "common/Settings.h"
#include "console/ConsoleHost.h"
#include "drawing/OperatorQuestions.h"
#include "drawing/SheetHandling.h"
#include "listen/ListenController.h"
#include "machine/Machine.h"
#include "machine/MachineClock.h"
#include "machine/MachineRunner.h"
#include "settings/ProgramFolders.h"
#include "settings/StateFile.h"
#include "sound/AudioOutput.h"

#include <QElapsedTimer>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QLabel;
class QPushButton;
class QTimer;

namespace ductora {

class ClickablePicture;
class EntryBox;
class JogPad;
class SheetView;
class WindowQuestions;

// frmMain, the operator console: the sheet with its frame and carousel, the jog pad, the
// coordinate entry, the display panel, the command buttons, the pen selector and the
// power-off badge. The machine runs on a thread of its own; the window asks the operator's
// questions, hands the machine its actions and shows what the machine publishes.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    // Runs the load sequence; the window stays hidden until shown.
    MainWindow(Settings& settings, DrawingDocument& drawing, ProgramFolders folders,
               QWidget* parent = nullptr);
    // Drawings and settings beside the program in programFolder.
    MainWindow(Settings& settings, DrawingDocument& drawing, const QString& programFolder,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // The machine and its drawing belong to the machine thread: touch them only while the
    // machine is idle (runner().waitIdle()).
    Machine& machine() { return *machine_; }
    MachineRunner& runner() { return *runner_; }
    // The program's settings, as the preferences dialog edits them.
    Settings& settings() { return settings_; }
    const ProgramState& programState() const { return state_; }
    DrawingDocument& drawing() { return drawing_; }
    const ProgramFolders& folders() const { return folders_; }
    AudioOutput& audio() { return audio_; }

    // Where the open dialog starts: the Drawings folder beside the program, or the installed one.
    const QString& openDialogFolder() const { return openDialogFolder_; }

    // Face colours of the pen buttons from the current pen colours; the settings and the
    // recoloured pens reach the machine at its next look.
    void colourPenButtons();
    void settingsChanged() { colourPenButtons(); }

    // A file named without the open dialog (on the command line, dropped on the window):
    // as Start after its dialog, the unsaved-sheet question first, then the preview.
    void openDrawing(const QString& path);

    // The power-off badge: with an unsaved sheet or during a run, the unsaved-sheet question
    // first; then the settings are written and the program ends at once. The close box asks
    // the same, and writes nothing.
    void turnOff();
    bool isShuttingDown() const { return shuttingDown_; }

    // Tests answer the operator's questions and keep time themselves; null restores the
    // window's own message boxes and dialogs, and the real clock. The clock only while the
    // machine is idle.
    void setQuestions(OperatorQuestions* questions);
    void setClock(MachineClock* clock);

    // The preview dialog on the drawing about to be plotted: 1 for "Draw It !", -1 for Cancel.
    int previewLoadedDrawing();

    // The plotter line: listens as asked; a line that cannot be opened is told to the
    // operator.
    // The line is kept in state.ini for the next Ctrl+L, here and at the next start.
    bool listen(const LineRequest& request);
    // Ctrl+L: listens on the line last listened on (the default link at first), or stops.
    void toggleListening();
    // The line Ctrl+L and Prefs listen on.
    LineRequest keptLine() const;
    ListenController& listener() { return *listen_; }

    // Shows at once all the machine has published, labels included (the frame timer shows
    // the sheet at most 60 and the labels at most 10 times a second).
    void showMachineNow() { showFrame(true); }

signals:
    // Emitted once, when the window closes by either path; the application quits on it.
    void shutDown();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    static constexpr int InnerWidth = 966;
    static constexpr int InnerHeight = 595;

    // Building the widgets (ConsoleWidgets.cpp).
    void buildWindow();
    void buildSheetAndFrame();
    void buildPowerOff();
    void buildJogPad();
    void buildCoordinates();
    void buildDisplay();
    void buildCommandButtons();
    void buildPenSelector();
    void buildShortcuts();
    // F1 (help) and Ctrl+F (finish now), which stand for no button.
    void connectOwnKeys();

    // Writes the settings file (making its folder first for an installed program).
    QString keepSettings();
    // Writes the speed into state.ini, beside the settings file.
    QString keepSpeed();
    QString keepListeningLine(const LineRequest& request);
    // Both give the failure to tell the operator, or nothing (written, or told already).
    static QString failureToTell(bool written, bool& told, const QString& text);
    // One message for the files an action could not write.
    void tellNotKept(QStringList failures);
    void runLoadSequence();
    void connectJogPad();
    void showPenColours();
    // The machine's state when it is idle, as it stood after its last action otherwise.
    MachineState machineNow() const;
    bool sheetHoldsUnsavedDrawing() const;
    // The unsaved-sheet question: true when the operator keeps the drawing.
    bool keepsUnsavedDrawing();
    // The same question before the program ends (the close box, Alt+F4, Power OFF), asked
    // neither while a sheet given up at Eject goes out.
    bool keepsDrawingOnLeaving();

    void manualMove();
    void penUpDown();
    void choosePen(int pen);
    void releasePen();
    void goHome();
    void stopDrawing();
    void startDrawing();
    void plotTestDrawing();
    bool busyWithAnotherAction() const;
    // Hands the prepared drawing to the machine, and runs it if `plot`.
    void plotPrepared(DrawingDocument drawing, bool plot = true);
    void previewAndPlot();
    void ejectSheet();
    void saveSheet();
    void editPreferences();

    // What the frame timer does: the sheet's changed pixels, the carousel, the pen button,
    // the sheet's place, the buttons of a run and (at most 10 times a second) the labels.
    void showFrame(bool labelsNow);
    void showRunStarted();
    void showRunEnded();
    // Runs on the machine thread; keeps the state the GUI may look at between actions.
    void post(std::function<void()> action,
              MachineRunner::Turn turn = MachineRunner::Turn::AfterOthers);
    void endMachine();

    Settings& settings_;
    Settings machineSettings_; // the machine's copy, updated at its next look
    DrawingDocument& drawing_;
    DrawingDocument preparedDrawing_; // read and fitted, shown in the preview, not yet plotted
    ProgramFolders folders_;
    QString openDialogFolder_;
    AudioOutput audio_;
    std::unique_ptr<MachineRunner> runner_;
    std::unique_ptr<ConsoleHost> host_;
    std::unique_ptr<Machine> machine_;
    mutable std::mutex lastStateMutex_;
    MachineState lastState_; // after the machine's last action

    SheetView* board_ = nullptr;
    QPoint boardHome_;
    QImage screen_; // the paper as the window shows it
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
    QTimer* frameTimer_ = nullptr;
    QElapsedTimer labelsShown_;
    std::atomic<bool> jogTickQueued_{false};
    unsigned ejectsAsked_ = 0;            // ejects handed to the machine
    std::atomic<unsigned> ejectsDone_{0}; // and those it has carried out

    std::unique_ptr<WindowQuestions> windowQuestions_;
    OperatorQuestions* questions_ = nullptr; // the window's own, or a test's
    std::unique_ptr<SheetHandler> sheet_;
    std::unique_ptr<JogPad> jog_;
    std::unique_ptr<ListenController> listen_;
    QLabel* lline_ = nullptr;

    MachinePictures factoryPictures_; // the pictures as made, in the factory pen colours
    MachinePictures shownPictures_;   // in the pen colours of the moment
    ConsoleView shown_;               // what the window shows now
    std::uint64_t runsStartedShown_ = 0;
    std::uint64_t runsEndedShown_ = 0;
    std::int32_t boardWidth_ = 0;
    std::int32_t boardHeight_ = 0;

    bool shuttingDown_ = false;
    bool shutDownSent_ = false;
    bool placed_ = false;
    bool settingsFailureReported_ = false; // until a write succeeds again
    bool stateFailureReported_ = false;    // the same for state.ini

    // Ductora's own state (state.ini): read when the window is made, written when it changes.
    ProgramState state_;
    // The drawing last handed to a run on this sheet, for Save's vectors; gone with the sheet.
    std::optional<PlottedDrawing> plotted_;
};

} // namespace ductora

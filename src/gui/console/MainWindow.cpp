#include "console/MainWindow.h"

#include "common/Rounding.h"
#include "common/TextValue.h"
#include "console/SheetView.h"
#include "console/WindowQuestions.h"
#include "drawing/DrawingPages.h"
#include "drawing/DrawingRun.h"
#include "drawing/Loader.h"
#include "drawing/OpenFilter.h"
#include "drawing/SheetHandling.h"
#include "export/DrawingExport.h"
#include "help/HelpWindow.h"
#include "listen/ListenController.h"
#include "machine/Jog.h"
#include "preferences/OptionsDialog.h"
#include "preview/PreviewDialog.h"
#include "settings/SettingsFile.h"
#include "widgets/ClickablePicture.h"
#include "widgets/ElidedText.h"
#include "widgets/EntryBox.h"
#include "widgets/Look.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include <algorithm>

namespace ductora {

namespace {

constexpr int FrameMs = 16;           // the sheet at most 60 times a second
constexpr qint64 LabelsEveryMs = 100; // the labels at most 10 times a second

void setTextIfNew(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

void setToolTipIfNew(QWidget* w, const QString& text)
{
    if (w->toolTip() != text)
        w->setToolTip(text);
}

} // namespace

MainWindow::MainWindow(Settings& settings, DrawingDocument& drawing, ProgramFolders folders,
                       QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      settings_(settings), machineSettings_(settings), drawing_(drawing),
      folders_(std::move(folders))
{
    buildWindow();

    factoryPictures_ = MachinePictures::fromResources();
    shownPictures_ = factoryPictures_;
    runner_ = std::make_unique<MachineRunner>();
    host_ = std::make_unique<ConsoleHost>(*runner_, audio_);
    machine_ =
        std::make_unique<Machine>(*host_, machineSettings_, drawing_, factoryPictures_, folders_);
    host_->attach(*machine_);
    LoadState(state_, folders_.stateFile());
    machine_->timeline().setSpeed(state_.Speed);
    windowQuestions_ =
        std::make_unique<WindowQuestions>(*this, [this] { return previewLoadedDrawing(); });
    windowQuestions_->keepOpenDialogIn(folders_.stateFile());
    questions_ = windowQuestions_.get();
    sheet_ = std::make_unique<SheetHandler>(*machine_, *questions_);
    jog_ = std::make_unique<JogPad>(*machine_);
    listen_ = std::make_unique<ListenController>(*runner_, *machine_);

    buildSheetAndFrame();
    buildPowerOff();
    buildJogPad();
    buildCoordinates();
    buildDisplay();
    buildCommandButtons();
    buildPenSelector();
    buildShortcuts();
    connectOwnKeys();
    setAcceptDrops(true);
    connectJogPad();
    listen_->showIn(lline_);

    frameTimer_ = new QTimer(this);
    frameTimer_->setInterval(FrameMs);
    connect(frameTimer_, &QTimer::timeout, this, [this] { showFrame(false); });
    labelsShown_.start();

    runLoadSequence();
    frameTimer_->start();
}

MainWindow::MainWindow(Settings& settings, DrawingDocument& drawing, const QString& programFolder,
                       QWidget* parent)
    : MainWindow(settings, drawing, ProgramFolders::besideProgram(programFolder), parent)
{
}

MainWindow::~MainWindow()
{
    endMachine();
}

void MainWindow::endMachine()
{
    host_->beginEnd();
    runner_->requestEnd();
    listen_->stop();
    runner_->join();
}

void MainWindow::setQuestions(OperatorQuestions* questions)
{
    questions_ = questions ? questions : windowQuestions_.get();
    sheet_->setQuestions(*questions_);
}

void MainWindow::setClock(MachineClock* clock)
{
    host_->setClock(clock);
}

void MainWindow::connectJogPad()
{
    jogTimer_ = new QTimer(this);
    jogTimer_->setObjectName(QStringLiteral("Timer"));
    jogTimer_->setInterval(10);
    // A tick whose move has not begun yet is not queued twice: the held arrow moves at the
    // machine's pace, as a tick's move always ran to its end before the next one.
    connect(jogTimer_, &QTimer::timeout, this, [this] {
        if (shuttingDown_ || jogTickQueued_.exchange(true))
            return;
        post(
            [this] {
                jogTickQueued_.store(false);
                jog_->tick();
            },
            MachineRunner::Turn::BetweenCommands);
    });
    for (int index = 1; index <= 8; ++index) {
        ClickablePicture* piece = imgCnt_[std::size_t(index - 1)];
        connect(piece, &ClickablePicture::clicked, this, [this, index] {
            post([this, index] { jog_->click(index); }, MachineRunner::Turn::BetweenCommands);
        });
        // The held direction is the machine's: set and cleared in its turn, so a tick never
        // sees it change halfway.
        connect(piece, &ClickablePicture::pressed, this, [this, index](Qt::MouseButton b) {
            if (shuttingDown_ || index > 4)
                return;
            runner_->atNextLook([this, index, b] { jog_->mouseDown(index, int(b)); });
            jogTimer_->start();
        });
        connect(piece, &ClickablePicture::released, this, [this, index](Qt::MouseButton) {
            if (index > 4)
                return;
            jogTimer_->stop();
            runner_->atNextLook([this, index] { jog_->mouseUp(index); });
        });
    }
}

void MainWindow::connectOwnKeys()
{
    auto* helpKey = new QShortcut(QKeySequence(Qt::Key_F1), this);
    helpKey->setObjectName(QStringLiteral("helpKey"));
    connect(helpKey, &QShortcut::activated, this,
            [this] { showHelpWindow(this, folders_.settingsFile); });

    // Finish now: the rest of the run without waiting; the panel then shows the time the run
    // would have taken. Like Stop, a flag the machine reads at its next sleep, asked only of a
    // run: on the machine thread, so that it never reaches an action after the run.
    auto* finish = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    finish->setObjectName(QStringLiteral("finishNowKey"));
    connect(finish, &QShortcut::activated, this, [this] {
        if (shuttingDown_)
            return;
        runner_->atNextLook([this] {
            if (machine_->state().Drawing)
                machine_->timeline().finishNow();
        });
    });
}

void MainWindow::runLoadSequence()
{
    const QRect inner = board_->contentsRect();
    BoardLayout layout;
    layout.boardInnerWidth = inner.width();
    layout.boardInnerHeight = inner.height();
    layout.boardTop = board_->y();
    layout.storageTop = storage_->y();
    layout.storageHeight = storage_->height();
    boardWidth_ = roundToInt32(layout.boardInnerWidth);
    boardHeight_ = roundToInt32(layout.boardInnerHeight);
    openDialogFolder_ = folders_.drawings;
    colourPenButtons();
    post([this, layout] {
        machine_->setupGeometry(layout);
        machine_->ResetMachine();
    });
    // The window opens on the reset machine.
    runner_->waitIdle(std::chrono::seconds(10));
    showMachineNow();
}

void MainWindow::colourPenButtons()
{
    for (int pen = 1; pen <= PenCount; ++pen)
        setFace(optPen_[std::size_t(pen - 1)], settings_.PenColors[pen]);
    showPenColours();
}

// The carousel and the holder show each pen in its colour of the moment: the pictures as
// made, with their ink repainted. The machine takes the new settings and pictures at its
// next look, whatever it is doing: a move under way keeps the switches it began with, the
// next move takes the new ones, the next cue follows the sound switch, a pen keeps its ink
// until it is next fetched, and the paper colour comes with the next clean sheet.
void MainWindow::showPenColours()
{
    shownPictures_ = factoryPictures_.withPenColors(settings_.PenColors);
    storage_->setPixmap(
        QPixmap::fromImage(shownPictures_.image({PictureList::ILS, shown_.carousel})));
    btnCtrl_->setIcon(
        QPixmap::fromImage(shownPictures_.image({PictureList::ILB, shown_.penButton})));
    runner_->atNextLook([this, settings = settings_, pictures = shownPictures_] {
        machineSettings_ = settings;
        machine_->setPictures(pictures);
    });
}

void MainWindow::post(std::function<void()> action, MachineRunner::Turn turn)
{
    if (shuttingDown_)
        return;
    runner_->post(
        [this, action = std::move(action)] {
            action();
            const std::lock_guard lock(lastStateMutex_);
            lastState_ = machine_->state();
        },
        turn);
}

MachineState MainWindow::machineNow() const
{
    // Idle, the machine's state is the window's to read; the runner's lock orders it after
    // the machine's last write.
    if (!runner_->busy())
        return machine_->state();
    const std::lock_guard lock(lastStateMutex_);
    return lastState_;
}

bool MainWindow::keepsUnsavedDrawing()
{
    // Asked first, on the window's thread, before anything is handed to the machine.
    return sheetHoldsUnsavedDrawing() && !questions_->confirmContinueAnyway();
}

bool MainWindow::sheetHoldsUnsavedDrawing() const
{
    // A run going on is drawing on the sheet.
    return shown_.runActive || runsStartedShown_ != runsEndedShown_ || machineNow().SheetChanged;
}

bool MainWindow::keepsDrawingOnLeaving()
{
    // A sheet the operator gave up at Eject is on its way out: nothing left to lose.
    if (ejectsDone_.load() != ejectsAsked_)
        return false;
    // A sender on the line plots live and is not the operator's to lose: leaving while its job
    // runs asks nothing, as switching a plotter off mid-job does (a recorded job is kept).
    if (listen_->jobActive())
        return false;
    return keepsUnsavedDrawing();
}

// --- actions -------------------------------------------------------------------------------

void MainWindow::manualMove()
{
    const std::int32_t x = std::clamp(roundToInt32(TextValue(txMX_->text())), 0, boardWidth_);
    const std::int32_t y = std::clamp(roundToInt32(TextValue(txMY_->text())), 0, boardHeight_);
    post([this, x, y] { machine_->Move2XY(x, y); }, MachineRunner::Turn::BetweenCommands);
}

void MainWindow::penUpDown()
{
    // An exchange must not have its pen raised or lowered under it.
    if (machine_->isExchanging())
        return;
    post(
        [this] {
            if (machine_->state().PenIsDown)
                machine_->RaisePen();
            else
                machine_->DownPen();
        },
        MachineRunner::Turn::BetweenCommands);
}

void MainWindow::choosePen(int pen)
{
    // No pen button stays shown as selected.
    optPen_[std::size_t(pen - 1)]->setChecked(false);
    if (machine_->isExchanging())
        return;
    post(
        [this, pen] {
            if (pen != machine_->state().CurrentPen)
                machine_->ChangePen(pen);
        },
        MachineRunner::Turn::BetweenCommands);
}

void MainWindow::releasePen()
{
    if (!machine_->isExchanging())
        post([this] { machine_->Release(); });
}

void MainWindow::goHome()
{
    if (!machine_->isExchanging())
        post([this] { machine_->GoHome(); });
}

void MainWindow::stopDrawing()
{
    runner_->requestStop();
}

bool MainWindow::busyWithAnotherAction() const
{
    // One action at a time: no drawing starts inside a run, an exchange or an eject.
    return shuttingDown_ || runner_->busy() || shown_.runActive;
}

void MainWindow::plotPrepared(DrawingDocument drawing, bool plot)
{
    // The run's buttons at once: a second click on Test before the machine begins finds
    // it disabled.
    if (plot)
        showRunStarted();
    drawing = pagesToPlot(std::move(drawing));
    // Kept for Save's vectors: the run scales the list it is handed in place. Of several
    // pages, the last stays on the sheet.
    if (plot)
        plotted_ =
            PlottedDrawing::of(feedsPages(drawing) ? pageOf(drawing, pageCount(drawing)) : drawing);
    post([this, plot, drawing = std::move(drawing)]() mutable {
        machine_->drawing() = std::move(drawing);
        if (plot)
            DrawIt(*machine_);
    });
}

void MainWindow::previewAndPlot()
{
    // A drawing read is the loaded drawing, also when the preview is cancelled; only
    // "Draw It !" plots it.
    bool plot = questions_->showPreview() > 0;
    // Every page but the last goes out unsaved as the next begins. The machine cannot ask, so
    // the unsaved-sheet question is asked once, here, before anything is handed to it.
    if (plot && feedsPages(preparedDrawing_) && !questions_->confirmContinueAnyway())
        plot = false;
    if (!busyWithAnotherAction())
        plotPrepared(std::move(preparedDrawing_), plot);
}

void MainWindow::startDrawing()
{
    if (busyWithAnotherAction() || keepsUnsavedDrawing())
        return;
    const std::optional<ChosenDrawing> chosen = questions_->chooseDrawingToOpen(folders_.drawings);
    if (!chosen || chosen->path.isEmpty())
        return;
    std::optional<DrawingDocument> prepared =
        loadForSheet(*questions_, chosen->path, drawingTitleOf(chosen->path), boardWidth_,
                     boardHeight_, readingFor(*chosen), settings_.PenColors);
    if (!prepared)
        return;
    preparedDrawing_ = std::move(*prepared);
    previewAndPlot();
}

void MainWindow::openDrawing(const QString& path)
{
    if (busyWithAnotherAction() || keepsUnsavedDrawing())
        return;
    // No filter was chosen: the extension decides, as under "All files".
    std::optional<DrawingDocument> prepared =
        loadForSheet(*questions_, path, drawingTitleOf(path), boardWidth_, boardHeight_,
                     readingFor(ChosenDrawing{path, OpenFilter::AllFiles}), settings_.PenColors);
    if (!prepared)
        return;
    preparedDrawing_ = std::move(*prepared);
    previewAndPlot();
}

void MainWindow::plotTestDrawing()
{
    if (busyWithAnotherAction() || keepsUnsavedDrawing())
        return;
    std::optional<DrawingDocument> prepared =
        loadForSheet(*questions_, QDir(folders_.drawings).filePath(TestDrawingName),
                     TestDrawingName, boardWidth_, boardHeight_, DrawingReading::Dialect);
    if (prepared && !busyWithAnotherAction())
        plotPrepared(std::move(*prepared));
}

int MainWindow::previewLoadedDrawing()
{
    const MachineState state = machineNow();
    return showPreview(
        preparedDrawing_, settings_, board_->size(), [this] { colourPenButtons(); }, this, &state,
        machine_->timeline().speed());
}

void MainWindow::ejectSheet()
{
    if (shuttingDown_ || keepsUnsavedDrawing())
        return;
    // A run is stopped, and the sheet goes out once it has returned: never under a run.
    if (shown_.runActive || runsStartedShown_ != runsEndedShown_)
        runner_->requestStop();
    plotted_.reset(); // the drawing leaves with the sheet
    ++ejectsAsked_;
    post([this] {
        sheet_->slideOutAndBack();
        ejectsDone_.fetch_add(1);
    });
}

void MainWindow::saveSheet()
{
    if (shuttingDown_)
        return;
    // The paper as shown (the carriage and the holder are not on it); the machine goes on
    // drawing meanwhile.
    showMachineNow();
    const QString title = shown_.title;
    const VectorWriter writeVectors = [](auto&&... drawing) { return exportDrawing(drawing...); };
    const SheetToSave sheet{screen_, plotted_ ? &*plotted_ : nullptr, &writeVectors, &settings_,
                            QSize(boardWidth_, boardHeight_)};
    if (!saveSheetPicture(sheet, SheetHandler::proposedBitmapPath(folders_, title), *questions_))
        return;
    runner_->atNextLook([this] {
        MachineState& s = machine_->state();
        host_->showTitle(machine_->drawing().DrawingTitle);
        // A run still drawing keeps changing the sheet after the file was written.
        if (!s.Drawing)
            s.SheetChanged = false;
    });
}

void MainWindow::editPreferences()
{
    if (shuttingDown_)
        return;
    // OK also keeps the preferences: closing the window by its close box afterwards
    // writes nothing, and they would be lost.
    bool listening = listen_->listening();
    if (showOptionsDialog(
            settings_, [this] { colourPenButtons(); }, this, {}, &state_.Speed,
            !audio_.findOutput(), &listening,
            ListenController::describe(listen_->listening() ? listen_->where() : QString(),
                                       keptLine())) != 1 ||
        shuttingDown_)
        return;
    if (listening != listen_->listening())
        toggleListening();
    // The switches reach the machine too, at its next look: a run going on is not paused.
    // The speed holds from the machine's next sleep on; the time left shown during a run
    // keeps the pace the run began with.
    colourPenButtons();
    runner_->atNextLook([this, speed = state_.Speed] { machine_->timeline().setSpeed(speed); });
    tellNotKept({keepSettings(), keepSpeed()});
}

// A file that cannot be written is told once, with its name and the reason, and not again
// until a write of it has succeeded: a folder that refuses it refuses it again at Power OFF.
QString MainWindow::failureToTell(bool written, bool& told, const QString& text)
{
    if (written || told) {
        told = told && !written;
        return {};
    }
    told = true;
    return text;
}

void MainWindow::tellNotKept(QStringList failures)
{
    failures.removeAll(QString());
    if (!failures.isEmpty())
        questions_->reportError(QStringLiteral("Settings not kept"),
                                failures.join(QStringLiteral("\n\n")));
}

QString MainWindow::keepSettings()
{
    folders_.makeSettingsFolder();
    QString reason;
    const bool written = SaveSettings(settings_, folders_.settingsFile, &reason);
    return failureToTell(
        written, settingsFailureReported_,
        QStringLiteral("The settings file \"%1\" cannot be written: %2.\nThe preferences hold "
                       "until the program ends.")
            .arg(QDir::toNativeSeparators(folders_.settingsFile), reason));
}

QString MainWindow::keepSpeed()
{
    // Read afresh: the open dialog keeps its folder and filter in the same file.
    QString error;
    const bool written = UpdateState(
        folders_.stateFile(), [this](ProgramState& kept) { kept.Speed = state_.Speed; }, &error);
    return failureToTell(written, stateFailureReported_,
                         error +
                             QStringLiteral("\nThe speed chosen holds until the program ends."));
}

LineRequest MainWindow::keptLine() const
{
    return {state_.ListeningLine, {}, state_.LineSettings, state_.SerialDevice};
}

QString MainWindow::keepListeningLine(const LineRequest& request)
{
    // A path is kept whole: the next start may run from another folder.
    QString line = request.line;
    if (!line.isEmpty() && !line.startsWith(QLatin1String("tcp:")))
        line = QFileInfo(line).absoluteFilePath();
    if (line == state_.ListeningLine && request.lineSettings == state_.LineSettings &&
        request.serialDevice == state_.SerialDevice)
        return {};
    state_.ListeningLine = line;
    state_.LineSettings = request.lineSettings;
    state_.SerialDevice = request.serialDevice;
    QString error;
    const bool written = UpdateState(
        folders_.stateFile(),
        [this](ProgramState& kept) {
            kept.ListeningLine = state_.ListeningLine;
            kept.LineSettings = state_.LineSettings;
            kept.SerialDevice = state_.SerialDevice;
        },
        &error);
    return failureToTell(
        written, stateFailureReported_,
        error + QStringLiteral("\nThe plotter line is remembered until the program ends."));
}

void MainWindow::turnOff()
{
    // An unsaved sheet or a run going on: the question Start asks, while the machine goes on.
    if (shuttingDown_ || keepsDrawingOnLeaving() || shuttingDown_)
        return;
    shuttingDown_ = true;
    host_->beginEnd();
    runner_->requestEnd();
    tellNotKept({keepSettings()});
    close();
}

bool MainWindow::listen(const LineRequest& request)
{
    QString error;
    if (shuttingDown_)
        return false;
    if (listen_->start(request, &error)) {
        // The line listened on is the one Ctrl+L and Prefs take the next time.
        tellNotKept({keepListeningLine(listen_->request())});
        return true;
    }
    questions_->reportError(QStringLiteral("Plotter line"), error);
    return false;
}

void MainWindow::toggleListening()
{
    if (listen_->listening())
        listen_->stop();
    else
        listen(keptLine());
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The close box and Alt+F4 ask as Power OFF does (which has asked already, and set
    // shuttingDown_); No keeps the window and the run. A close that comes while a dialog of
    // the program waits was not the operator's (the window system holds the close box back
    // then): it ends the dialog and the program, as it always has.
    if (!shuttingDown_ && !QApplication::activeModalWidget() && keepsDrawingOnLeaving()) {
        event->ignore();
        return;
    }
    if (shutDownSent_) { // closed meanwhile, from inside the question
        event->accept();
        return;
    }
    // The machine ends at its next look: sleeps end at once, loops stop, nothing is queued.
    shuttingDown_ = true;
    jogTimer_->stop();
    frameTimer_->stop();
    host_->beginEnd();
    runner_->requestEnd();
    listen_->stop(); // the link goes; nothing is asked
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == this || !w->isVisible())
            continue;
        w->close();
        if (w->isVisible()) // a window that refuses to close still goes away
            w->hide();
    }
    runner_->join();
    event->accept();
    if (!shutDownSent_) {
        shutDownSent_ = true;
        emit shutDown();
    }
}

void MainWindow::showEvent(QShowEvent* event)
{
    if (!placed_) {
        placed_ = true;
        if (const QScreen* s = screen()) {
            const QRect area = s->availableGeometry();
            move(area.center() - QPoint(InnerWidth / 2, InnerHeight / 2));
        }
    }
    QWidget::showEvent(event);
}

namespace {

// The one local file a drag carries, if that is all it carries.
QString droppedFile(const QMimeData* mime)
{
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1)
        return QString();
    const QUrl url = mime->urls().constFirst();
    if (!url.isLocalFile())
        return QString();
    const QString path = url.toLocalFile();
    return QFileInfo(path).isDir() ? QString() : path;
}

} // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!busyWithAnotherAction() && !droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty() || busyWithAnotherAction())
        return;
    event->acceptProposedAction();
    // Opened once the drop has been answered: the drag's source is not kept waiting through
    // the questions and the preview.
    QMetaObject::invokeMethod(
        this, [this, path] { openDrawing(path); }, Qt::QueuedConnection);
}

// --- what the machine publishes ------------------------------------------------------------

void MainWindow::showFrame(bool labelsNow)
{
    ConsoleView view;
    SheetFrame frame;
    if (host_->takeFrame(view, frame, screen_))
        board_->showFrame(frame);
    if (view.sheetOffset != shown_.sheetOffset)
        board_->move(boardHome_ + QPoint(view.sheetOffset, 0));
    if (view.carousel != shown_.carousel)
        storage_->setPixmap(
            QPixmap::fromImage(shownPictures_.image({PictureList::ILS, view.carousel})));
    if (view.penButton != shown_.penButton)
        btnCtrl_->setIcon(
            QPixmap::fromImage(shownPictures_.image({PictureList::ILB, view.penButton})));
    if (view.runsStarted != runsStartedShown_) {
        runsStartedShown_ = view.runsStarted;
        showRunStarted();
    }
    if (view.runsEnded != runsEndedShown_ && !view.runActive) {
        runsEndedShown_ = view.runsEnded;
        showRunEnded();
    }
    if (labelsNow || labelsShown_.elapsed() >= LabelsEveryMs) {
        labelsShown_.restart();
        setTextIfNew(lposx_, view.lposx);
        setTextIfNew(lposy_, view.lposy);
        setElidedText(ltitle_, view.title);
        setTextIfNew(lcmd_, view.progress);
        setTextIfNew(lscale_, view.scale);
        setTextIfNew(ltime_, view.elapsed);
        setToolTipIfNew(ltime_, view.timeLeft);
        setToolTipIfNew(lcmd_, view.timeLeft);
        shown_ = view;
    } else {
        // The labels keep what they show; the rest is up to date.
        const ConsoleView labels = shown_;
        shown_ = view;
        shown_.lposx = labels.lposx;
        shown_.lposy = labels.lposy;
        shown_.title = labels.title;
        shown_.progress = labels.progress;
        shown_.scale = labels.scale;
        shown_.elapsed = labels.elapsed;
        shown_.timeLeft = labels.timeLeft;
    }
}

void MainWindow::showRunStarted()
{
    btnStart_->setEnabled(false); // the list a run reads is never replaced under it
    btnStop_->setEnabled(true);
    btnEject_->setEnabled(true);
    btnRelease_->setEnabled(false);
    btnHome_->setEnabled(false);
    btnTest_->setEnabled(false);
}

void MainWindow::showRunEnded()
{
    btnStart_->setEnabled(true);
    btnStop_->setEnabled(false);
    btnRelease_->setEnabled(true);
    btnHome_->setEnabled(true);
    btnTest_->setEnabled(true);
    btnSave_->setEnabled(true);
}

} // namespace ductora

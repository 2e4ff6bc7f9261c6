#include "console/MainWindow.h"

#include "common/Rounding.h"
#include "common/TextValue.h"
#include "console/SheetView.h"
#include "console/WindowQuestions.h"
#include "drawing/DrawingRun.h"
#include "drawing/Loader.h"
#include "drawing/SheetHandling.h"
#include "machine/Jog.h"
#include "preferences/OptionsDialog.h"
#include "preview/PreviewDialog.h"
#include "settings/SettingsFile.h"
#include "widgets/ClickablePicture.h"
#include "widgets/EntryBox.h"
#include "widgets/FaceButton.h"
#include "widgets/FramePanel.h"
#include "widgets/Look.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include <algorithm>

namespace ductora {

namespace {

constexpr int InnerWidth = 966;
constexpr int InnerHeight = 595;

constexpr Color WindowColor = 0xE8FFFD; // pale cream, also behind every panel
constexpr Color DarkGreen = 0x008000;
constexpr Color Green = 0x00FF00;
constexpr Color DarkBlue = 0xC00000;
constexpr Color Navy = 0x800000;
constexpr Color Yellow = 0x00FFFF;
constexpr Color Cyan = 0xFFFF00;

const QString Caption = QStringLiteral(" Ductora ver ") + QStringLiteral(" 1.05");

QPixmap picture(const char* name)
{
    return QPixmap(QStringLiteral(":/pictures/") + QLatin1String(name));
}

void setColors(QWidget* w, QPalette::ColorRole background, Color back, Color text)
{
    QPalette p = w->palette();
    p.setColor(background, toQColor(back));
    p.setColor(QPalette::WindowText, toQColor(text));
    p.setColor(QPalette::Text, toQColor(text));
    w->setPalette(p);
}

void setTextColor(QWidget* w, Color text)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, toQColor(text));
    p.setColor(QPalette::Text, toQColor(text));
    w->setPalette(p);
}

QGroupBox* panel(QWidget* parent, const char* name, const QString& title, int x, int y, int w,
                 int h)
{
    auto* box = place<FramePanel>(parent, name, x, y, w, h);
    box->setTitle(title);
    return box;
}

} // namespace

MainWindow::MainWindow(Settings& settings, DrawingDocument& drawing, ProgramFolders folders,
                       QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      settings_(settings), drawing_(drawing), folders_(std::move(folders))
{
    setObjectName(QStringLiteral("frmMain"));
    setFixedSize(InnerWidth, InnerHeight);
    setFont(dialogFont());
    setAutoFillBackground(true);
    {
        QPalette p = palette();
        p.setColor(QPalette::Window, toQColor(WindowColor));
        setPalette(p);
    }
    setWindowIcon(QIcon(picture("icon.png")));

    factoryPictures_ = MachinePictures::fromResources();
    machine_ = std::make_unique<Machine>(*this, settings_, drawing_, factoryPictures_, folders_);
    windowQuestions_ =
        std::make_unique<WindowQuestions>(*this, [this] { return previewLoadedDrawing(); });
    questions_ = windowQuestions_.get();
    sheet_ = std::make_unique<SheetHandler>(*machine_, *questions_);
    jog_ = std::make_unique<JogPad>(*machine_);

    buildSheetAndFrame();
    buildPowerOff();
    buildJogPad();
    buildCoordinates();
    buildDisplay();
    buildCommandButtons();
    buildPenSelector();
    buildShortcuts();
    setAcceptDrops(true);

    jogTimer_ = new QTimer(this);
    jogTimer_->setObjectName(QStringLiteral("Timer"));
    jogTimer_->setInterval(10);
    connect(jogTimer_, &QTimer::timeout, this, [this] {
        if (!shuttingDown_)
            jog_->tick();
    });
    for (int index = 1; index <= 8; ++index) {
        ClickablePicture* piece = imgCnt_[std::size_t(index - 1)];
        connect(piece, &ClickablePicture::clicked, this, [this, index] {
            if (!shuttingDown_)
                jog_->click(index);
        });
        connect(piece, &ClickablePicture::pressed, this, [this, index](Qt::MouseButton b) {
            if (!shuttingDown_ && jog_->mouseDown(index, int(b)))
                jogTimer_->start();
        });
        connect(piece, &ClickablePicture::released, this, [this, index](Qt::MouseButton) {
            if (jog_->mouseUp(index))
                jogTimer_->stop();
        });
    }
    barTimer_ = new QTimer(this);
    barTimer_->setObjectName(QStringLiteral("TmrBarX"));
    barTimer_->setInterval(250);

    runLoadSequence();
}

MainWindow::MainWindow(Settings& settings, DrawingDocument& drawing, const QString& programFolder,
                       QWidget* parent)
    : MainWindow(settings, drawing, ProgramFolders::besideProgram(programFolder), parent)
{
}

MainWindow::~MainWindow() = default;

void MainWindow::setQuestions(OperatorQuestions* questions)
{
    questions_ = questions ? questions : windowQuestions_.get();
    sheet_->setQuestions(*questions_);
}

void MainWindow::setClock(MachineClock* clock)
{
    clock_ = clock ? clock : &steadyClock_;
    // Times of another clock do not compare: the next refresh paints at once.
    lastFrameMicros_ = NoFrameYet;
}

void MainWindow::buildSheetAndFrame()
{
    const struct {
        const char* name;
        const char* file;
        QRect rect;
    } strips[] = {
        {"Image1", "frame_left.png", {0, 0, 32, 594}},
        {"Image2", "frame_top.png", {32, 0, 930, 16}},
        {"Image3", "frame_bottom.png", {30, 579, 930, 16}},
        {"Image4", "frame_right.png", {828, 16, 16, 498}},
        {"Image5", "frame_corner.png", {828, 498, 80, 80}},
    };
    for (const auto& s : strips) {
        auto* strip =
            place<QLabel>(this, s.name, s.rect.x(), s.rect.y(), s.rect.width(), s.rect.height());
        strip->setPixmap(picture(s.file));
        strip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    storage_ = place<QLabel>(this, "storage", 828, 514, 66, 66);
    storage_->setFrameStyle(QFrame::Box | QFrame::Plain);
    storage_->setLineWidth(1);
    storage_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    storage_->setPixmap(QPixmap::fromImage(machine_->pictures().ILS[0]));

    board_ = place<SheetView>(this, "board", 32, 16, 796, 563);
    board_->setSheetImage(&machine_->sheet().image());
}

void MainWindow::buildPowerOff()
{
    logo_ = place<ClickablePicture>(this, "logo", 888, 202, 34, 34);
    logo_->setPixmap(picture("logo.png"));
    logo_->setToolTip(QStringLiteral("Turn OFF Ductora"));
    logo_->setAutoFillBackground(true);
    {
        QPalette p = logo_->palette();
        p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Base));
        logo_->setPalette(p);
    }
    logo_->setCursor(Qt::PointingHandCursor);
    connect(logo_, &ClickablePicture::clicked, this, &MainWindow::turnOff);

    auto* power = placeLabel(this, "Label1", QStringLiteral("Power OFF"), 876, 238, 59, 15);
    power->setFont(smallFont(9, true));
    power->setAlignment(Qt::AlignCenter);
    setTextColor(power, DarkGreen);
}

void MainWindow::buildJogPad()
{
    QGroupBox* pad = panel(this, "fraJog", QString(), 844, 16, 121, 123);
    const QString continuous = QStringLiteral("Move continuosly (Rgt btn = 4x)");
    const QString single = QStringLiteral("Single step pen move ");
    const struct {
        int index;
        QRect rect;
        const char* file;
    } arrows[] = {
        {1, {42, 14, 32, 16}, "jog_cont_up.png"},    {5, {42, 30, 32, 16}, "jog_step_up.png"},
        {4, {10, 46, 16, 32}, "jog_cont_left.png"},  {8, {26, 46, 16, 32}, "jog_step_left.png"},
        {6, {76, 48, 16, 32}, "jog_step_right.png"}, {2, {92, 48, 16, 32}, "jog_cont_right.png"},
        {7, {44, 80, 32, 16}, "jog_step_down.png"},  {3, {44, 96, 32, 16}, "jog_cont_down.png"},
    };
    for (const auto& a : arrows) {
        const QByteArray name = "imgCnt" + QByteArray::number(a.index);
        auto* arrow = place<ClickablePicture>(pad, name.constData(), a.rect.x(), a.rect.y(),
                                              a.rect.width(), a.rect.height());
        arrow->setPixmap(picture(a.file));
        arrow->setToolTip(a.index <= 4 ? continuous : single);
        imgCnt_[std::size_t(a.index - 1)] = arrow;
    }

    btnCtrl_ = place<FaceButton>(pad, "btnCtrl", 40, 44, 36, 37);
    btnCtrl_->setToolTip(QStringLiteral("Raise/Down pen"));
    btnCtrl_->setIconSize(QSize(32, 32));
    btnCtrl_->setIcon(QPixmap::fromImage(machine_->pictures().ILB[2]));
    connect(btnCtrl_, &QPushButton::clicked, this, &MainWindow::penUpDown);
}

void MainWindow::buildCoordinates()
{
    QGroupBox* box = panel(this, "fraCoord", QString(), 844, 140, 121, 49);

    lposx_ = placeLabel(box, "lposx", QStringLiteral("000"), 2, 8, 35, 19);
    lposy_ = placeLabel(box, "lposy", QStringLiteral("000"), 84, 8, 35, 19);
    lposx_->setToolTip(QStringLiteral("Pen X coord."));
    lposy_->setToolTip(QStringLiteral("Pen Y coord."));
    for (QLabel* l : {lposx_, lposy_}) {
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setLineWidth(1);
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
        setColors(l, QPalette::Window, DarkGreen, Green);
    }

    auto* axes = placeLabel(box, "Label2", QStringLiteral("X       Y"), 42, 12, 41, 13);
    axes->setFont(smallFont(9, true));

    txMX_ = place<EntryBox>(box, "txMX", 2, 28, 35, 19);
    txMY_ = place<EntryBox>(box, "txMY", 84, 28, 35, 19);
    txMX_->setToolTip(QStringLiteral("Set Pen X coord."));
    txMY_->setToolTip(QStringLiteral("Set Pen Y coord."));
    for (EntryBox* e : {txMX_, txMY_}) {
        e->setText(QStringLiteral("0"));
        e->setTextMargins(0, 0, 0, 0);
        setTextColor(e, DarkBlue);
        // Enter moves as the manual button does.
        connect(e, &QLineEdit::returnPressed, this, &MainWindow::manualMove);
    }

    btnMan_ = place<FaceButton>(box, "btnMan", 37, 28, 46, 19);
    btnMan_->setText(QStringLiteral("manual"));
    btnMan_->setToolTip(QStringLiteral("Move pen to selected coord."));
    connect(btnMan_, &QPushButton::clicked, this, &MainWindow::manualMove);
}

void MainWindow::buildDisplay()
{
    QGroupBox* box = panel(this, "fraDisplay", QString(), 844, 276, 121, 111);
    auto* dsp = place<QFrame>(box, "dsp", 2, 8, 117, 101);
    dsp->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    dsp->setLineWidth(1);
    dsp->setAutoFillBackground(true);
    {
        QPalette p = dsp->palette();
        p.setColor(QPalette::Window, toQColor(Navy));
        dsp->setPalette(p);
    }

    const struct {
        const char* name;
        const char* text;
        QRect rect;
        Color color;
        QLabel** field;
    } labels[] = {
        {"Label3", "File:", {2, 4, 27, 13}, Yellow, nullptr},
        {"ltitle", "No title", {32, 4, 77, 19}, Cyan, &ltitle_},
        {"Label4", "Cmd-:", {0, 36, 27, 13}, Yellow, nullptr},
        {"lcmd", "0 - 0", {32, 36, 71, 19}, Cyan, &lcmd_},
        {"Label5", "Scale:", {0, 56, 27, 13}, Yellow, nullptr},
        {"lscale", "1", {32, 56, 75, 19}, Cyan, &lscale_},
        {"Label6", "Time:", {0, 74, 27, 13}, Yellow, nullptr},
        {"ltime", "00:00:00", {32, 74, 77, 19}, Cyan, &ltime_},
    };
    for (const auto& d : labels) {
        QLabel* l = placeLabel(dsp, d.name, QString::fromLatin1(d.text), d.rect.x(), d.rect.y(),
                               d.rect.width(), d.rect.height());
        l->setFont(smallFont());
        setTextColor(l, d.color);
        if (d.field)
            *d.field = l;
    }
}

void MainWindow::buildCommandButtons()
{
    QGroupBox* box = panel(this, "fraCommands", QString(), 846, 398, 121, 83);
    const struct {
        const char* name;
        const char* caption;
        QPoint at;
        Color face;
        bool enabled;
        const char* tip;
        QPushButton** field;
    } buttons[] = {
        {"btnStart", "Start", {2, 8}, 0x00C000, true, "Open & start a new drawing", &btnStart_},
        {"btnEject",
         "Eject",
         {42, 8},
         0x80FFFF,
         false,
         "Eject the current sheet (New drawing)",
         &btnEject_},
        {"btnStop", "Stop", {80, 8}, 0x0000FF, false, "Stop the current drawing", &btnStop_},
        {"btnRelease", "Rel", {2, 32}, 0xFFFFC0, true, "Release the Pen", &btnRelease_},
        {"btnHome", "Home", {42, 32}, 0xFFFFC0, true, "Move to Home position", &btnHome_},
        {"btnTest", "Test", {80, 32}, 0xFFFFC0, true, "Plot a test ", &btnTest_},
        {"btnSave", "Save", {2, 56}, 0xFFC0FF, false, "Save the current image", &btnSave_},
        {"Command2", "", {42, 56}, 0x000000, false, "", nullptr},
        {"btnOption", "Prefs", {80, 56}, 0xFFC0FF, true, "Select the preferences", &btnOption_},
    };
    for (const auto& b : buttons) {
        auto* button = place<FaceButton>(box, b.name, b.at.x(), b.at.y(), 38, 23);
        button->setText(QString::fromLatin1(b.caption));
        button->setFont(smallFont(9, true));
        setFace(button, b.face);
        button->setEnabled(b.enabled);
        if (*b.tip)
            button->setToolTip(QString::fromLatin1(b.tip));
        if (b.field)
            *b.field = button;
    }

    connect(btnRelease_, &QPushButton::clicked, this, &MainWindow::releasePen);
    connect(btnHome_, &QPushButton::clicked, this, &MainWindow::goHome);
    connect(btnStop_, &QPushButton::clicked, this, &MainWindow::stopDrawing);
    connect(btnStart_, &QPushButton::clicked, this, &MainWindow::startDrawing);
    connect(btnTest_, &QPushButton::clicked, this, &MainWindow::plotTestDrawing);
    connect(btnEject_, &QPushButton::clicked, this, &MainWindow::ejectSheet);
    connect(btnSave_, &QPushButton::clicked, this, &MainWindow::saveSheet);
    connect(btnOption_, &QPushButton::clicked, this, &MainWindow::editPreferences);
}

void MainWindow::buildPenSelector()
{
    QGroupBox* box = panel(this, "fraPen", QStringLiteral("Pen"), 912, 506, 53, 73);
    const QPoint at[8] = {{6, 14}, {26, 14}, {6, 28}, {26, 28},
                          {6, 40}, {26, 42}, {6, 54}, {26, 54}};
    for (int pen = 1; pen <= PenCount; ++pen) {
        const QByteArray name = "optPen" + QByteArray::number(pen);
        const QPoint p = at[pen - 1];
        auto* button = place<FaceButton>(box, name.constData(), p.x(), p.y(), 19, 13);
        button->setCheckable(true);
        button->setToolTip(QStringLiteral("Change the Pen color"));
        connect(button, &QPushButton::clicked, this, [this, pen] { choosePen(pen); });
        optPen_[std::size_t(pen - 1)] = button;
    }
}

// Keys a desktop user tries first. A shortcut acts as a click on its button, so a disabled
// button (Stop outside a run) ignores it; each button's tooltip names its key.
void MainWindow::buildShortcuts()
{
    const struct {
        QPushButton* button;
        QKeySequence key;
    } keys[] = {
        {btnStart_, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {btnStop_, QKeySequence(Qt::Key_Escape)},
        {btnTest_, QKeySequence(Qt::CTRL | Qt::Key_T)},
        {btnEject_, QKeySequence(Qt::CTRL | Qt::Key_E)},
        {btnSave_, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {btnOption_, QKeySequence(Qt::CTRL | Qt::Key_Comma)},
    };
    for (const auto& k : keys) {
        auto* shortcut = new QShortcut(k.key, this);
        shortcut->setObjectName(k.button->objectName() + QStringLiteral("Key"));
        connect(shortcut, &QShortcut::activated, k.button, &QPushButton::click);
        k.button->setToolTip(QStringLiteral("%1 (%2)").arg(
            k.button->toolTip().trimmed(), k.key.toString(QKeySequence::NativeText)));
    }
}

void MainWindow::runLoadSequence()
{
    setWindowTitle(Caption);
    const QRect inner = board_->contentsRect();
    BoardLayout layout;
    layout.boardInnerWidth = inner.width();
    layout.boardInnerHeight = inner.height();
    layout.boardTop = board_->y();
    layout.storageTop = storage_->y();
    layout.storageHeight = storage_->height();
    machine_->setupGeometry(layout);
    openDialogFolder_ = folders_.drawings;
    colourPenButtons();
    machine_->ResetMachine();
}

void MainWindow::colourPenButtons()
{
    for (int pen = 1; pen <= PenCount; ++pen)
        setFace(optPen_[std::size_t(pen - 1)], settings_.PenColors[pen]);
    showPenColours();
}

// The carousel and the holder show each pen in its colour of the moment: the pictures as
// made, with their ink repainted. The holder on the sheet takes it at its next step.
void MainWindow::showPenColours()
{
    machine_->setPictures(factoryPictures_.withPenColors(settings_.PenColors));
    storage_->setPixmap(
        QPixmap::fromImage(machine_->pictures().image(machine_->carouselPicture())));
}

// --- actions -------------------------------------------------------------------------------

void MainWindow::manualMove()
{
    if (shuttingDown_)
        return;
    const MachineState& s = machine_->state();
    const std::int32_t x = std::clamp(roundToInt32(TextValue(txMX_->text())), 0, s.BoardWidth);
    const std::int32_t y = std::clamp(roundToInt32(TextValue(txMY_->text())), 0, s.BoardHeight);
    machine_->Move2XY(x, y);
}

void MainWindow::penUpDown()
{
    // An exchange that yields must not have its pen raised or lowered under it.
    if (shuttingDown_ || machine_->isExchanging())
        return;
    if (machine_->state().PenIsDown)
        machine_->RaisePen();
    else
        machine_->DownPen();
}

void MainWindow::choosePen(int pen)
{
    if (shuttingDown_)
        return;
    if (!machine_->isExchanging() && pen != machine_->state().CurrentPen)
        machine_->ChangePen(pen);
    // No pen button stays shown as selected.
    optPen_[std::size_t(pen - 1)]->setChecked(false);
}

void MainWindow::releasePen()
{
    if (shuttingDown_ || machine_->isExchanging())
        return;
    machine_->Release();
}

void MainWindow::goHome()
{
    if (shuttingDown_ || machine_->isExchanging())
        return;
    machine_->GoHome();
}

void MainWindow::stopDrawing()
{
    machine_->state().Drawing = false;
}

bool MainWindow::busyWithAnotherAction() const
{
    // One action at a time: no drawing starts inside a run, an exchange or an eject.
    return shuttingDown_ || machine_->state().Drawing || machine_->isExchanging() ||
           sheet_->ejectInProgress();
}

void MainWindow::startDrawing()
{
    if (busyWithAnotherAction())
        return;
    LoadDrawing(*machine_, *questions_, QString());
    sheet_->runEnded();
}

void MainWindow::openDrawing(const QString& path)
{
    if (busyWithAnotherAction())
        return;
    OpenDrawing(*machine_, *questions_, path);
    sheet_->runEnded();
}

void MainWindow::plotTestDrawing()
{
    if (busyWithAnotherAction())
        return;
    PlotTestDrawing(*machine_, *questions_);
    sheet_->runEnded();
}

int MainWindow::previewLoadedDrawing()
{
    return showPreview(
        drawing_, settings_, board_->size(), [this] { colourPenButtons(); }, this,
        &machine_->state());
}

void MainWindow::ejectSheet()
{
    if (!shuttingDown_)
        sheet_->eject();
}

void MainWindow::saveSheet()
{
    if (!shuttingDown_)
        sheet_->save();
}

void MainWindow::editPreferences()
{
    if (shuttingDown_)
        return;
    // OK also keeps the preferences: closing the window by its close box afterwards
    // writes nothing, and they would be lost.
    if (showOptionsDialog(
            settings_, [this] { colourPenButtons(); }, this) == 1 &&
        !shuttingDown_)
        keepSettings();
}

void MainWindow::keepSettings()
{
    folders_.makeSettingsFolder();
    SaveSettings(settings_, folders_.settingsFile);
}

void MainWindow::turnOff()
{
    if (shuttingDown_)
        return;
    shuttingDown_ = true;
    keepSettings();
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Every loop of the machine ends at its next look; sleeps and yields stop at once.
    shuttingDown_ = true;
    jogTimer_->stop();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == this || !w->isVisible())
            continue;
        w->close();
        if (w->isVisible()) // a window that refuses to close still goes away
            w->hide();
    }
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
    // the preview and the run.
    QMetaObject::invokeMethod(
        this, [this, path] { openDrawing(path); }, Qt::QueuedConnection);
}

// --- the machine's host --------------------------------------------------------------------

void MainWindow::showTarget(std::int32_t x, std::int32_t y)
{
    // A move does not return to the event loop before its end: its first frame on the sheet
    // shows the new target too.
    lposx_->setText(QString::number(x));
    lposy_->setText(QString::number(y));
}

void MainWindow::showCarousel(int picture)
{
    storage_->setPixmap(
        QPixmap::fromImage(machine_->pictures().image({PictureList::ILS, picture})));
    storage_->repaint();
}

void MainWindow::showPenButton(int picture)
{
    btnCtrl_->setIcon(QPixmap::fromImage(machine_->pictures().image({PictureList::ILB, picture})));
}

void MainWindow::showFrame(const SheetFrame& frame, const QImage&)
{
    board_->showFrame(frame);
    // A move does not return to the event loop before its end: a frame falls due on the
    // machine's clock and is painted at once, and the event loop paints whatever is left
    // when the move is over.
    const std::int64_t now = clock_->micros();
    if (now - lastFrameMicros_ >= FrameMicros) {
        lastFrameMicros_ = now;
        board_->paintPendingNow();
    }
}

void MainWindow::yieldOnce()
{
    tickRunClock();
    if (!shuttingDown_)
        QCoreApplication::processEvents();
}

std::int64_t MainWindow::clockMicros()
{
    return clock_->micros();
}

void MainWindow::sleepUntilMicros(std::int64_t deadline)
{
    if (!shuttingDown_)
        clock_->sleepUntilMicros(deadline);
}

void MainWindow::waitUntilMicros(std::int64_t deadline)
{
    if (shuttingDown_)
        return;
    if (clock_ != &steadyClock_) {
        // A test's clock: the events of the moment, then the time moves on at once.
        QCoreApplication::processEvents();
        if (!shuttingDown_)
            clock_->sleepUntilMicros(deadline);
        return;
    }
    const std::int64_t remaining = deadline - clock_->micros();
    if (remaining <= 0)
        return;
    // The window stays live, so that a close request ends the wait at once.
    QEventLoop loop;
    QTimer due;
    due.setSingleShot(true);
    due.setTimerType(Qt::PreciseTimer);
    connect(&due, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &MainWindow::shutDown, &loop, &QEventLoop::quit);
    due.start(int(remaining / 1000));
    loop.exec();
    // The timer has whole milliseconds; the deadline is kept to the microsecond.
    if (!shuttingDown_)
        clock_->sleepUntilMicros(deadline);
}

std::uint32_t MainWindow::tickCount()
{
    return clock_->tickCount();
}

void MainWindow::playCue(Cue cue)
{
    if (!shuttingDown_)
        audio_.PlayCue(cue);
}

void MainWindow::showTitle(const QString& text)
{
    ltitle_->setText(text);
}
void MainWindow::showProgress(std::int64_t current, std::int64_t count)
{
    lcmd_->setText(progressText(current, count));
    if (runClock_.running()) {
        runClock_.commandStarted(current, tickCount());
        tickRunClock();
    }
}

// During a run the panel's clock counts up each second, and the tooltips of the clock and
// the progress tell the time left at the machine's pace.
void MainWindow::tickRunClock()
{
    if (!runClock_.running())
        return;
    const std::uint32_t tick = tickCount();
    const std::uint32_t elapsed = runClock_.elapsedMs(tick);
    if (std::int64_t(elapsed / 1000) == shownSecond_)
        return;
    shownSecond_ = elapsed / 1000;
    ltime_->setText(elapsedText(elapsed));
    const QString left = timeLeftText(runClock_.leftMs(tick));
    ltime_->setToolTip(left);
    lcmd_->setToolTip(left);
}
void MainWindow::showScale(const QString& text)
{
    lscale_->setText(text);
}
void MainWindow::showElapsed(const QString& text)
{
    ltime_->setText(text);
}

void MainWindow::drawingRunStarted()
{
    runClock_.start(drawing_.Commands, drawing_.DrawScale, machine_->state(), settings_,
                    tickCount());
    shownSecond_ = -1;
    sheet_->runStarted();
    btnStart_->setEnabled(false); // the list a run reads is never replaced under it
    btnStop_->setEnabled(true);
    btnEject_->setEnabled(true);
    btnRelease_->setEnabled(false);
    btnHome_->setEnabled(false);
    btnTest_->setEnabled(false);
}

void MainWindow::drawingRunEnded()
{
    runClock_.stop();
    ltime_->setToolTip(QString());
    lcmd_->setToolTip(QString());
    btnStart_->setEnabled(true);
    btnStop_->setEnabled(false);
    btnRelease_->setEnabled(true);
    btnHome_->setEnabled(true);
    btnTest_->setEnabled(true);
    btnSave_->setEnabled(true);
}

void MainWindow::slideSheet(int dx)
{
    board_->move(board_->x() + dx, board_->y());
}

} // namespace ductora

// The console's widgets, placed as the operator knows them, with the names of its layout.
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

constexpr Color WindowColor = 0xE8FFFD; // pale cream, also behind every panel
constexpr Color DarkGreen = 0x008000;
constexpr Color Green = 0x00FF00;
constexpr Color DarkBlue = 0xC00000;
constexpr Color Navy = 0x800000;
constexpr Color Yellow = 0x00FFFF;
constexpr Color Cyan = 0xFFFF00;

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

// The window itself: fixed size, pale cream, the program's icon.
void MainWindow::buildWindow()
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
    setWindowTitle(QStringLiteral(" Ductora ver ") + QStringLiteral(" 1.05"));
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
    storage_->setPixmap(QPixmap::fromImage(shownPictures_.ILS[0]));

    board_ = place<SheetView>(this, "board", 32, 16, 796, 563);
    board_->setSheetImage(&screen_);
    boardHome_ = board_->pos();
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
    btnCtrl_->setIcon(QPixmap::fromImage(shownPictures_.ILB[2]));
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
        {"lline", "", {2, 23, 113, 13}, Yellow, &lline_}, // the plotter line, while listening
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
    auto* listenKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
    listenKey->setObjectName(QStringLiteral("listenKey"));
    connect(listenKey, &QShortcut::activated, this, &MainWindow::toggleListening);
    for (const auto& k : keys) {
        auto* shortcut = new QShortcut(k.key, this);
        shortcut->setObjectName(k.button->objectName() + QStringLiteral("Key"));
        connect(shortcut, &QShortcut::activated, k.button, &QPushButton::click);
        k.button->setToolTip(QStringLiteral("%1 (%2)").arg(
            k.button->toolTip().trimmed(), k.key.toString(QKeySequence::NativeText)));
    }
}

} // namespace ductora

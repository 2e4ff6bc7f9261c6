#include "startup/Splash.h"

#include "widgets/Look.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace ductora {

namespace {
constexpr int InnerWidth = 372;
constexpr int InnerHeight = 279;
const QColor HintColor(0xC8, 0xC8, 0xC8);
const QRect HintArea(0, InnerHeight - 15, InnerWidth, 13);
} // namespace

const QString Splash::HintText = QStringLiteral("Click or press a key to start the machine");

// A splash window has no title bar and no task bar entry.
Splash::Splash(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      picture_(QStringLiteral(":/pictures/splash.jpg"))
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QString());
    setFixedSize(InnerWidth, InnerHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Splash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    // The picture is one pixel larger than the window each way; it is drawn from the top left.
    p.drawPixmap(0, 0, picture_);
    // The splash waits for the operator; a line at the foot says how to go on.
    p.setFont(smallFont(9));
    p.setPen(HintColor);
    p.drawText(HintArea, Qt::AlignHCenter | Qt::AlignVCenter, HintText);
}

void Splash::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    accept();
}

void Splash::keyPressEvent(QKeyEvent* event)
{
    // Only a key that produces a character closes the splash; a lone Shift does not.
    event->accept();
    if (!event->text().isEmpty())
        accept();
}

void Splash::passAfter(int ms)
{
    passAfterMs_ = ms;
}

void Splash::showEvent(QShowEvent* event)
{
    if (passAfterMs_ > 0 && !passing_) {
        passing_ = true;
        // A precise timer never fires early: the picture is seen for the whole time.
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, &QDialog::accept);
        timer->start(passAfterMs_);
    }
    if (const QScreen* s = screen()) {
        const QRect area = s->geometry();
        move(area.center() - QPoint(InnerWidth / 2, InnerHeight / 2));
    }
    QDialog::showEvent(event);
    activateWindow();
    setFocus();
}

} // namespace ductora

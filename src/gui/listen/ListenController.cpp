#include "listen/ListenController.h"

#include "drawing/PlotterRun.h"
#include "drawing/SheetHandling.h"
#include "lines/LinePump.h"
#include "machine/Machine.h"
#include "machine/MachineRunner.h"

#include <QDir>
#include <QLabel>
#include <QTimer>

#include <chrono>
#include <thread>

namespace ductora {
namespace {

// A sender that has closed the line and sent nothing for this long has ended its job.
constexpr std::int64_t SenderGoneMs = 300;
// What a stopped job's sender still sends is dropped until it has been quiet this long.
constexpr std::int64_t DropQuietMs = 1000;
// The line thread looks at the machine's answers at least this often.
constexpr int LineReadMs = 2;

} // namespace

ListenController::ListenController(MachineRunner& runner, Machine& machine, QObject* parent)
    : QObject(parent), runner_(runner), machine_(machine)
{
}

ListenController::~ListenController()
{
    stop();
}

bool ListenController::start(const LineRequest& request, QString* error)
{
    if (listening()) {
        *error = QStringLiteral("Already listening on %1.").arg(where_);
        return false;
    }
    if (jobActive_.load()) {
        // The machine still plots the last job from the device it was given.
        *error = QStringLiteral("The plotter is still plotting the last job; listen again once "
                                "it has finished.");
        return false;
    }
    const std::optional<LineName> name = LineName::parse(request.line, error, request.serialDevice);
    if (!name)
        return false;
    LineSettings settings;
    if (!request.lineSettings.isEmpty()) {
        const std::optional<LineSettings> s = LineSettings::parse(request.lineSettings, error);
        if (!s)
            return false;
        settings = *s;
    }
    {
        const std::lock_guard lock(deviceMutex_);
        device_ = std::make_unique<PlotterDevice>(page_);
        device_->endOfData(); // no job yet
        status_ = Status{};
        status_.state = Status::State::Waiting;
        status_.size = device_->bufferSize();
    }
    quit_ = false;
    dropping_ = false;
    plotTo_.clear();
    // The line is opened, read and written on its own thread only (a TCP server's socket
    // belongs to the thread that made it).
    std::promise<QString> opened;
    std::future<QString> result = opened.get_future();
    io_ = std::thread([this, n = *name, settings, record = request.recordPath, &opened] {
        ioLoop(n, settings, record, &opened);
    });
    *error = result.get();
    if (!error->isEmpty()) {
        io_.join();
        return false;
    }
    request_ = request;
    request_.serialDevice = name->kind == LineName::Kind::Serial;
    showStatus();
    return true;
}

QString ListenController::describe(const QString& listeningOn, const LineRequest& next)
{
    if (!listeningOn.isEmpty())
        return QStringLiteral("Listening on %1").arg(QDir::toNativeSeparators(listeningOn));
    const QString line = next.line.isEmpty() ? LineName::defaultPtyLink() : next.line;
    QString text = QStringLiteral("Listens on %1").arg(QDir::toNativeSeparators(line));
    if (!next.lineSettings.isEmpty())
        text += QStringLiteral(" at %1").arg(next.lineSettings);
    return text;
}

void ListenController::stop()
{
    if (!io_.joinable())
        return;
    quit_ = true;
    io_.join();
    bytesCame_.notify_all();
    showStatus();
}

void ListenController::ioLoop(LineName name, LineSettings settings, QString recordPath,
                              std::promise<QString>* opened)
{
    ioId_ = std::this_thread::get_id();
    QString error;
    std::unique_ptr<Line> line = openLine(name, settings, &error);
    if (!line) {
        opened->set_value(error);
        return;
    }
    std::unique_ptr<LinePump> pump;
    {
        const std::lock_guard lock(deviceMutex_);
        pump = std::make_unique<LinePump>(*line, *device_, settings, false);
        pump->setDeviceLock(&deviceMutex_);
        // Answers made on this thread go out at once; the machine's wait in the outbox for
        // this thread's next turn, at most a couple of milliseconds away.
        Line* out = line.get();
        device_->setOutput([this, out](const QByteArray& bytes) {
            if (std::this_thread::get_id() == ioId_.load()) {
                out->write(bytes);
                return;
            }
            const std::lock_guard l(outMutex_);
            outbox_ += bytes;
        });
        device_->setHold([this, out](bool on) {
            if (std::this_thread::get_id() == ioId_.load()) {
                out->hold(on);
                return;
            }
            const std::lock_guard l(outMutex_);
            holdWanted_ = on ? 1 : 0;
        });
    }
    if (!recordPath.isEmpty() && !pump->record(recordPath, &error)) {
        const std::lock_guard lock(deviceMutex_);
        device_->setOutput({});
        device_->setHold({});
        opened->set_value(error);
        return;
    }
    where_ = line->description();
    if (name.kind == LineName::Kind::Pty)
        plotTo_ =
            QStringLiteral("\nplot to it, e.g. from gnuplot: set terminal hpgl; set output '%1'")
                .arg(QDir::toNativeSeparators(name.path));
    opened->set_value(QString());

    while (!quit_.load()) {
        {
            const std::lock_guard l(outMutex_);
            if (!outbox_.isEmpty())
                line->write(outbox_);
            outbox_.clear();
            if (holdWanted_ >= 0)
                line->hold(holdWanted_ == 1);
            holdWanted_ = -1;
        }
        const std::int64_t n = pump->pump(LineReadMs);
        const bool connected = pump->senderConnected();
        const std::int64_t idle = pump->idleMs();
        if (dropping_.load() && (idle >= DropQuietMs || (!connected && idle >= SenderGoneMs)))
            dropping_ = false;
        bool startAJob = false;
        {
            const std::lock_guard lock(deviceMutex_);
            if (dropping_.load() && device_->used() > 0)
                device_->abortGraphics();
            if (!jobActive_.load() && !dropping_.load() && device_->used() > 0) {
                device_->resumeData();
                jobActive_ = true;
                startAJob = true;
            }
            // A job ends when its sender has gone and what it sent is plotted.
            if (jobActive_.load() && pump->senderSeen() && !connected && idle >= SenderGoneMs &&
                !device_->ended())
                device_->endOfData();
            Status& s = status_;
            s.used = device_->used();
            s.size = device_->bufferSize();
            s.bytes = device_->bytesReceived();
            s.commands = device_->commands();
            s.xoffs = device_->xoffsSent();
            s.jobs = jobsDone_.load();
            if (device_->holdingSender())
                s.state = Status::State::Held;
            else if (connected && n > 0)
                s.state = Status::State::Receiving;
            else if (connected)
                s.state = s.state == Status::State::Receiving && idle < 500
                              ? Status::State::Receiving
                              : Status::State::Waiting;
            else
                s.state = pump->senderSeen() ? Status::State::Gone : Status::State::Waiting;
        }
        if (startAJob)
            startJob();
        if (n > 0 || startAJob)
            bytesCame_.notify_all();
    }

    // The line closes: a job under way plots what it has; its answers go nowhere.
    {
        const std::lock_guard lock(deviceMutex_);
        device_->endOfData();
        device_->setOutput({});
        device_->setHold({});
        status_.state = Status::State::Off;
    }
    bytesCame_.notify_all();
    pump.reset();
    line.reset(); // removes a pseudo-terminal's link
}

void ListenController::startJob()
{
    if (!runner_.post([this] { job(); }))
        jobActive_ = false;
}

void ListenController::job()
{
    MachineHost& host = machine_.host();
    host.drawingRunStarted();
    host.showTitle(QStringLiteral("Line"));
    PlotterRun run(
        machine_, *device_, page_,
        [this] {
            std::unique_lock lock(deviceMutex_);
            bytesCame_.wait_for(lock, std::chrono::milliseconds(20),
                                [this] { return device_->used() > 0 || device_->ended(); });
        },
        nullptr);
    PlotterRun::Hosting hosting;
    hosting.deviceLock = &deviceMutex_;
    hosting.goOn = [this, &host] {
        // Stop and the operator's hands are seen here, as between a drawing's commands.
        host.yieldOnce();
        return machine_.state().Drawing && !host.isShuttingDown();
    };
    hosting.ejectSheet = [this] {
        {
            const std::lock_guard l(outMutex_);
            ejected_ = machine_.sheet().image().copy();
        }
        // A plotter's page feed: the pen stays in the holder and goes home with the pen up.
        feedPage(machine_);
    };
    run.host(std::move(hosting));
    run.run();
    if (run.aborted()) {
        const std::lock_guard lock(deviceMutex_);
        device_->abortGraphics();
        device_->endOfData();
        dropping_ = true;
    }
    host.drawingRunEnded();
    ++jobsDone_;
    jobActive_ = false;
}

QImage ListenController::lastEjectedSheet() const
{
    const std::lock_guard l(outMutex_);
    return ejected_;
}

ListenController::Status ListenController::status() const
{
    const std::lock_guard lock(deviceMutex_);
    Status s = status_;
    if (!io_.joinable())
        s.state = Status::State::Off;
    return s;
}

namespace {

// The panel's word for a state, and the tooltip's words.
struct StateWords {
    const char* panel;
    const char* tooltip;
};

StateWords wordsFor(ListenController::Status::State state)
{
    using State = ListenController::Status::State;
    switch (state) {
    case State::Waiting:
        return {"wait", "waiting for a sender"};
    case State::Receiving:
        return {"recv", "receiving"};
    case State::Held:
        return {"XOFF", "XOFF sent: the sender is held"};
    case State::Gone:
        return {"gone", "the sender has gone"};
    case State::Off:
        break;
    }
    return {"", ""};
}

} // namespace

QString ListenController::shortText(const Status& s)
{
    if (s.state == Status::State::Off)
        return QString();
    const std::int64_t percent = s.size > 0 ? (s.used * 100 + s.size - 1) / s.size : 0;
    return QStringLiteral("%1 %2% %3")
        .arg(QLatin1String(wordsFor(s.state).panel))
        .arg(percent)
        .arg(s.bytes);
}

QString ListenController::longText(const Status& s) const
{
    if (s.state == Status::State::Off)
        return QString();
    return QStringLiteral("Plotter line %1: %2\nbuffer %3 of %4 bytes\n%5 bytes and %6 commands "
                          "received, %7 XOFFs sent, %8 jobs%9")
        .arg(QDir::toNativeSeparators(where_), QLatin1String(wordsFor(s.state).tooltip))
        .arg(s.used)
        .arg(s.size)
        .arg(s.bytes)
        .arg(s.commands)
        .arg(s.xoffs)
        .arg(s.jobs)
        .arg(plotTo_);
}

void ListenController::showIn(QLabel* label)
{
    label_ = label;
    if (!timer_) {
        timer_ = new QTimer(this);
        timer_->setInterval(100); // at most ten changes a second, as the other labels
        connect(timer_, &QTimer::timeout, this, &ListenController::showStatus);
        timer_->start();
    }
    showStatus();
}

void ListenController::showStatus()
{
    if (!label_)
        return;
    const Status s = status();
    const QString text = shortText(s);
    if (text == shown_)
        return;
    shown_ = text;
    label_->setText(text);
    label_->setToolTip(longText(s));
    label_->setVisible(!text.isEmpty());
}

} // namespace ductora

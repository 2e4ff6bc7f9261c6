#pragma once

#include "lines/LineName.h"
#include "plotter/PlotterDevice.h"
#include "plotter/PlotterPage.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

class QLabel;
class QTimer;

namespace ductora {

class Machine;
class MachineRunner;

// What to listen on, as the command line and the keys give it.
struct LineRequest {
    QString line;         // empty: the default link
    QString recordPath;   // every byte received is kept here when given
    QString lineSettings; // a serial device's "9600,8,N,1,xonxoff"; empty: 9600,8,N,1, none
    // `line` is a serial device: once missing, it is told as missing, never taken for a link.
    bool serialDevice = false;
};

// The window as the plotter on a line. A thread of its own owns the line: it reads it, feeds
// the plotter's buffer and answers device control (ESC.B, ESC.O...) at once, while the
// machine plots. The bytes that arrive while the machine is free start a job on the machine
// thread; a job ends when its sender has gone and the buffer is plotted, or at Stop (as ESC.K,
// and what the sender still sends of that job is dropped). The sheet stays in the machine
// between jobs; PG feeds the page as the plotter does: the sheet out and a fresh one in, the
// pen kept and taken home.
class ListenController : public QObject {
    Q_OBJECT
public:
    ListenController(MachineRunner& runner, Machine& machine, QObject* parent = nullptr);
    ~ListenController() override;

    // Opens the line and listens; false with a plain message.
    bool start(const LineRequest& request, QString* error);
    // Closes the line (a link is removed); a job under way plots what it has and ends.
    void stop();
    bool listening() const { return io_.joinable(); }
    // Where a sender plots to, as the user is told.
    QString where() const { return where_; }
    // The line as it was asked for, while listening, with serialDevice telling what it is.
    const LineRequest& request() const { return request_; }
    // In words for the user: the line listened on now, or else the one `next` would open.
    static QString describe(const QString& listeningOn, const LineRequest& next);

    // What the display panel shows of the line.
    struct Status {
        enum class State { Off, Waiting, Receiving, Held, Gone } state = State::Off;
        std::int64_t used = 0, size = 0, bytes = 0, commands = 0, xoffs = 0, jobs = 0;
    };
    Status status() const;
    // The panel's short text and its tooltip for a status.
    static QString shortText(const Status& s);
    QString longText(const Status& s) const;
    // Shows the line's state in `label` at most 10 times a second.
    void showIn(QLabel* label);

    // The sheet the last PG ejected, as it left the machine (null before the first).
    QImage lastEjectedSheet() const;

    // True while a job runs or waits in the machine's queue: a sender is plotting.
    bool jobActive() const { return jobActive_.load(); }

    // --- for tests ---
    std::int64_t jobsDone() const { return jobsDone_.load(); }

private:
    void ioLoop(LineName name, LineSettings settings, QString recordPath,
                std::promise<QString>* opened);
    void startJob();
    void job();
    void showStatus();

    MachineRunner& runner_;
    Machine& machine_;
    PlotterPage page_ = PlotterPage::a4();
    QString where_;
    LineRequest request_;
    QString plotTo_; // how to plot to a pseudo-terminal's link, for the tooltip

    std::thread io_;
    std::atomic<std::thread::id> ioId_{};
    std::atomic<bool> quit_{false};
    std::atomic<bool> jobActive_{false};
    std::atomic<bool> dropping_{false}; // a stopped job's sender is still sending
    std::atomic<std::int64_t> jobsDone_{0};

    mutable std::mutex deviceMutex_; // guards device_ and status_
    std::condition_variable bytesCame_;
    std::unique_ptr<PlotterDevice> device_;
    Status status_;

    mutable std::mutex outMutex_; // answers and holds from the machine thread, for the line thread
    QByteArray outbox_;
    QImage ejected_; // guarded by outMutex_
    int holdWanted_ = -1;

    QLabel* label_ = nullptr;
    QTimer* timer_ = nullptr;
    QString shown_;
};

} // namespace ductora

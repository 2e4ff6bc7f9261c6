#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ductora {

// The machine's own thread. The window hands it the operator's actions as requests, which it
// carries out one at a time in the order they came; a request may be a whole drawing run, a
// pen exchange, a jog step or a batch of commands. Stop and the end of the program are flags
// that the machine reads at its next look (every motion step, every sleep, between commands),
// never requests queued behind the action they are meant to interrupt.
//
// Small changes that must reach a busy machine at once (new settings, new pen pictures) are
// "looks": they run on the machine thread at its next look, or at once when it is idle.
class MachineRunner {
public:
    using Request = std::function<void()>;

    MachineRunner();
    // Ends the thread: the action under way is asked to end and the thread is joined.
    ~MachineRunner();
    MachineRunner(const MachineRunner&) = delete;
    MachineRunner& operator=(const MachineRunner&) = delete;

    // How an action may be carried out while another one goes on. The operator's hands on
    // the pad, the manual move and the pen controls are carried out between the commands of
    // a drawing run (at its next yield), as a drawing has always let them; everything else
    // waits for the action before it to end.
    enum class Turn { AfterOthers, BetweenCommands };

    // Queues an action; false once the program is ending (the action is dropped).
    bool post(Request request, Turn turn = Turn::AfterOthers);
    // Runs `change` on the machine thread at its next look.
    void atNextLook(Request change);

    // Stop: the machine sees it at its next look (takeStop()).
    void requestStop();
    // The program ends: queued actions are dropped, sleeps end at once, every loop of the
    // machine ends at its next look, and the thread finishes. Returns at once.
    void requestEnd();
    bool ending() const;
    // Waits until the thread has finished (after requestEnd()).
    void join();

    // True while an action runs or waits in the queue.
    bool busy() const;
    // Blocks until the queue is empty and no action runs, or until `timeout`; true when idle.
    bool waitIdle(std::chrono::milliseconds timeout);

    // --- on the machine thread -------------------------------------------------------------
    // The machine's look: runs the changes waiting for it.
    void look();
    // At a drawing run's yield: carries out the actions at the head of the queue that may
    // run between commands, one after the other. Never inside one of them.
    void runBetweenCommands();
    // True once for every Stop asked since the last call.
    bool takeStop();
    // Sleeps until the steady-clock deadline, ending early when the program ends.
    void sleepUntil(std::chrono::steady_clock::time_point deadline);
    // True on the machine thread itself.
    bool onMachineThread() const;

private:
    void loop();
    std::vector<Request> takeLooks(std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::condition_variable wake_; // a request, a look or the end
    std::condition_variable idle_;
    struct Queued {
        Request request;
        Turn turn;
    };
    std::deque<Queued> queue_;
    bool between_ = false; // an action runs between the commands of another
    std::vector<Request> looks_;
    bool running_ = false; // an action is being carried out
    bool stop_ = false;
    bool ending_ = false;
    std::thread thread_;
};

} // namespace ductora

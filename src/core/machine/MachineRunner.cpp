#include "machine/MachineRunner.h"

#include <utility>

namespace ductora {

MachineRunner::MachineRunner()
{
    thread_ = std::thread([this] { loop(); });
}

MachineRunner::~MachineRunner()
{
    requestEnd();
    join();
}

bool MachineRunner::post(Request request, Turn turn)
{
    {
        const std::lock_guard lock(mutex_);
        if (ending_)
            return false;
        queue_.push_back({std::move(request), turn});
    }
    wake_.notify_all();
    return true;
}

void MachineRunner::atNextLook(Request change)
{
    {
        const std::lock_guard lock(mutex_);
        if (ending_)
            return;
        looks_.push_back(std::move(change));
    }
    wake_.notify_all();
}

void MachineRunner::requestStop()
{
    const std::lock_guard lock(mutex_);
    stop_ = true;
}

void MachineRunner::requestEnd()
{
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
        queue_.clear();
        looks_.clear();
    }
    wake_.notify_all();
}

bool MachineRunner::ending() const
{
    const std::lock_guard lock(mutex_);
    return ending_;
}

void MachineRunner::join()
{
    if (thread_.joinable() && !onMachineThread())
        thread_.join();
}

bool MachineRunner::busy() const
{
    const std::lock_guard lock(mutex_);
    return running_ || !queue_.empty();
}

bool MachineRunner::waitIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, timeout, [this] {
        return (!running_ && queue_.empty() && looks_.empty()) || ending_;
    });
}

std::vector<MachineRunner::Request> MachineRunner::takeLooks(std::unique_lock<std::mutex>&)
{
    return std::exchange(looks_, {});
}

void MachineRunner::look()
{
    std::vector<Request> changes;
    {
        std::unique_lock lock(mutex_);
        changes = takeLooks(lock);
    }
    for (Request& change : changes)
        change();
}

void MachineRunner::runBetweenCommands()
{
    std::unique_lock lock(mutex_);
    if (between_)
        return;
    while (!ending_ && !queue_.empty() && queue_.front().turn == Turn::BetweenCommands) {
        Request request = std::move(queue_.front().request);
        queue_.pop_front();
        between_ = true;
        lock.unlock();
        request();
        request = nullptr;
        lock.lock();
        between_ = false;
    }
}

bool MachineRunner::takeStop()
{
    const std::lock_guard lock(mutex_);
    return std::exchange(stop_, false);
}

void MachineRunner::sleepUntil(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(mutex_);
    wake_.wait_until(lock, deadline, [this] { return ending_; });
}

bool MachineRunner::onMachineThread() const
{
    return std::this_thread::get_id() == thread_.get_id();
}

void MachineRunner::loop()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return ending_ || !queue_.empty() || !looks_.empty(); });
        if (ending_)
            break;
        std::vector<Request> changes = takeLooks(lock);
        Request request;
        if (!queue_.empty()) {
            request = std::move(queue_.front().request);
            queue_.pop_front();
            running_ = true;
            // A Stop asked for before this action began was meant for the one before.
            stop_ = false;
        }
        lock.unlock();
        for (Request& change : changes)
            change();
        if (request)
            request();
        request = nullptr; // what it holds goes before the machine is seen idle
        lock.lock();
        running_ = false;
        if (queue_.empty() && looks_.empty())
            idle_.notify_all();
    }
    running_ = false;
    idle_.notify_all();
}

} // namespace ductora

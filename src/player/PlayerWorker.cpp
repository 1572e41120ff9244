/*
 * One deque under one mutex links the posting threads to the worker: wake_ signals a new task or
 * the stop, and idle_ signals that the deque is empty with no task running.
 */
#include "player/PlayerWorker.h"

namespace player {

PlayerWorker::PlayerWorker() : thread_([this] { Run(); }) {}

PlayerWorker::~PlayerWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void PlayerWorker::Post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void PlayerWorker::Drain() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return tasks_.empty() && !busy_; });
}

bool PlayerWorker::DrainFor(std::chrono::milliseconds bound) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, bound, [this] { return tasks_.empty() && !busy_; });
}

// A task already running is not interrupted; the new one follows it.
void PlayerWorker::PostLast(std::function<void()> task) {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(tasks_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
    // What the dropped tasks held goes here, outside the lock.
}

void PlayerWorker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (tasks_.empty())
            return;  // stopping, and nothing left to do
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        // Set before the lock is released, or a Drain would see an empty deque and return while
        // the last task still runs.
        busy_ = true;
        lock.unlock();
        // Runs unlocked, so a task may call Post; calling Drain here would wait for itself.
        task();
        lock.lock();
        busy_ = false;
        if (tasks_.empty())
            idle_.notify_all();
    }
}

}  // namespace player

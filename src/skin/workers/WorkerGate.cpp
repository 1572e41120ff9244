/*
 * Keeps a suspend count and a few flags under one mutex, with one condition variable for every
 * wait. Other threads change the state; the worker blocks only inside Checkpoint, SleepFor and
 * SuspendSelf, which share WaitWhileSuspended. MarkEnded closes the sequence and releases whoever
 * sits in WaitEnded.
 */
#include "skin/workers/WorkerGate.h"

namespace skin {

WorkerGate::WorkerGate(int initialCount, WakeMemory memory)
    : count_(initialCount > 0 ? initialCount : 0), memory_(memory) {}

void WorkerGate::Suspend() {
    std::lock_guard guard(lock_);
    ++count_;
}

void WorkerGate::Resume() {
    {
        std::lock_guard guard(lock_);
        if (count_ > 0) {
            --count_;
        } else if (memory_ == WakeMemory::KeepOne) {
            wakePending_ = true;
        }
    }
    // The worker and a thread in WaitEnded may wait on the same condition variable, so waking just
    // one could wake the wrong one.
    changed_.notify_all();
}

void WorkerGate::Stop() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
}

bool WorkerGate::Stopping() const {
    std::lock_guard guard(lock_);
    return stopping_;
}

int WorkerGate::SuspendCount() const {
    std::lock_guard guard(lock_);
    return count_;
}

bool WorkerGate::Asleep() const {
    std::lock_guard guard(lock_);
    return asleep_;
}

bool WorkerGate::WaitEnded(std::chrono::milliseconds timeout) {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, timeout, [this] { return ended_; });
}

bool WorkerGate::WaitWhileSuspended(std::unique_lock<std::mutex>& guard) {
    if (count_ > 0 && !stopping_) {
        asleep_ = true;
        changed_.wait(guard, [this] { return count_ == 0 || stopping_; });
        asleep_ = false;
    }
    return !stopping_;
}

bool WorkerGate::Checkpoint() {
    std::unique_lock guard(lock_);
    return WaitWhileSuspended(guard);
}

bool WorkerGate::SleepFor(std::chrono::milliseconds duration) {
    std::unique_lock guard(lock_);
    if (duration.count() > 0) {
        // The deadline is wall time, so a suspension that outlasts the rest
        // of the wait lets the worker go on at once when it is resumed.
        changed_.wait_for(guard, duration, [this] { return stopping_; });
    }
    return WaitWhileSuspended(guard);
}

bool WorkerGate::SuspendSelf() {
    std::unique_lock guard(lock_);
    if (stopping_)
        return false;
    if (wakePending_) {
        wakePending_ = false;
        return true;
    }
    // Adds to suspensions already there: if Suspend has left the count at 1, it becomes 2 and two
    // Resume calls are needed. A kept wake-up was used up above without touching the count.
    ++count_;
    return WaitWhileSuspended(guard);
}

void WorkerGate::MarkEnded() {
    {
        std::lock_guard guard(lock_);
        ended_ = true;
    }
    changed_.notify_all();
}

}  // namespace skin

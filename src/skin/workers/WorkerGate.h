#pragma once
// The control block of one drawing worker thread: how the user-interface
// thread puts it to sleep and wakes it, how it sleeps between frames, and how
// it reports that it has ended.
//
// The gate keeps a suspend count, as a thread of the original design had one.
// The worker runs while the count is 0 and checks the count only at its safe
// points: before a frame or a pass, after each timed wait, and when it puts
// itself to sleep. A thread is therefore never held at an arbitrary point, in
// particular never while it holds a surface or browse-state lock. Suspend and
// Resume are paired: each suspension is undone by exactly one resumption, the
// count never drops below 0, and a worker that put itself to sleep (which
// raises the count by one) is woken by one Resume.
//
// Once Stop has been called nothing in the gate blocks any more, so a worker
// that is told to end always reaches its end, however many suspensions it
// still carries.
//
// Ownership and locks: the gate is shared (std::shared_ptr) by the worker
// thread and the object that started it, so a worker that is given up at
// shutdown still has a valid gate. All fields are protected by lock_, which
// is a leaf lock: nothing else is taken while it is held.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace skin {

class WorkerGate {
public:
    // What a Resume does while the worker runs (count 0): a thread resumed
    // while it runs is not affected, which is right for workers that look at
    // a condition after each wake-up; the page drawer instead must not lose a
    // redraw that arrives during a pass, so it keeps one wake-up for later.
    enum class WakeMemory { Forget, KeepOne };

    explicit WorkerGate(int initialCount = 0, WakeMemory memory = WakeMemory::Forget);
    WorkerGate(const WorkerGate&) = delete;
    WorkerGate& operator=(const WorkerGate&) = delete;

    // --- Called by other threads.

    // Raises the suspend count; the worker stops at its next safe point.
    void Suspend();
    // Lowers the suspend count unless it is 0; at 0 the worker runs again.
    void Resume();
    // Releases every wait for good; the worker is expected to end.
    void Stop();

    bool Stopping() const;
    int SuspendCount() const;
    // True while the worker is blocked because its count is above 0.
    bool Asleep() const;
    // Waits up to timeout for MarkEnded; true when the worker has ended.
    bool WaitEnded(std::chrono::milliseconds timeout);

    // --- Called by the worker itself.

    // Safe point: blocks while the count is above 0. False once stopping.
    bool Checkpoint();
    // Waits the given time (returning early when stopping), then honours a
    // suspension that arrived meanwhile. False once stopping.
    bool SleepFor(std::chrono::milliseconds duration);
    // Puts the worker to sleep until it is resumed (the count goes up by
    // one). With WakeMemory::KeepOne a wake-up kept from the last run is used
    // up instead and the call returns at once. False once stopping.
    bool SuspendSelf();
    // The last thing a worker does before its thread function returns.
    void MarkEnded();

private:
    bool WaitWhileSuspended(std::unique_lock<std::mutex>& guard);

    mutable std::mutex lock_;
    std::condition_variable changed_;
    int count_;                 // protected by lock_
    const WakeMemory memory_;   // immutable
    bool wakePending_ = false;  // protected by lock_
    bool stopping_ = false;     // protected by lock_
    bool asleep_ = false;       // protected by lock_
    bool ended_ = false;        // protected by lock_
};

// Whether a worker is to end: the drawing workers' shared stop flag is set,
// or its own gate has been stopped.
inline bool WorkerEnding(const std::atomic<bool>& stop, const WorkerGate& gate) {
    return stop.load() || gate.Stopping();
}

}  // namespace skin

#pragma once
// The thread of a long-lived worker, tied to its gate. It is waited for with
// a bound and given up (detached) when it does not end in time; a worker
// that nobody waited for is stopped and waited for, with the same bound, when
// its owner goes. The thread shares ownership of everything it touches, so a
// thread given up never reaches freed memory.

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "skin/workers/WorkerGate.h"

namespace skin {

class WorkerThread {
public:
    WorkerThread() = default;
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // name: the thread's name for the system's tools (a literal, at most 15
    // characters).
    void Start(std::shared_ptr<WorkerGate> gate, const char* name, std::function<void()> body);
    // Waits up to timeout for the thread; when it has not ended it is given
    // up. True when it ended.
    bool WaitForEnd(std::chrono::milliseconds timeout);

private:
    std::shared_ptr<WorkerGate> gate_;
    std::thread thread_;
};

}  // namespace skin

/*
 * Runs a worker's body on a named thread and ends it through its gate, with a bounded wait.
 */
#include "skin/workers/WorkerThread.h"

#include <pthread.h>

#include "skin/workers/Workers.h"

namespace skin {

void WorkerThread::Start(std::shared_ptr<WorkerGate> gate, const char* name,
                         std::function<void()> body) {
    gate_ = std::move(gate);
    thread_ = std::thread([name, body = std::move(body)] {
        // Shown by ps, top and the debugger; the system keeps 15 characters.
        pthread_setname_np(pthread_self(), name);
        body();
    });
}

WorkerThread::~WorkerThread() {
    if (!gate_)
        return;
    gate_->Stop();
    WaitForEnd(DrawingWorkers::kStopWait);
}

bool WorkerThread::WaitForEnd(std::chrono::milliseconds timeout) {
    if (!thread_.joinable())
        return true;
    // std::thread has no timed join, so the gate's ended flag is awaited first; a body that never
    // calls MarkEnded is given up.
    if (gate_->WaitEnded(timeout)) {
        thread_.join();
        return true;
    }
    // Leaves the thread unjoinable, so a later call, the destructor's included, returns true at
    // once.
    thread_.detach();
    return false;
}

}  // namespace skin

#include "skin/workers/WorkerThread.h"

#include "skin/workers/Workers.h"

namespace skin {

void WorkerThread::Start(std::shared_ptr<WorkerGate> gate, std::function<void()> body) {
    gate_ = std::move(gate);
    thread_ = std::thread(std::move(body));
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
    if (gate_->WaitEnded(timeout)) {
        thread_.join();
        return true;
    }
    thread_.detach();
    return false;
}

}  // namespace skin

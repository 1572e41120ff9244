#include "skin/PageDrawer.h"

namespace skin {

PageDrawer::PageDrawer(PageDrawerParams params) : shared_(std::make_shared<Shared>()) {
    shared_->gate = std::make_shared<WorkerGate>(1, WorkerGate::WakeMemory::KeepOne);
    shared_->params = std::move(params);
    thread_ = std::thread([shared = shared_] { Run(shared); });
}

PageDrawer::~PageDrawer() {
    // Nobody waited for the thread: stop it here, with the same bound as
    // the shutdown, so that a hung worker cannot hold the exit.
    shared_->gate->Stop();
    WaitForEnd(DrawingWorkers::kStopWait);
}

bool PageDrawer::WaitForEnd(std::chrono::milliseconds timeout) {
    if (!thread_.joinable())
        return true;
    if (shared_->gate->WaitEnded(timeout)) {
        thread_.join();
        return true;
    }
    thread_.detach();
    return false;
}

void PageDrawer::Run(const std::shared_ptr<Shared>& shared) {
    WorkerGate& gate = *shared->gate;
    const PageDrawerParams& p = shared->params;
    auto ending = [&gate] { return StopFlag().load() != 0 || gate.Stopping(); };
    // Created asleep: the first page is drawn by the window's initialisation.
    while (gate.Checkpoint() && !ending()) {
        if (p.drawPage)
            p.drawPage();
        // A pass that finishes after the stop (one that was given up, say)
        // must not reach into a window that may be gone.
        if (ending())
            break;
        if (p.invalidate)
            p.invalidate(p.gridBounds);
        if (!gate.SuspendSelf())
            break;
    }
    gate.MarkEnded();
}

}  // namespace skin

#include "skin/workers/PageDrawer.h"

namespace skin {

PageDrawer::PageDrawer(PageDrawerParams params, StopSignal stop)
    : shared_(std::make_shared<Shared>()) {
    shared_->gate = std::make_shared<WorkerGate>(1, WorkerGate::WakeMemory::KeepOne);
    shared_->stop = std::move(stop);
    shared_->params = std::move(params);
    thread_.Start(shared_->gate, "page drawer", [shared = shared_] { Run(shared); });
}

bool PageDrawer::WaitForEnd(std::chrono::milliseconds timeout) {
    return thread_.WaitForEnd(timeout);
}

void PageDrawer::Run(const std::shared_ptr<Shared>& shared) {
    WorkerGate& gate = *shared->gate;
    const PageDrawerParams& p = shared->params;
    const std::atomic<bool>& stop = *shared->stop;
    auto ending = [&stop, &gate] { return stop.load() || gate.Stopping(); };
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

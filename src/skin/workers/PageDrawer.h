#pragma once
// The page drawer: redraws the cards of the current page into the back
// buffer, one whole pass per wake-up, and then has the grid copied to the
// screen.
//
// One thread for the life of the main window, asleep until the first redraw.
// It shares with the user-interface thread its gate, the workers' stop and the
// two callbacks of
// its parameters, which it owns together with the window: the pass itself
// (drawPage), which takes the browse-state lock and then the back buffer's
// lock, and the invalidation of the grid bounds, which copies the back
// buffer to the screen surface. The drawer takes no lock of its own around
// them, so the lock order is that of the callbacks: browse state, back
// buffer, screen surface.
//
// A redraw asked for while a pass is under way is kept and gives exactly one
// more whole pass after it, from the first card.

#include <memory>
#include <thread>

#include "skin/workers/WorkerGate.h"
#include "skin/workers/WorkerThread.h"
#include "skin/workers/Workers.h"

namespace skin {

class PageDrawer {
public:
    // Starts the thread asleep; Gate().Resume() asks for a pass.
    PageDrawer(PageDrawerParams params, StopSignal stop);
    PageDrawer(const PageDrawer&) = delete;
    PageDrawer& operator=(const PageDrawer&) = delete;

    WorkerGate& Gate() { return *shared_->gate; }
    // As BubbleAnimator::WaitForEnd.
    bool WaitForEnd(std::chrono::milliseconds timeout);

private:
    struct Shared {
        std::shared_ptr<WorkerGate> gate;
        StopSignal stop;
        PageDrawerParams params;  // immutable
    };
    static void Run(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_;
    WorkerThread thread_;  // last: it stops and waits for the thread first
};

}  // namespace skin

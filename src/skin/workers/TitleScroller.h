#pragma once
// The now-playing title in the title strip: shown once when it fits, scrolled
// left one cycle when it does not, and on, cycle after cycle, while the mouse
// hovers over the strip.
//
// One thread for the life of the main window, asleep until woken. It owns
// its strip image alone. With the user-interface thread it shares, through
// TitleShared (held by both with shared ownership): the title hand-over
// (TitleText and TitleChanged, behind their own small lock, which is a leaf
// and never held while drawing), TitleHover and TitleLineHeight (atomics),
// plus its gate and the screen surface, whose lock it takes for each copy.
// Its gate keeps a wake-up that arrives while it runs, as the page drawer's
// does, so a title handed over just as a pass ends is never left waiting.

#include <QColor>
#include <QFont>
#include <QImage>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/Surface.h"
#include "skin/workers/WorkerGate.h"
#include "skin/workers/WorkerThread.h"
#include "skin/workers/Workers.h"

namespace skin {

struct TitleShared {
    std::mutex lock;
    std::string titleText;      // protected by lock
    bool titleChanged = false;  // protected by lock
    std::atomic<bool> titleHover{false};
    std::atomic<int> titleLineHeight{0};
};

class TitleScroller {
public:
    // The main window's step: 1 pixel every 40 ms, or 2 pixels every 50 ms
    // for a title font larger than 12 point.
    static constexpr int kStepTime = 40;

    // Starts the thread asleep; Gate().Resume() wakes it.
    TitleScroller(const TitleScrollerParams& params, std::shared_ptr<TitleShared> title,
                  std::shared_ptr<Surface> screen, StopSignal stop);
    TitleScroller(const TitleScroller&) = delete;
    TitleScroller& operator=(const TitleScroller&) = delete;

    WorkerGate& Gate() { return *shared_->gate; }
    // As BubbleAnimator::WaitForEnd.
    bool WaitForEnd(std::chrono::milliseconds timeout);

private:
    struct Shared {
        std::shared_ptr<WorkerGate> gate;
        std::shared_ptr<TitleShared> title;
        std::shared_ptr<Surface> screen;
        StopSignal stop;
        TitleScrollerParams params;  // immutable
    };
    static void Run(const std::shared_ptr<Shared>& shared);
    // Sleeps until woken with a title waiting or the pointer over the strip
    // (or the program ending). False once the gate is stopping.
    static bool SleepUntilWanted(const std::atomic<bool>& stop, WorkerGate& gate,
                                 TitleShared& title);

    std::shared_ptr<Shared> shared_;
    WorkerThread thread_;  // last: it stops and waits for the thread first
};

}  // namespace skin

// Ending the workers: prompt when they sleep, bounded when one hangs.

#include <gtest/gtest.h>

#include <condition_variable>

#include "WorkerTestSupport.h"
#include "skin/workers/WorkerGate.h"

using namespace workertest;
using skin::DrawingWorkers;

TEST(WorkerShutdown, ClosingWhileTheBubblesArePausedEndsPromptly) {
    const skin::BitmapSlot strip = MakeStrip(10, 8, 6);
    struct Case {
        const char* name;
        bool emptyFrames;
        bool miniBarPause;
    };
    for (const Case c :
         {Case{"switch off", false, false}, Case{"switch off, no frames", true, false},
          Case{"switch off and MiniBar pause", false, true}}) {
        SCOPED_TRACE(c.name);
        settings::options::SetAnimations(0);
        ScreenLog log;
        DrawingWorkers workers(log.screen);
        skin::BubbleParams p = SmallBubbles(&strip);
        if (c.emptyFrames)
            p.frameCount = 0;
        workers.StartWorkers(p, {}, {[] {}, {}, {}});
        workers.StartTitleScroller({});
        workers.ApplyAnimationSwitch();
        if (c.miniBarPause)
            workers.PauseForMiniBar();
        const auto* gate = workers.Gate(DrawingWorkers::Worker::Bubbles);
        ASSERT_TRUE(testsupport::WaitFor([&] { return gate->Asleep(); }));

        const auto start = Clock::now();
        workers.WakeForStop();
        EXPECT_TRUE(workers.Stopping());
        EXPECT_EQ(workers.WaitForWorkers(), 0);
        // Given up would mean 5 s per worker; a bubble cycle is 300 ms.
        EXPECT_LT(MillisBetween(start, Clock::now()), 4000);
    }
    settings::options::SetAnimations(1);
}

// A page drawer whose pass never returns is waited for 5 s and then given
// up; the shutdown goes on, and the thread still ends safely later.
TEST(WorkerShutdown, HungPageDrawerIsGivenUpAfterFiveSeconds) {
    struct Latch {
        std::mutex lock;
        std::condition_variable changed;
        bool entered = false, released = false;
    };
    auto latch = std::make_shared<Latch>();
    ScreenLog log;
    auto workers = std::make_unique<DrawingWorkers>(log.screen);
    workers->StartWorkers({}, {},
                          {[latch] {
                               std::unique_lock guard(latch->lock);
                               latch->entered = true;
                               latch->changed.wait(guard, [&] { return latch->released; });
                           },
                           [](const QRect&) { ADD_FAILURE() << "invalidated after the stop"; },
                           {}});
    workers->StartTitleScroller({});
    workers->RedrawPage();
    ASSERT_TRUE(testsupport::WaitFor([&] {
        std::lock_guard guard(latch->lock);
        return latch->entered;
    }));

    const auto start = Clock::now();
    workers->WakeForStop();
    EXPECT_EQ(workers->WaitForWorkers(), 1);
    const double waited = MillisBetween(start, Clock::now());
    EXPECT_GE(waited, 4990);
    EXPECT_LT(waited, 15000);
    workers.reset();

    // The window is gone; the pass returns and the given-up thread ends
    // without touching anything but what it owns.
    {
        std::lock_guard guard(latch->lock);
        latch->released = true;
    }
    latch->changed.notify_all();
    EXPECT_TRUE(testsupport::WaitFor([&] { return latch.use_count() == 1; }));
}

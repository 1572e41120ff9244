// The page drawer: one pass per wake-up, one more for a wake-up during a
// pass, and the grid invalidated after each.

#include <gtest/gtest.h>

#include <condition_variable>

#include "WorkerTestSupport.h"
#include "skin/workers/WorkerGate.h"

using namespace workertest;
using skin::DrawingWorkers;

namespace {

const QRect kGrid(55, 243, 341, 248);

// A drawPage callback that counts its passes and can hold the first one
// until the test lets it go.
struct PassRecorder {
    std::mutex lock;
    std::condition_variable changed;
    int passes = 0;  // finished passes
    bool inPass = false;
    bool holdFirst = false;
    std::vector<QRect> invalidated;

    void Pass() {
        std::unique_lock guard(lock);
        inPass = true;
        changed.notify_all();
        changed.wait(guard, [this] { return !(holdFirst && passes == 0); });
        inPass = false;
        ++passes;
    }
    void Release() {
        std::lock_guard guard(lock);
        holdFirst = false;
        changed.notify_all();
    }
    int Passes() {
        std::lock_guard guard(lock);
        return passes;
    }
    bool InPass() {
        std::lock_guard guard(lock);
        return inPass;
    }
    skin::PageDrawerParams Params() {
        return {[this] { Pass(); },
                [this](const QRect& r) {
                    std::lock_guard guard(lock);
                    invalidated.push_back(r);
                },
                kGrid};
    }
};

}  // namespace

TEST(WorkerPageDrawer, AsleepUntilRedrawThenOnePassAndInvalidation) {
    ScreenLog log;
    PassRecorder rec;
    DrawingWorkers workers(log.screen);
    workers.StartWorkers({}, {}, rec.Params());
    const auto* gate = workers.Gate(DrawingWorkers::Worker::Page);
    ASSERT_TRUE(testsupport::WaitFor([&] { return gate->Asleep(); }));
    EXPECT_EQ(rec.Passes(), 0);

    workers.RedrawPage();
    ASSERT_TRUE(testsupport::WaitFor([&] { return rec.Passes() == 1 && gate->Asleep(); }));
    workers.RedrawPage();
    ASSERT_TRUE(testsupport::WaitFor([&] { return rec.Passes() == 2 && gate->Asleep(); }));
    std::lock_guard guard(rec.lock);
    EXPECT_EQ(rec.invalidated, (std::vector<QRect>{kGrid, kGrid}));
}

// However many redraws arrive during a pass, exactly one more whole pass
// follows it.
TEST(WorkerPageDrawer, RedrawsDuringAPassGiveExactlyOneMorePass) {
    for (int redraws : {1, 3}) {
        SCOPED_TRACE(testing::Message() << redraws << " redraws during the pass");
        ScreenLog log;
        PassRecorder rec;
        rec.holdFirst = true;
        DrawingWorkers workers(log.screen);
        workers.StartWorkers({}, {}, rec.Params());
        const auto* gate = workers.Gate(DrawingWorkers::Worker::Page);
        workers.RedrawPage();
        ASSERT_TRUE(testsupport::WaitFor([&] { return rec.InPass(); }));
        for (int k = 0; k < redraws; ++k) workers.RedrawPage();
        rec.Release();
        // Once asleep again with nothing kept, no further pass can come.
        ASSERT_TRUE(testsupport::WaitFor([&] { return rec.Passes() >= 2 && gate->Asleep(); }));
        EXPECT_EQ(rec.Passes(), 2);
        std::lock_guard guard(rec.lock);
        EXPECT_EQ(rec.invalidated.size(), 2u);
    }
}

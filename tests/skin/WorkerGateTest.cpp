// The suspend count behind the workers, driven by a real thread.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "skin/workers/WorkerGate.h"
#include "support/TestSupport.h"

using skin::WorkerGate;

namespace {

// A worker that puts itself to sleep and counts how often it woke.
struct Sleeper {
    explicit Sleeper(WorkerGate& gate)
        : thread([this, &gate] {
              while (gate.SuspendSelf()) ++wakes;
              ended = true;
          }) {}
    ~Sleeper() { thread.join(); }
    std::atomic<int> wakes{0};
    std::atomic<bool> ended{false};
    std::thread thread;
};

}  // namespace

TEST(WorkerGate, SuspensionsAndResumptionsArePaired) {
    WorkerGate gate;
    Sleeper sleeper(gate);
    ASSERT_TRUE(testsupport::WaitFor([&] { return gate.Asleep(); }));
    EXPECT_EQ(gate.SuspendCount(), 1);

    // Asleep by itself, then suspended twice more: it takes three
    // resumptions to wake it, and a fourth finds the count at 0.
    gate.Suspend();
    gate.Suspend();
    gate.Resume();
    gate.Resume();
    EXPECT_EQ(gate.SuspendCount(), 1);
    EXPECT_EQ(sleeper.wakes, 0);
    gate.Resume();
    ASSERT_TRUE(testsupport::WaitFor([&] { return sleeper.wakes == 1 && gate.Asleep(); }));
    EXPECT_EQ(gate.SuspendCount(), 1);

    gate.Stop();
    EXPECT_TRUE(testsupport::WaitFor([&] { return sleeper.ended.load(); }));
}

// A resumption while the worker runs is forgotten, or kept once for a
// worker that asks for that.
TEST(WorkerGate, ResumeWhileRunning) {
    for (auto memory : {WorkerGate::WakeMemory::Forget, WorkerGate::WakeMemory::KeepOne}) {
        WorkerGate gate(0, memory);
        gate.Resume();
        gate.Resume();
        EXPECT_EQ(gate.SuspendCount(), 0);
        std::atomic<int> passes{0};
        std::thread worker([&] {
            do ++passes;
            while (gate.SuspendSelf());
        });
        ASSERT_TRUE(testsupport::WaitFor([&] { return gate.Asleep(); }));
        EXPECT_EQ(passes, memory == WorkerGate::WakeMemory::KeepOne ? 2 : 1);
        gate.Stop();
        worker.join();
    }
}

// A frame wait keeps its length, returns at once on stop, and a suspension
// that arrives during it holds the worker after it.
TEST(WorkerGate, SleepForHonoursStopAndSuspension) {
    WorkerGate gate;
    std::atomic<int> step{0};
    std::thread worker([&] {
        gate.SleepFor(std::chrono::milliseconds(100));
        step = 1;
        gate.SleepFor(std::chrono::hours(1));
        step = 2;
    });
    gate.Suspend();
    ASSERT_TRUE(testsupport::WaitFor([&] { return gate.Asleep(); }));
    EXPECT_EQ(step, 0);
    gate.Resume();
    ASSERT_TRUE(testsupport::WaitFor([&] { return step == 1; }));
    const auto start = std::chrono::steady_clock::now();
    gate.Stop();
    worker.join();
    EXPECT_EQ(step, 2);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

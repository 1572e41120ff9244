// Update requests from drawing threads reach the window as few repaints:
// everything asked for before a delivery arrives is repainted in it, and a
// request is never lost, whenever it comes.

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ScreenUpdates.h"

namespace {

// Stands in for the event loop: posted calls wait in a queue until Run.
struct FakeLoop {
    std::mutex lock;
    std::deque<std::function<void()>> queue;
    std::vector<QRegion> repaints;

    std::shared_ptr<platform::ScreenUpdates> Make() {
        return platform::ScreenUpdates::Create(
            [this](std::function<void()> call) {
                std::lock_guard guard(lock);
                queue.push_back(std::move(call));
            },
            [this](const QRegion& r) { repaints.push_back(r); });
    }
    size_t Queued() {
        std::lock_guard guard(lock);
        return queue.size();
    }
    void Run() {
        for (;;) {
            std::function<void()> call;
            {
                std::lock_guard guard(lock);
                if (queue.empty())
                    return;
                call = std::move(queue.front());
                queue.pop_front();
            }
            call();
        }
    }
};

}  // namespace

TEST(ScreenUpdates, RequestsBeforeADeliveryShareIt) {
    FakeLoop loop;
    auto updates = loop.Make();
    const QRect left(12, 211, 37, 275), right(401, 211, 37, 275);
    updates->Request(left);
    updates->Request(right);
    updates->Request(left);
    updates->Request(QRect());  // nothing to repaint: no delivery of its own
    EXPECT_EQ(loop.Queued(), 1u);
    loop.Run();
    ASSERT_EQ(loop.repaints.size(), 1u);
    EXPECT_EQ(loop.repaints[0], QRegion(left) + QRegion(right));

    // After a delivery the next request posts again.
    updates->Request(right);
    EXPECT_EQ(loop.Queued(), 1u);
    loop.Run();
    ASSERT_EQ(loop.repaints.size(), 2u);
    EXPECT_EQ(loop.repaints[1], QRegion(right));
    updates->Request(QRect());
    EXPECT_EQ(loop.Queued(), 0u);
}

// Threads drawing while the loop delivers: every rectangle asked for is in
// some repaint, and there are never more deliveries than requests.
TEST(ScreenUpdates, NoRequestIsLostUnderConcurrentDelivery) {
    FakeLoop loop;
    auto updates = loop.Make();
    constexpr int kThreads = 4, kEach = 2000;
    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < kEach; ++k) updates->Request(QRect(t * 10, k % 50, 1, 1));
        });
    std::thread deliverer([&] {
        while (!done) loop.Run();
    });
    for (auto& t : threads) t.join();
    done = true;
    deliverer.join();
    loop.Run();

    QRegion all;
    for (const QRegion& r : loop.repaints) all += r;
    QRegion expected;
    for (int t = 0; t < kThreads; ++t) expected += QRect(t * 10, 0, 1, 50);
    EXPECT_EQ(all, expected);
    EXPECT_LE(loop.repaints.size(), static_cast<size_t>(kThreads * kEach));
    // The last request always got a delivery: nothing is left waiting.
    EXPECT_EQ(loop.Queued(), 0u);
}

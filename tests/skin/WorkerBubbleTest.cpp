// The bubbles in the two tubes: frame order, mirroring, timing, and the
// animations switch.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "WorkerTestSupport.h"
#include "platform/WindowFrames.h"
#include "skin/workers/BubbleAnimator.h"
#include "skin/workers/WorkerGate.h"

using namespace workertest;
using skin::DrawingWorkers;

namespace {

const QRect kLeftTube(12, 20, 10, 8);
const QRect kRightTube(102, 20, 10, 8);  // right edge at x + mirror distance = 112

bool LeftColumnsWhite(const QImage& img, bool atLeft) {
    const int x0 = atLeft ? 0 : img.width() - 2;
    return img.pixel(x0, 4) == qRgb(255, 255, 255) && img.pixel(x0 + 1, 4) == qRgb(255, 255, 255) &&
           img.pixel(atLeft ? img.width() - 1 : 0, 4) != qRgb(255, 255, 255);
}

}  // namespace

TEST(WorkerBubbles, CycleSixFramesInBothTubesRightOneMirrored) {
    settings::options::SetAnimations(1);
    ScreenLog log;
    const skin::BitmapSlot strip = MakeStrip(10, 8, 6);
    DrawingWorkers workers(log.screen);
    workers.StartWorkers(SmallBubbles(&strip), {}, {});
    workers.ApplyAnimationSwitch();
    ASSERT_TRUE(testsupport::WaitFor([&] { return log.UpdatesAt(kLeftTube).size() >= 19; }));
    workers.WakeForStop();
    EXPECT_EQ(workers.WaitForWorkers(), 0);

    const auto updates = log.Updates();
    const auto left = log.UpdatesAt(kLeftTube);
    const auto right = log.UpdatesAt(kRightTube);
    ASSERT_EQ(left.size() + right.size(), updates.size()) << "drawn outside the two tubes";
    ASSERT_GE(right.size(), left.size() - 1);
    for (size_t k = 0; k < left.size(); ++k) {
        EXPECT_EQ(FrameShown(left[k]), static_cast<int>(k % 6)) << "left update " << k;
        EXPECT_TRUE(LeftColumnsWhite(left[k].pixels, true)) << "left update " << k;
    }
    for (size_t k = 0; k < right.size(); ++k) {
        EXPECT_EQ(FrameShown(right[k]), static_cast<int>(k % 6)) << "right update " << k;
        EXPECT_TRUE(LeftColumnsWhite(right[k].pixels, false)) << "right update " << k;
    }
    // Three whole cycles from the first frame 0 to the fourth: 900 ms by the
    // frame time; a loaded machine only makes it longer.
    const double threeCycles = MillisBetween(left[0].time, left[18].time);
    EXPECT_GE(threeCycles, 880);
    EXPECT_LE(threeCycles, 3000);
}

// A bubble strip with no frames draws nothing and sleeps until the end.
TEST(WorkerBubbles, EmptyFramesDrawNothing) {
    settings::options::SetAnimations(1);
    const skin::BitmapSlot strip = MakeStrip(10, 8, 6);
    for (auto [width, count] : {std::pair{0, 6}, {10, 0}, {-5, 6}, {10, -1}}) {
        SCOPED_TRACE(testing::Message() << "width " << width << " count " << count);
        ScreenLog log;
        DrawingWorkers workers(log.screen);
        skin::BubbleParams p = SmallBubbles(&strip);
        p.frameWidth = width;
        p.frameCount = count;
        workers.StartWorkers(p, {}, {});
        workers.ApplyAnimationSwitch();
        const auto* gate = workers.Gate(DrawingWorkers::Worker::Bubbles);
        ASSERT_TRUE(testsupport::WaitFor([&] { return gate->Asleep(); }));
        workers.WakeForStop();
        EXPECT_EQ(workers.WaitForWorkers(), 0);
        EXPECT_EQ(log.Count(), 0u);
    }
}

TEST(WorkerBubbles, SwitchOffAtStartKeepsThemStillUntilSwitchedOn) {
    settings::options::SetAnimations(0);
    ScreenLog log;
    const skin::BitmapSlot strip = MakeStrip(10, 8, 6);
    const skin::BitmapSlot changer = MakeStrip(12, 9, 10);
    DrawingWorkers workers(log.screen);
    workers.StartWorkers(SmallBubbles(&strip), SmallChanger(&changer), {});
    workers.ApplyAnimationSwitch();
    const auto* gate = workers.Gate(DrawingWorkers::Worker::Bubbles);
    ASSERT_TRUE(testsupport::WaitFor([&] { return gate->Asleep(); }));

    // The bubbles were woken at creation and may have drawn a frame before
    // the switch was applied; from now on nothing moves.
    const size_t before = log.Count();
    EXPECT_FALSE(testsupport::WaitFor([&] { return log.Count() != before; },
                                      std::chrono::milliseconds(400)));
    // No record changer either.
    workers.StartRecordChanger();
    ASSERT_TRUE(testsupport::WaitFor([] { return DrawingWorkers::RecordChangerRuns() == 0; }));
    EXPECT_TRUE(log.UpdatesAt(QRect(200, 30, 12, 9)).empty());

    // The Options dialog closed twice with the switch off, then once with it
    // on: the bubbles run.
    workers.ApplyAnimationSwitch();
    workers.ApplyAnimationSwitch();
    settings::options::SetAnimations(1);
    workers.ApplyAnimationSwitch();
    EXPECT_TRUE(testsupport::WaitFor([&] { return log.Count() >= before + 4; }));

    // Switching off again stops them once more.
    settings::options::SetAnimations(0);
    workers.ApplyAnimationSwitch();
    ASSERT_TRUE(testsupport::WaitFor([&] { return gate->Asleep(); }));
    const size_t stopped = log.Count();
    EXPECT_FALSE(testsupport::WaitFor([&] { return log.Count() != stopped; },
                                      std::chrono::milliseconds(400)));
    settings::options::SetAnimations(1);
}

// The MiniBar holds the bubbles and the page drawer and gives each back the
// state it had: running bubbles run again, a drawer asleep stays asleep.
TEST(WorkerBubbles, PauseForMiniBarAndResume) {
    settings::options::SetAnimations(1);
    ScreenLog log;
    const skin::BitmapSlot strip = MakeStrip(10, 8, 6);
    std::atomic<int> passes{0};
    DrawingWorkers workers(log.screen);
    workers.StartWorkers(SmallBubbles(&strip), {}, {[&] { ++passes; }, {}, {}});
    workers.ApplyAnimationSwitch();
    const auto* bubbles = workers.Gate(DrawingWorkers::Worker::Bubbles);
    const auto* page = workers.Gate(DrawingWorkers::Worker::Page);
    workers.RedrawPage();
    ASSERT_TRUE(testsupport::WaitFor([&] { return passes == 1 && page->Asleep(); }));
    ASSERT_TRUE(testsupport::WaitFor([&] { return log.Count() >= 2; }));

    workers.PauseForMiniBar();
    ASSERT_TRUE(testsupport::WaitFor([&] { return bubbles->Asleep(); }));
    const size_t paused = log.Count();
    workers.ResumeAfterMiniBar();
    EXPECT_TRUE(testsupport::WaitFor([&] { return log.Count() >= paused + 4; }));
    // The drawer had put itself to sleep: one pause and one resume leave it
    // asleep, and the next redraw gives one pass.
    EXPECT_TRUE(page->Asleep());
    EXPECT_EQ(page->SuspendCount(), 1);
    EXPECT_EQ(passes, 1);
    workers.RedrawPage();
    EXPECT_TRUE(testsupport::WaitFor([&] { return passes == 2 && page->Asleep(); }));
    workers.WakeForStop();
    EXPECT_EQ(workers.WaitForWorkers(), 0);
}

// A window off the screen stills the bubbles; coming back lets them go on.
// Hiding and showing again and again, mixed with the switch and the MiniBar,
// never stacks up pauses: the bubbles run exactly when all three allow it.
TEST(WorkerBubbles, StillWhileTheWindowIsNotShown) {
    settings::options::SetAnimations(1);
    ScreenLog log;
    const skin::BitmapSlot strip = MakeStrip(10, 8, 6);
    DrawingWorkers workers(log.screen);
    workers.StartWorkers(SmallBubbles(&strip), {}, {});
    workers.ApplyAnimationSwitch();
    const auto* gate = workers.Gate(DrawingWorkers::Worker::Bubbles);
    ASSERT_TRUE(testsupport::WaitFor([&] { return log.Count() >= 2; }));

    auto expectStill = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(testsupport::WaitFor([&] { return gate->Asleep(); }));
        const size_t still = log.Count();
        EXPECT_FALSE(testsupport::WaitFor([&] { return log.Count() != still; },
                                          std::chrono::milliseconds(300)));
    };
    auto expectRunning = [&](const char* when) {
        SCOPED_TRACE(when);
        const size_t from = log.Count();
        EXPECT_TRUE(testsupport::WaitFor([&] { return log.Count() >= from + 4; }));
    };

    workers.SetWindowShown(false);
    workers.SetWindowShown(false);
    expectStill("hidden");
    workers.SetWindowShown(true);
    expectRunning("shown again");

    workers.SetWindowShown(false);
    workers.PauseForMiniBar();
    workers.ResumeAfterMiniBar();
    expectStill("hidden across the MiniBar");
    settings::options::SetAnimations(0);
    workers.ApplyAnimationSwitch();
    workers.SetWindowShown(true);
    expectStill("shown with the switch off");
    settings::options::SetAnimations(1);
    workers.ApplyAnimationSwitch();
    expectRunning("switch on");

    workers.WakeForStop();
    EXPECT_EQ(workers.WaitForWorkers(), 0);
}

namespace {

// Window frames that log what they are asked to show, in order: a Show of
// picture k at a point, or a flush. With `refuse` set they take nothing, as
// closed frames do.
class FramesLog : public platform::WindowFrames {
public:
    struct Event {
        bool flush = false;
        size_t picture = 0;
        QPoint at;
    };
    bool Show(size_t index, QPoint at) override {
        std::lock_guard guard(lock_);
        if (refuse_)
            return false;
        events_.push_back({false, index, at});
        return true;
    }
    void Flush() override {
        std::lock_guard guard(lock_);
        if (!refuse_)
            events_.push_back({true, 0, {}});
    }
    void Refuse() {
        std::lock_guard guard(lock_);
        refuse_ = true;
    }
    std::vector<Event> Events() {
        std::lock_guard guard(lock_);
        return events_;
    }

private:
    std::mutex lock_;
    std::vector<Event> events_;
    bool refuse_ = false;
};

}  // namespace

// With window frames the tubes cost the window nothing: each frame is shown
// as the left picture and the mirrored one at the two tubes, sent with one
// flush, and no update of the window is asked for. The screen surface still
// holds the frame, for a repaint from it. Frames that take nothing (closed
// ones) or none at all give the updates back.
TEST(WorkerBubbles, WindowFramesShowBothTubesWithoutAnUpdateRequest) {
    settings::options::SetAnimations(0);
    ScreenLog log;
    const skin::BitmapSlot strip = MakeStrip(10, 8, 6);
    DrawingWorkers workers(log.screen);
    workers.StartWorkers(SmallBubbles(&strip), {}, {});
    workers.ApplyAnimationSwitch();
    const auto* gate = workers.Gate(DrawingWorkers::Worker::Bubbles);
    ASSERT_TRUE(testsupport::WaitFor([&] { return gate->Asleep(); }));

    // The pictures, numbered as they are shown: the six frames, then their
    // mirror images.
    const std::vector<QImage> pictures = workers.BubblePictures();
    ASSERT_EQ(pictures.size(), 12u);
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(pictures[k].size(), QSize(10, 8));
        EXPECT_EQ(FrameOf(pictures[k].pixel(5, 4)), k % 6);
        const bool whiteAtLeft = pictures[k].pixel(0, 4) == qRgb(255, 255, 255);
        EXPECT_EQ(whiteAtLeft, k < 6);
    }

    auto frames = std::make_shared<FramesLog>();
    workers.ShowBubblesOn(frames);
    const size_t updatesBefore = log.Count();
    settings::options::SetAnimations(1);
    workers.ApplyAnimationSwitch();
    ASSERT_TRUE(testsupport::WaitFor([&] { return frames->Events().size() >= 3 * 14; }));
    settings::options::SetAnimations(0);
    workers.ApplyAnimationSwitch();
    ASSERT_TRUE(testsupport::WaitFor([&] { return gate->Asleep(); }));

    EXPECT_EQ(log.Count(), updatesBefore) << "an update was asked for beside the frames";
    const auto events = frames->Events();
    ASSERT_EQ(events.size() % 3, 0u);
    // The cycle goes on where the paused thread left it.
    const size_t first = events[0].picture;
    for (size_t n = 0; n < events.size() / 3; ++n) {
        SCOPED_TRACE(testing::Message() << "frame " << n);
        const size_t k = (first + n) % 6;
        EXPECT_FALSE(events[3 * n].flush);
        EXPECT_EQ(events[3 * n].picture, k);
        EXPECT_EQ(events[3 * n].at, kLeftTube.topLeft());
        EXPECT_FALSE(events[3 * n + 1].flush);
        EXPECT_EQ(events[3 * n + 1].picture, 6 + k);
        EXPECT_EQ(events[3 * n + 1].at, kRightTube.topLeft());
        EXPECT_TRUE(events[3 * n + 2].flush);
    }
    const QImage screen = log.screen->Snapshot();
    const int last = static_cast<int>(events[events.size() - 2].picture) - 6;
    EXPECT_EQ(FrameOf(screen.pixel(kLeftTube.center())), last);
    EXPECT_EQ(screen.pixel(kLeftTube.topLeft() + QPoint(0, 4)), qRgb(255, 255, 255));
    EXPECT_EQ(FrameOf(screen.pixel(kRightTube.center())), last);
    EXPECT_EQ(screen.pixel(kRightTube.topRight() + QPoint(0, 4)), qRgb(255, 255, 255));

    // Frames that refuse, then none: the tubes are updated as before.
    settings::options::SetAnimations(1);
    frames->Refuse();
    const size_t rightBefore = log.UpdatesAt(kRightTube).size();
    workers.ApplyAnimationSwitch();
    EXPECT_TRUE(
        testsupport::WaitFor([&] { return log.UpdatesAt(kRightTube).size() >= rightBefore + 3; }));
    workers.ShowBubblesOn(nullptr);
    const size_t refused = log.UpdatesAt(kLeftTube).size();
    EXPECT_TRUE(
        testsupport::WaitFor([&] { return log.UpdatesAt(kLeftTube).size() >= refused + 3; }));
    workers.WakeForStop();
    EXPECT_EQ(workers.WaitForWorkers(), 0);
}

namespace {

// Window frames that can wait: they log each wait with its time and the
// moment it was asked for, each Show, and each flush.
class WaitingFramesLog : public platform::WindowFrames {
public:
    using Clock = std::chrono::steady_clock;
    struct Event {
        enum Kind { Wait, Show, Flush } kind;
        Clock::time_point due, asked;
        size_t picture = 0;
    };
    bool Show(size_t index, QPoint) override { return Add({Event::Show, {}, {}, index}); }
    void Flush() override { Add({Event::Flush, {}, {}, 0}); }
    bool WaitUntil(Clock::time_point due) override {
        return Add({Event::Wait, due, Clock::now(), 0});
    }
    std::vector<Event> Events() {
        std::lock_guard guard(lock_);
        return events_;
    }
    size_t Waits() {
        std::lock_guard guard(lock_);
        return static_cast<size_t>(std::count_if(events_.begin(), events_.end(),
                                                 [](auto& e) { return e.kind == Event::Wait; }));
    }

private:
    bool Add(Event e) {
        std::lock_guard guard(lock_);
        events_.push_back(e);
        return true;
    }
    std::mutex lock_;
    std::vector<Event> events_;
};

}  // namespace

// Window frames that can wait get each frame behind a wait for its time, one
// frame time after the one before, never more than the thread's look-ahead
// before that time, and in batches with one flush each, so the thread does
// not wake for every frame. After a pause the frames go on from the
// resumption, not in a burst of the missed ones.
TEST(WorkerBubbles, FramesThatWaitAreHandedOverAheadInBatches) {
    using namespace std::chrono_literals;
    settings::options::SetAnimations(0);
    ScreenLog log;
    const skin::BitmapSlot strip = MakeStrip(10, 8, 6);
    DrawingWorkers workers(log.screen);
    workers.StartWorkers(SmallBubbles(&strip), {}, {});
    workers.ApplyAnimationSwitch();
    const auto* gate = workers.Gate(DrawingWorkers::Worker::Bubbles);
    ASSERT_TRUE(testsupport::WaitFor([&] { return gate->Asleep(); }));
    auto frames = std::make_shared<WaitingFramesLog>();
    workers.ShowBubblesOn(frames);
    const size_t updatesBefore = log.Count();

    settings::options::SetAnimations(1);
    workers.ApplyAnimationSwitch();
    ASSERT_TRUE(testsupport::WaitFor([&] { return frames->Waits() >= 18; }));
    settings::options::SetAnimations(0);
    workers.ApplyAnimationSwitch();
    ASSERT_TRUE(testsupport::WaitFor([&] { return gate->Asleep(); }));
    const size_t beforePause = frames->Waits();
    std::this_thread::sleep_for(700ms);
    const auto resumed = WaitingFramesLog::Clock::now();
    settings::options::SetAnimations(1);
    workers.ApplyAnimationSwitch();
    ASSERT_TRUE(testsupport::WaitFor([&] { return frames->Waits() >= beforePause + 12; }));
    workers.WakeForStop();
    EXPECT_EQ(workers.WaitForWorkers(), 0);
    EXPECT_EQ(log.Count(), updatesBefore) << "an update was asked for beside the frames";

    using Event = WaitingFramesLog::Event;
    const auto events = frames->Events();
    size_t waits = 0, flushes = 0;
    std::optional<Event> last;
    for (size_t n = 0; n < events.size(); ++n) {
        const Event& e = events[n];
        if (e.kind == Event::Flush) {
            ++flushes;
            continue;
        }
        if (e.kind != Event::Wait)
            continue;
        SCOPED_TRACE(testing::Message() << "frame " << waits);
        ++waits;
        // Both tubes follow their wait, the left picture, then its mirror.
        ASSERT_LT(n + 2, events.size());
        EXPECT_EQ(events[n + 1].kind, Event::Show);
        EXPECT_EQ(events[n + 2].kind, Event::Show);
        EXPECT_EQ(events[n + 2].picture, events[n + 1].picture + 6);
        EXPECT_LE(e.due - e.asked, skin::BubbleAnimator::kAhead + 50ms) << "handed over too early";
        if (last && waits != beforePause + 1) {
            EXPECT_EQ(e.due - last->due, 50ms);
            EXPECT_EQ(events[n + 1].picture, (last->picture + 1) % 6);
        }
        if (waits == beforePause + 1) {
            EXPECT_GE(e.due, resumed) << "a frame missed in the pause";
            EXPECT_LE(e.due, resumed + 100ms);
        }
        last = e;
        last->picture = events[n + 1].picture;
    }
    // About one flush for every six frames (a few more around the pause).
    EXPECT_LE(flushes * 3, waits) << flushes << " flushes for " << waits << " frames";
}

// The record changer: one run per song start, frames up, hold, frames down.

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "WorkerTestSupport.h"

using namespace workertest;
using skin::DrawingWorkers;

namespace {

const QRect kTurntable(200, 30, 12, 9);

// Waits until every run in the process has ended, so that no run of one test
// draws into the next.
void WaitForRuns() {
    ASSERT_TRUE(testsupport::WaitFor([] { return DrawingWorkers::RecordChangerRuns() == 0; }));
}

std::vector<int> FramesShown(const std::vector<Update>& updates) {
    std::vector<int> frames;
    for (const Update& u : updates) frames.push_back(FrameShown(u));
    return frames;
}

}  // namespace

TEST(WorkerRecordChanger, RunLiftsHoldsAndLowersInOnePointEightSeconds) {
    settings::options::SetAnimations(1);
    ScreenLog log;
    const skin::BitmapSlot strip = MakeStrip(12, 9, 10);
    DrawingWorkers workers(log.screen);
    workers.StartWorkers({}, SmallChanger(&strip), {});
    workers.StartRecordChanger();
    WaitForRuns();

    const auto updates = log.UpdatesAt(kTurntable);
    ASSERT_EQ(updates.size(), log.Count()) << "drawn outside the turntable";
    EXPECT_EQ(FramesShown(updates),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    ASSERT_EQ(updates.size(), 20u);
    // Drawn straight, never mirrored.
    EXPECT_EQ(updates[0].pixels.pixel(0, 0), qRgb(255, 255, 255));
    // Frames every 60 ms, and the last frame up held 60 + 600 ms before the
    // way down starts: 1740 ms from the first frame to the last.
    EXPECT_GE(MillisBetween(updates[0].time, updates[9].time), 530);
    EXPECT_GE(MillisBetween(updates[9].time, updates[10].time), 650);
    const double total = MillisBetween(updates[0].time, updates[19].time);
    EXPECT_GE(total, 1720);
    EXPECT_LE(total, 5000);
}

TEST(WorkerRecordChanger, TwoSongStartsHalfASecondApartOverlap) {
    settings::options::SetAnimations(1);
    ScreenLog log;
    const skin::BitmapSlot strip = MakeStrip(12, 9, 10);
    DrawingWorkers workers(log.screen);
    workers.StartWorkers({}, SmallChanger(&strip), {});
    workers.StartRecordChanger();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    workers.StartRecordChanger();
    // The first run needs 1.8 s, so it is still going.
    EXPECT_EQ(DrawingWorkers::RecordChangerRuns(), 2);
    WaitForRuns();
    const auto frames = FramesShown(log.UpdatesAt(kTurntable));
    ASSERT_EQ(frames.size(), 40u);
    // Had the second run waited for the first, frame 0 would show only once
    // among the first 19 copies; overlapping, the second run starts within
    // them.
    EXPECT_GE(std::count(frames.begin(), frames.begin() + 19, 0), 2);
}

// Edge parameters: what a run draws and how long it lasts.
TEST(WorkerRecordChanger, EdgeParameters) {
    const skin::BitmapSlot strip = MakeStrip(12, 9, 10);
    struct Case {
        const char* name;
        int frameWidth, frameCount, holdTime;
        bool animations;
        std::vector<int> frames;
        int atLeastMs;  // the run lasts at least this long
    };
    const std::vector<Case> cases = {
        {"no width", 0, 10, 600, true, {}, 0},
        {"switch off", 12, 10, 600, false, {}, 0},
        {"no frames, still holds", 12, 0, 300, true, {}, 280},
        {"no hold: the last frame stays", 12, 4, 0, true, {0, 1, 2, 3}, 220},
        {"frames past the bitmap draw nothing",
         12,
         12,
         0,
         true,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings::options::SetAnimations(c.animations);
        ScreenLog log;
        DrawingWorkers workers(log.screen);
        skin::RecordChangerParams p = SmallChanger(&strip);
        p.frameWidth = c.frameWidth;
        p.frameCount = c.frameCount;
        p.holdTime = c.holdTime;
        workers.StartWorkers({}, p, {});
        const auto start = Clock::now();
        workers.StartRecordChanger();
        WaitForRuns();
        EXPECT_GE(MillisBetween(start, Clock::now()), c.atLeastMs);
        EXPECT_EQ(FramesShown(log.Updates()), c.frames);
    }
    settings::options::SetAnimations(1);
}

// The shutdown tells every run to stop and waits for it: a run in the middle
// of a long hold ends at once instead of drawing after the window has gone.
TEST(WorkerRecordChanger, StopEndsEveryRunAtItsNextFrame) {
    settings::options::SetAnimations(1);
    ScreenLog log;
    const skin::BitmapSlot strip = MakeStrip(12, 9, 10);
    DrawingWorkers workers(log.screen);
    skin::RecordChangerParams p = SmallChanger(&strip);
    p.frameTime = 10;
    p.holdTime = 2147483647;
    workers.StartWorkers({}, p, {[] {}, {}, {}});
    workers.StartTitleScroller({});
    workers.StartRecordChanger();
    workers.StartRecordChanger();
    ASSERT_TRUE(testsupport::WaitFor([&] { return log.UpdatesAt(kTurntable).size() >= 20; }));

    const auto start = Clock::now();
    workers.WakeForStop();
    EXPECT_EQ(workers.WaitForWorkers(), 0);
    EXPECT_LT(MillisBetween(start, Clock::now()), 4000);
    EXPECT_EQ(DrawingWorkers::RecordChangerRuns(), 0);
    const size_t drawn = log.Count();
    // Nothing is drawn once the wait has returned.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(log.Count(), drawn);
}

// Song starts in a quick row do not pile up threads: a few runs overlap, the
// oldest makes room for the newest, and the newest still draws its sequence.
TEST(WorkerRecordChanger, RunsAliveAtOnceAreBounded) {
    settings::options::SetAnimations(1);
    ScreenLog log;
    const skin::BitmapSlot strip = MakeStrip(12, 9, 10);
    DrawingWorkers workers(log.screen);
    skin::RecordChangerParams p = SmallChanger(&strip);
    p.frameTime = 5;
    p.holdTime = 2147483647;
    workers.StartWorkers({}, p, {});
    int most = 0;
    for (int i = 0; i < 40; ++i) {
        workers.StartRecordChanger();
        most = std::max(most, DrawingWorkers::RecordChangerRuns());
    }
    EXPECT_GE(most, 2);
    EXPECT_LE(most, 4);
    // The run started last draws its frames up.
    ASSERT_TRUE(testsupport::WaitFor([&] {
        const auto frames = FramesShown(log.UpdatesAt(kTurntable));
        return !frames.empty() && frames.back() == 9;
    }));
}

// A skin's numbers cannot make a run endless or busy: the frames of one way
// are capped, and the whole run ends within its time limit.
TEST(WorkerRecordChanger, RunLengthIsBoundedWhateverTheSkinSays) {
    settings::options::SetAnimations(1);
    const skin::BitmapSlot strip = MakeStrip(12, 9, 10);
    {
        SCOPED_TRACE("two thousand million frames without frame time");
        ScreenLog log;
        DrawingWorkers workers(log.screen);
        skin::RecordChangerParams p = SmallChanger(&strip);
        p.frameCount = 2147483647;
        p.frameTime = 0;
        p.holdTime = 1;
        workers.StartWorkers({}, p, {});
        workers.StartRecordChanger();
        WaitForRuns();
        // Only the strip's ten frames draw, up and down again.
        EXPECT_EQ(FramesShown(log.UpdatesAt(kTurntable)),
                  (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    }
    {
        SCOPED_TRACE("frames of twenty-four days each");
        ScreenLog log;
        DrawingWorkers workers(log.screen);
        skin::RecordChangerParams p = SmallChanger(&strip);
        p.frameTime = 2147483647;
        workers.StartWorkers({}, p, {});
        const auto start = Clock::now();
        workers.StartRecordChanger();
        ASSERT_TRUE(testsupport::WaitFor([] { return DrawingWorkers::RecordChangerRuns() == 0; },
                                         std::chrono::seconds(30)));
        const double lasted = MillisBetween(start, Clock::now());
        EXPECT_GE(lasted, 9900);
        EXPECT_LT(lasted, 25000);
        EXPECT_EQ(FramesShown(log.Updates()), std::vector<int>{0});
    }
}

// The bubbles as the screen shows them: each tube holds a whole frame of
// the bubble strip at every moment, the right one mirrored, pixel for pixel
// at the screen's scale, and the frames move on; the program ends without a
// complaint of the X server about them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <set>
#include <thread>

#include "e2e/E2eHarness.h"
#include "res/Bitmaps.h"
#include "skin/SkinLayout.h"

using namespace std::chrono_literals;

namespace {

constexpr QPoint kBubblesPlace(100, 60);
constexpr int kFrames = 6;
constexpr QSize kFrame(37, 275);
constexpr QPoint kLeftTube(12, 211);
constexpr QPoint kRightTube(438 - 37, 211);

// The frame of the strip (mirrored or not) that the screen shows at `at`, in
// screen pixels; -1 when it is no whole frame.
int FrameOnScreen(const QImage& shot, QPoint at, const std::vector<QImage>& frames) {
    for (int f = 0; f < static_cast<int>(frames.size()); ++f) {
        const QImage& frame = frames[f];
        bool same = true;
        for (int y = 0; y < frame.height() && same; ++y)
            for (int x = 0; x < frame.width() && same; ++x)
                same = (shot.pixel(at + QPoint(x, y)) & 0xffffff) == (frame.pixel(x, y) & 0xffffff);
        if (same)
            return f;
    }
    return -1;
}

// The context switches of the jukebox's bubbles thread so far, -1 when it
// has none.
long BubbleThreadSwitches(int pid) {
    const QString tasks = QString("/proc/%1/task").arg(pid);
    for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + "/" + tid + "/comm");
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "bubbles")
            continue;
        QFile status(tasks + "/" + tid + "/status");
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        long switches = 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.contains("ctxt_switches:"))
                switches += line.split(':').last().trimmed().toLong();
        return switches;
    }
    return -1;
}

// The left tube shows whole frames of the strip, and at least two different
// ones within the time given.
bool LeftTubeMoves(const e2e::XSession& x, QPoint at, const std::vector<QImage>& frames,
                   std::chrono::milliseconds within) {
    std::set<int> seen;
    return testsupport::WaitFor(
        [&] {
            seen.insert(FrameOnScreen(x.Screenshot(), at, frames));
            seen.erase(-1);
            return seen.size() >= 2;
        },
        within);
}

class Bubbles : public ::testing::TestWithParam<int> {};

TEST_P(Bubbles, EachTubeShowsWholeFramesThatMoveOn) {
    const int scale = GetParam();
    e2e::XSession x(false, scale == 1 ? "1280x1024x24" : "2560x2048x24");
    ASSERT_TRUE(x.Ok());
    e2e::Jukebox jukebox(x);
    jukebox.Preset("Quaverly Xpos", std::to_string(kBubblesPlace.x()));
    jukebox.Preset("Quaverly Ypos", std::to_string(kBubblesPlace.y()));
    jukebox.Preset("AnimationState", "true");
    jukebox.SetEnv("QT_SCALE_FACTOR", std::to_string(scale));
    ASSERT_TRUE(jukebox.Start());
    auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
    ASSERT_TRUE(win);
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return jukebox.WindowGeometry(*win).topLeft() == kBubblesPlace; }, 5s));

    const QImage strip =
        res::BuiltInBitmapAt(skin::BitmapResourceId(skin::Bitmap::BubbleTubes), scale);
    ASSERT_EQ(strip.size(), QSize(kFrame.width() * kFrames, kFrame.height()) * scale);
    std::vector<QImage> frames, mirrored;
    for (int f = 0; f < kFrames; ++f) {
        frames.push_back(strip.copy(QRect(QPoint(f * kFrame.width(), 0) * scale, kFrame * scale)));
        mirrored.push_back(frames.back().mirrored(true, false));
    }

    // Once the window has first been painted, every screenshot shows a whole
    // frame in each tube, until the left one has shown three different ones.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            const QImage shot = x.Screenshot();
            return FrameOnScreen(shot, kBubblesPlace + kLeftTube * scale, frames) >= 0 &&
                   FrameOnScreen(shot, kBubblesPlace + kRightTube * scale, mirrored) >= 0;
        },
        e2e::Scaled(10s)))
        << "the tubes never showed a bubble frame";
    std::set<int> seen;
    int shots = 0;
    const bool moved = testsupport::WaitFor(
        [&] {
            const QImage shot = x.Screenshot();
            ++shots;
            const int left = FrameOnScreen(shot, kBubblesPlace + kLeftTube * scale, frames);
            const int right = FrameOnScreen(shot, kBubblesPlace + kRightTube * scale, mirrored);
            EXPECT_GE(left, 0) << "screenshot " << shots << ": the left tube is no frame";
            EXPECT_GE(right, 0) << "screenshot " << shots
                                << ": the right tube is no mirrored frame";
            if (left < 0 || right < 0)
                return true;  // failed already; no point in going on
            seen.insert(left);
            return seen.size() >= 3;
        },
        e2e::Scaled(20s));
    EXPECT_TRUE(moved);
    EXPECT_GE(seen.size(), 3u) << "the bubbles did not move";
    jukebox.Key(*win, "Escape");
    EXPECT_TRUE(jukebox.WaitForExit());
    // Nothing was drawn onto a window that had gone, nor with pictures freed.
    EXPECT_EQ(jukebox.Stderr().find("XCB error"), std::string::npos) << jukebox.Stderr();
}

INSTANTIATE_TEST_SUITE_P(Scales, Bubbles, ::testing::Values(1, 2));

TEST(BubblesE2e, StillWhileMinimisedAndMovingAgainOnceBack) {
    e2e::XSession x;
    ASSERT_TRUE(x.Ok());
    e2e::Jukebox jukebox(x);
    jukebox.Preset("Quaverly Xpos", std::to_string(kBubblesPlace.x()));
    jukebox.Preset("Quaverly Ypos", std::to_string(kBubblesPlace.y()));
    jukebox.Preset("AnimationState", "true");
    ASSERT_TRUE(jukebox.Start());
    auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
    ASSERT_TRUE(win);
    std::vector<QImage> frames;
    const QImage strip = res::BuiltInBitmapAt(skin::BitmapResourceId(skin::Bitmap::BubbleTubes), 1);
    for (int f = 0; f < kFrames; ++f)
        frames.push_back(strip.copy(QRect(QPoint(f * kFrame.width(), 0), kFrame)));
    // Where the window manager put the window.
    const auto tube = [&] { return jukebox.WindowGeometry(*win).topLeft() + kLeftTube; };
    ASSERT_TRUE(LeftTubeMoves(x, tube(), frames, e2e::Scaled(10s))) << "the bubbles never moved";

    auto shown = [&] {
        return !x.Capture(
                     "xdotool search --onlyvisible --name '^Quaverly! \\(idle\\)$' "
                     "2>/dev/null")
                    .empty();
    };
    x.Run("xdotool windowminimize --sync " + *win);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !shown(); }, 5s));
    // Frames already handed over run out within a third of a second.
    std::this_thread::sleep_for(500ms);
    const long before = BubbleThreadSwitches(jukebox.Pid());
    ASSERT_GE(before, 0) << "no bubbles thread";
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(BubbleThreadSwitches(jukebox.Pid()), before) << "the bubbles ran while minimised";

    x.Run("xdotool windowactivate --sync " + *win);
    ASSERT_TRUE(testsupport::WaitFor(shown, 5s));
    EXPECT_TRUE(LeftTubeMoves(x, tube(), frames, e2e::Scaled(10s)))
        << "the bubbles did not move on once the window was back";
    jukebox.Key(*win, "Escape");
    EXPECT_TRUE(jukebox.WaitForExit());
    EXPECT_EQ(jukebox.Stderr().find("XCB error"), std::string::npos) << jukebox.Stderr();
}

}  // namespace

// The title scroller: a title that fits is shown once, a longer one scrolls
// one cycle and stops, and scrolling goes on while the mouse hovers.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <random>
#include <thread>

#include "WorkerTestSupport.h"
#include "skin/Fonts.h"
#include "skin/workers/WorkerGate.h"

using namespace workertest;
using namespace std::chrono_literals;
using skin::DrawingWorkers;

namespace {

constexpr int kClientWidth = 300;

skin::TitleScrollerParams Strip(int width, int fontSize) {
    skin::TitleScrollerParams p;
    p.stripX = 10;
    p.stripY = 150;
    p.stripWidth = width;
    p.titleFont = {"Arial", fontSize, 255, 86, 56};
    p.background = QColor(0, 0, 40);
    p.clientWidth = kClientWidth;
    return p;
}

// Steps per cycle for a title, measured here the way the strip is laid out.
int StepsPerCycle(const std::string& title, int fontSize, int step) {
    const QFontMetrics metrics(skin::MakeSkinFont("Arial", fontSize));
    const int w1 = metrics.horizontalAdvance(QString::fromStdString(title) + "      ");
    return std::min(w1 - w1 % step, kClientWidth - kClientWidth % step) / step;
}

// True when `next` is `prev` moved left by `step` pixels (what enters on the
// right is not known here). While only the padding shows, both are blank.
bool MovedLeftBy(const QImage& prev, const QImage& next, int step) {
    if (prev.size() != next.size())
        return false;
    for (int y = 0; y < prev.height(); ++y)
        for (int x = 0; x + step < prev.width(); ++x)
            if (next.pixel(x, y) != prev.pixel(x + step, y))
                return false;
    return true;
}

bool HasText(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(0, 0, 40))
                return true;
    return false;
}

struct TitleRig {
    explicit TitleRig(const skin::TitleScrollerParams& p)
        : log({kClientWidth, 200}, p.scale), workers(log.screen) {
        workers.StartWorkers({}, {}, {});
        workers.StartTitleScroller(p);
        gate = workers.Gate(DrawingWorkers::Worker::Title);
    }
    void Show(const std::string& title) {
        workers.SetTitleText(title);
        workers.WakeTitleScroller();
    }
    bool WaitAsleep() {
        return testsupport::WaitFor([&] { return gate->Asleep(); });
    }
    ScreenLog log;
    DrawingWorkers workers;
    const skin::WorkerGate* gate = nullptr;
};

}  // namespace

TEST(WorkerTitle, ShortTitleIsDrawnOnceAndNeverScrolls) {
    settings::options::SetAnimations(1);
    TitleRig rig(Strip(200, 100));
    ASSERT_TRUE(rig.WaitAsleep());
    rig.Show("Hi");
    ASSERT_TRUE(testsupport::WaitFor([&] { return rig.log.Count() == 1; }));
    ASSERT_TRUE(rig.WaitAsleep());
    const int lineHeight = QFontMetrics(skin::MakeSkinFont("Arial", 100)).height() + 2;
    EXPECT_EQ(rig.workers.TitleLineHeight(), lineHeight);
    const auto first = rig.log.Updates().at(0);
    EXPECT_EQ(first.rect, QRect(10, 150, 200, lineHeight));
    EXPECT_TRUE(HasText(first.pixels));
    EXPECT_EQ(rig.log.Count(), 1u);

    // Hovering: the same picture again and again, never moved.
    rig.workers.SetTitleHover(true);
    rig.workers.WakeTitleScroller();
    ASSERT_TRUE(testsupport::WaitFor([&] { return rig.log.Count() >= 5; }));
    rig.workers.SetTitleHover(false);
    ASSERT_TRUE(rig.WaitAsleep());
    for (const Update& u : rig.log.Updates()) EXPECT_EQ(u.pixels, first.pixels);
}

// A title longer than the strip: N - 1 moves of one step after it changes,
// one picture shown before each, then still.
TEST(WorkerTitle, LongTitleScrollsOneCycleThenStops) {
    settings::options::SetAnimations(1);
    struct Case {
        int fontSize, step, stepTime;
    };
    for (const Case c : {Case{100, 1, 40}, Case{140, 2, 50}}) {
        SCOPED_TRACE(testing::Message() << "font size " << c.fontSize);
        TitleRig rig(Strip(20, c.fontSize));
        ASSERT_TRUE(rig.WaitAsleep());
        const std::string title = "Wide";
        const int n = StepsPerCycle(title, c.fontSize, c.step);
        ASSERT_GT(n, 10);
        rig.Show(title);
        ASSERT_TRUE(testsupport::WaitFor([&] { return rig.log.Count() >= 1u; }));
        ASSERT_TRUE(rig.WaitAsleep());
        const auto shows = rig.log.Updates();
        ASSERT_EQ(shows.size(), static_cast<size_t>(n - 1));
        EXPECT_TRUE(HasText(shows[0].pixels));
        for (size_t k = 1; k < shows.size(); ++k)
            ASSERT_TRUE(MovedLeftBy(shows[k - 1].pixels, shows[k].pixels, c.step)) << "show " << k;
        // The text itself passes through the strip, so most steps change it.
        size_t changed = 0;
        for (size_t k = 1; k < shows.size(); ++k) changed += shows[k].pixels != shows[k - 1].pixels;
        EXPECT_GE(changed, shows.size() / 2);
        const double mean = MillisBetween(shows.front().time, shows.back().time) /
                            static_cast<double>(shows.size() - 1);
        EXPECT_GE(mean, c.stepTime - 2);
        EXPECT_LE(mean, c.stepTime * 4);
    }
}

// On a screen of twice the density the strip is drawn at twice the
// resolution, and each step moves it by whole skin pixels: two image pixels.
TEST(WorkerTitle, AtScaleTwoTheTitleMovesByWholeSkinPixels) {
    settings::options::SetAnimations(1);
    skin::TitleScrollerParams p = Strip(20, 100);
    p.scale = 2;
    TitleRig rig(p);
    ASSERT_TRUE(rig.WaitAsleep());
    const std::string title = "Wide";
    const int n = StepsPerCycle(title, 100, 1);
    rig.Show(title);
    ASSERT_TRUE(testsupport::WaitFor([&] { return rig.log.Count() >= 1u; }));
    ASSERT_TRUE(rig.WaitAsleep());
    const auto shows = rig.log.Updates();
    ASSERT_EQ(shows.size(), static_cast<size_t>(n - 1));
    const int lineHeight = QFontMetrics(skin::MakeSkinFont("Arial", 100)).height() + 2;
    EXPECT_EQ(shows[0].rect, QRect(10, 150, 20, lineHeight));
    EXPECT_EQ(shows[0].pixels.size(), QSize(40, 2 * lineHeight));
    EXPECT_TRUE(HasText(shows[0].pixels));
    for (size_t k = 1; k < shows.size(); ++k)
        ASSERT_TRUE(MovedLeftBy(shows[k - 1].pixels, shows[k].pixels, 2)) << "show " << k;
}

// While the mouse is over the strip the title scrolls on, cycle after cycle;
// when it leaves, the current cycle ends and the title stands still.
TEST(WorkerTitle, HoverKeepsItScrollingUntilTheCycleEnds) {
    settings::options::SetAnimations(1);
    TitleRig rig(Strip(20, 100));
    ASSERT_TRUE(rig.WaitAsleep());
    const int n = StepsPerCycle("Wide", 100, 1);
    rig.workers.SetTitleHover(true);
    rig.Show("Wide");
    // The window wakes the scroller on every mouse move inside the strip.
    ASSERT_TRUE(testsupport::WaitFor([&] {
        rig.workers.WakeTitleScroller();
        return rig.log.Count() >= static_cast<size_t>(n + 5);
    }));
    rig.workers.SetTitleHover(false);
    const size_t whenLeft = rig.log.Count();
    ASSERT_TRUE(rig.WaitAsleep());
    const auto shows = rig.log.Updates();
    EXPECT_EQ(shows.size() % (n - 1), 0u) << shows.size() << " shows, " << n << " steps";
    // Only the cycle under way is finished: the wake-ups the moves sent
    // while it scrolled do not buy another one once the mouse has gone.
    EXPECT_LE(shows.size() - whenLeft, static_cast<size_t>(n - 1));
    for (size_t k = 1; k < shows.size(); ++k)
        ASSERT_TRUE(MovedLeftBy(shows[k - 1].pixels, shows[k].pixels, 1)) << "show " << k;
}

TEST(WorkerTitle, NoStripWidthDrawsNothing) {
    TitleRig rig(Strip(0, 100));
    for (int wake = 0; wake < 3; ++wake) {
        rig.Show("A title");
        ASSERT_TRUE(rig.WaitAsleep());
    }
    EXPECT_EQ(rig.log.Count(), 0u);
}

// A title handed over while the scroller finishes showing the one before is
// never left unshown: however close two hand-overs come, the strip ends up
// showing the second. The gaps are those at which a forgotten wake-up once
// left the second title waiting for ever.
TEST(WorkerTitle, TheLastOfManyRapidHandOversIsWhatTheStripShows) {
    settings::options::SetAnimations(1);
    // The two pictures, each from a scroller that was given only that title.
    const std::string titles[2] = {"Ox", "Lily"};
    QImage alone[2];
    for (int t = 0; t < 2; ++t) {
        TitleRig rig(Strip(200, 100));
        rig.Show(titles[t]);
        ASSERT_TRUE(testsupport::WaitFor([&] { return rig.log.Count() == 1; }));
        alone[t] = rig.log.Updates().back().pixels;
    }
    ASSERT_NE(alone[0], alone[1]);

    TitleRig rig(Strip(200, 100));
    std::mt19937 random(11);
    std::uniform_int_distribution<int> gapMicros(50, 550);
    for (int round = 0; round < 200; ++round) {
        const int last = round % 2;
        rig.Show(titles[1 - last]);
        std::this_thread::sleep_for(std::chrono::microseconds(gapMicros(random)));
        rig.Show(titles[last]);
        ASSERT_TRUE(testsupport::WaitFor(
            [&] {
                const auto updates = rig.log.Updates();
                return !updates.empty() && updates.back().pixels == alone[last];
            },
            3000ms))
            << "round " << round << ": the strip kept \"" << titles[1 - last] << "\"";
    }
}

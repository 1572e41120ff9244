// The jukebox and the MiniBar on a desktop that composites: under a
// compositing manager on X11 they are windows with an alpha channel, fully
// clear outside the outline, the face inside it, the edge blended with the
// desktop, and clicks outside the outline go to what lies below; natively on
// a Wayland compositor (weston) the jukebox starts, answers the desktop's
// media player calls and ends cleanly, leaving the stored place alone.
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/E2eHarness.h"
#include "res/Bitmaps.h"
#include "skin/SkinLayout.h"
#include "skin/WindowShape.h"

using namespace std::chrono_literals;

namespace {

constexpr QPoint kJukeboxAt(100, 60);
constexpr QRgb kDesktop = 0xff3080c0;
// Parts of the face no control, card or text covers (as in the HiDPI tests).
const QRect kBareFace[] = {QRect(60, 95, 60, 58), QRect(330, 95, 60, 58)};

// A composited desktop of a plain colour, large enough for the window at
// twice the size, without a window manager (the window stands where it is
// placed).
std::unique_ptr<e2e::XSession> CompositedSession() {
    auto x = std::make_unique<e2e::XSession>(false, "1700x1300x24");
    if (!x->Ok() || !x->SetDesktopColour(kDesktop) || !x->StartCompositor())
        return nullptr;
    return x;
}

bool HasAlpha(const e2e::XSession& x, const std::string& window) {
    return x.Capture("xwininfo -id " + window).find("Depth: 32") != std::string::npos;
}

QRegion Grown(const QRegion& r, int d) {
    QRegion out = r;
    for (int k : {-d, d}) out = out.united(r.translated(k, 0)).united(r.translated(0, k));
    return out;
}

QRegion Shrunk(const QRegion& r, int d) {
    QRegion out = r;
    for (int k : {-d, d}) out = out.intersected(r.translated(k, 0)).intersected(r.translated(0, k));
    return out;
}

struct Tally {
    int outside = 0, wrongOutside = 0;  // clear of the outline: the desktop
    int face = 0, wrongFace = 0;        // well inside, the face areas: the picture
    int edge = 0, blended = 0;          // along the outline: neither of the two
};

Tally TallyShot(const QImage& shot, const QImage& picture, int scale) {
    skin::SkinLayout layout;
    skin::InitBuiltInSkin(layout);
    skin::FinishGeometry(layout);
    const QRegion shape = skin::BuildWindowShape(layout, scale);
    // The region's ellipse is rounded to whole pixels, a pixel or so off the
    // true curve in places; the band left to the edge is wider than that.
    const QRegion clear = Grown(shape, 3);
    const QRegion inner = Shrunk(shape, 2);
    QRegion faceAreas;
    for (const QRect& a : kBareFace) faceAreas += QRect(a.topLeft() * scale, a.size() * scale);
    Tally t;
    const QSize size = skin::kMainClientSize * scale;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QPoint p(x, y);
            const QRgb seen = shot.pixel(kJukeboxAt + p);
            if (!clear.contains(p)) {
                ++t.outside;
                t.wrongOutside += seen != kDesktop;
            } else if (inner.contains(p)) {
                if (faceAreas.contains(p)) {
                    ++t.face;
                    t.wrongFace += seen != picture.pixel(p);
                }
            } else if (x < picture.width() && y < picture.height()) {
                ++t.edge;
                t.blended += seen != kDesktop && seen != picture.pixel(p);
            }
        }
    }
    return t;
}

class CompositedJukebox : public ::testing::TestWithParam<int> {};

TEST_P(CompositedJukebox, IsClearOutsideTheOutlineWithASmoothEdgeAndClicksPassThrough) {
    const int scale = GetParam();
    auto x = CompositedSession();
    ASSERT_TRUE(x);
    e2e::Jukebox jukebox(*x);
    jukebox.Preset("Quaverly Xpos", std::to_string(kJukeboxAt.x()));
    jukebox.Preset("Quaverly Ypos", std::to_string(kJukeboxAt.y()));
    jukebox.Preset("AnimationState", "false");
    jukebox.SetEnv("QT_SCALE_FACTOR", std::to_string(scale));
    ASSERT_TRUE(jukebox.Start());
    auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$", e2e::Scaled(20s));
    ASSERT_TRUE(win);
    const QRect expected(kJukeboxAt, skin::kMainClientSize * scale);
    ASSERT_TRUE(testsupport::WaitFor([&] { return jukebox.WindowGeometry(*win) == expected; },
                                     e2e::Scaled(5s)));
    EXPECT_TRUE(HasAlpha(*x, *win));

    const QImage picture = res::BuiltInBitmapAt(130, scale);
    Tally t;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            t = TallyShot(x->Screenshot(), picture, scale);
            return t.wrongOutside == 0 && t.wrongFace == 0;
        },
        e2e::Scaled(10s)))
        << t.wrongOutside << " of " << t.outside << " pixels outside the outline are not the "
        << "desktop's; " << t.wrongFace << " of " << t.face << " of the face are not the picture's";
    EXPECT_GT(t.outside, 20000 * scale * scale);
    EXPECT_GT(t.face, 6000 * scale * scale);
    // A hard cut shows either the desktop or the face on every pixel of the
    // edge; a smooth one mixes them on most pixels the curves cross.
    EXPECT_GT(t.blended, 300 * scale) << "of " << t.edge << " pixels along the outline";
    // Where the arch (widest on row 222) meets the straight sides, the
    // smoothed edge runs out into them as the curve does, by well under a
    // pixel a row, with no step. A pixel's share of the window is how far
    // its colour has gone from the desktop's towards the picture's.
    const QImage shot = x->Screenshot();
    const auto share = [&](int sx, int sy) {
        const QRgb seen = shot.pixel(sx, sy),
                   face = picture.pixel(sx - kJukeboxAt.x(), sy - kJukeboxAt.y());
        const int channels[][3] = {{qRed(seen), qRed(face), qRed(kDesktop)},
                                   {qGreen(seen), qGreen(face), qGreen(kDesktop)},
                                   {qBlue(seen), qBlue(face), qBlue(kDesktop)}};
        double along = 0, length = 0;
        for (const auto& c : channels) {
            along += double(c[0] - c[2]) * (c[1] - c[2]);
            length += double(c[1] - c[2]) * (c[1] - c[2]);
        }
        if (length < 30 * 30)  // the picture is near the desktop's colour here
            return seen == kDesktop ? 0.0 : 1.0;
        return std::clamp(along / length, 0.0, 1.0);
    };
    for (bool left : {true, false}) {
        const int at = left ? 0 : 410 * scale;
        const QRect side(kJukeboxAt + QPoint(at, 180 * scale), QSize(40 * scale, 80 * scale));
        const e2e::SideSteps steps = e2e::StepsDownTheSide(side, left, 0.5, share);
        EXPECT_EQ(steps.out, 0) << (left ? "left" : "right") << " side, the first step on row "
                                << (steps.firstOut - kJukeboxAt.y()) / static_cast<double>(scale);
        EXPECT_EQ(steps.in, 0) << (left ? "left" : "right") << " side";
    }

    // The corner of the window's rectangle is the desktop's for the pointer
    // too; the face is the jukebox's.
    const std::string root = x->RootWindow();
    EXPECT_EQ(x->WindowUnderPointer(kJukeboxAt + QPoint(4, 4) * scale), root);
    EXPECT_NE(x->WindowUnderPointer(kJukeboxAt + QPoint(226, 150) * scale), root);
    jukebox.Key(*win, "Escape");
    EXPECT_TRUE(jukebox.WaitForExit(e2e::Scaled(20s)));
}

INSTANTIATE_TEST_SUITE_P(Scales, CompositedJukebox, ::testing::Values(1, 2));

TEST(CompositedE2e, TheMiniBarIsClearAroundItsCapsuleAndGivesTheJukeboxBack) {
    auto x = CompositedSession();
    ASSERT_TRUE(x);
    e2e::Jukebox jukebox(*x);
    jukebox.Preset("Quaverly Xpos", std::to_string(kJukeboxAt.x()));
    jukebox.Preset("Quaverly Ypos", std::to_string(kJukeboxAt.y()));
    jukebox.Preset("Minibar Xpos", "300");
    jukebox.Preset("Minibar Ypos", "900");
    ASSERT_TRUE(jukebox.Start());
    auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$", e2e::Scaled(20s));
    ASSERT_TRUE(win);
    ASSERT_TRUE(jukebox.PickContextMenuItem(*win, 226, 150, 4));  // "MiniBar"
    auto bar = jukebox.WaitForWindow("^Quaverly!$", e2e::Scaled(10s));
    ASSERT_TRUE(bar);
    EXPECT_TRUE(HasAlpha(*x, *bar));
    const QPoint at(300, 900);
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return jukebox.WindowGeometry(*bar) == QRect(at, QSize(277, 31)); },
        e2e::Scaled(5s)));
    // The corners of its rectangle lie outside both round ends; the middle
    // of each end is the bar's face.
    const QImage face = res::BuiltInBitmapAt(222, 1);
    QImage shot;
    const auto clearCorners = [&] {
        shot = x->Screenshot();
        for (QPoint corner : {QPoint(0, 0), QPoint(276, 0), QPoint(0, 30), QPoint(276, 30)})
            if (shot.pixel(at + corner) != kDesktop)
                return false;
        return shot.pixel(at + QPoint(3, 15)) == face.pixel(3, 15) &&
               shot.pixel(at + QPoint(273, 15)) == face.pixel(273, 15);
    };
    EXPECT_TRUE(testsupport::WaitFor(clearCorners, e2e::Scaled(10s)));
    EXPECT_EQ(x->WindowUnderPointer(at + QPoint(1, 1)), x->RootWindow());

    ASSERT_TRUE(jukebox.PickContextMenuItem(*bar, 200, 15, 4));  // "MiniBar", checked
    EXPECT_TRUE(jukebox.WaitForWindow("^Quaverly! \\(idle\\)$", e2e::Scaled(10s)));
    EXPECT_TRUE(HasAlpha(*x, *win));
    jukebox.Key(*win, "Escape");
    EXPECT_TRUE(jukebox.WaitForExit(e2e::Scaled(20s)));
}

// The jukebox on the compositor alone: no X display, its media player
// service on a session bus of its own.
void RunOnWayland(e2e::Jukebox& jukebox, const e2e::WaylandSession& wayland) {
    jukebox.SetEnv("QT_QPA_PLATFORM", "wayland");
    jukebox.SetEnv("WAYLAND_DISPLAY", wayland.Socket());
    jukebox.SetEnv("XDG_RUNTIME_DIR", wayland.RuntimeDir());
    jukebox.UnsetEnv("DISPLAY");
    jukebox.UseSessionBus();
}

std::string StatusOnBus(const e2e::Jukebox& jukebox) {
    return jukebox.CallMpris("org.freedesktop.DBus.Properties.Get",
                             "org.mpris.MediaPlayer2.Player PlaybackStatus");
}

bool Answers(const e2e::Jukebox& jukebox) {
    return testsupport::WaitFor(
        [&] { return StatusOnBus(jukebox).find("'Stopped'") != std::string::npos; },
        e2e::Scaled(20s));
}

// Whether the screenshot holds `row` of the picture (a run of its pixels)
// anywhere, pixel for pixel.
bool Shows(const QImage& shot, const QImage& picture, QRect row) {
    const QRgb first = picture.pixel(row.topLeft());
    for (int y = 0; y + row.height() <= shot.height(); ++y)
        for (int x = 0; x + row.width() <= shot.width(); ++x) {
            if (shot.pixel(x, y) != first)
                continue;
            bool all = true;
            for (int k = 0; all && k < row.width(); ++k)
                all = shot.pixel(x + k, y) == picture.pixel(row.x() + k, row.y());
            if (all)
                return true;
        }
    return false;
}

int WhitePixels(const QImage& shot) {
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) n += shot.pixel(x, y) == 0xffffffff;
    return n;
}

TEST(WaylandE2e, RunsNativelyOnWestonAnswersTheDesktopAndEndsCleanly) {
    e2e::WaylandSession wayland;
    ASSERT_TRUE(wayland.Ok()) << wayland.Log();
    // The harness drives a program through an X session; this one is given
    // none, only the Wayland compositor.
    e2e::XSession x(false);
    e2e::Jukebox jukebox(x);
    jukebox.Preset("Quaverly Xpos", "123");
    jukebox.Preset("Quaverly Ypos", "45");
    RunOnWayland(jukebox, wayland);
    ASSERT_TRUE(jukebox.Start());
    const auto status = [&] { return StatusOnBus(jukebox); };
    EXPECT_TRUE(Answers(jukebox)) << status() << "\n" << jukebox.Stderr();
    // Raising asks the compositor, which may refuse; the program goes on.
    jukebox.CallMpris("org.mpris.MediaPlayer2.Raise");
    EXPECT_NE(status().find("'Stopped'"), std::string::npos);

    jukebox.CallMpris("org.mpris.MediaPlayer2.Quit");
    ASSERT_TRUE(jukebox.WaitForExit(e2e::Scaled(20s)));
    EXPECT_EQ(jukebox.ExitCode(), 0);
    EXPECT_EQ(jukebox.Stderr().find("qt.qpa"), std::string::npos) << jukebox.Stderr();
    // Wayland keeps the window's place to itself: the stored one stays.
    EXPECT_EQ(jukebox.Setting("Quaverly Xpos"), "123");
    EXPECT_EQ(jukebox.Setting("Quaverly Ypos"), "45");
}

TEST(WaylandE2e, TheMiniBarStandsInForTheJukeboxAndGivesItBack) {
    // Weston's headless backend has no keyboard: weston runs in a window of
    // a virtual X display instead, whose keyboard it takes.
    e2e::XSession x(false, "1024x768x24");
    ASSERT_TRUE(x.Ok());
    // The pointer rests in a corner, away from where weston puts the
    // jukebox (weston takes the X pointer's place as its own when it
    // starts), so that no hover of the jukebox's is under way.
    x.Run("xdotool mousemove 1023 767");
    e2e::WaylandSession wayland(&x);
    ASSERT_TRUE(wayland.Ok()) << wayland.Log();
    e2e::Jukebox jukebox(x);
    jukebox.Preset("AnimationState", "false");
    RunOnWayland(jukebox, wayland);
    ASSERT_TRUE(jukebox.Start());
    ASSERT_TRUE(Answers(jukebox)) << jukebox.Stderr();
    const QImage face = res::BuiltInBitmapAt(130, 1);
    const QImage bar = res::BuiltInBitmapAt(222, 1);
    // A row of the face no control covers, and the bar's top edge.
    const QRect faceRow(kBareFace[0].x(), kBareFace[0].y() + 20, 50, 1);
    const QRect barRow(40, 1, 120, 1);
    ASSERT_TRUE(testsupport::WaitFor([&] { return Shows(x.Screenshot(), face, faceRow); },
                                     e2e::Scaled(10s)));
    const std::string output =
        x.Capture("xdotool search --class '^Weston Compositor$' 2>/dev/null | head -n 1");
    ASSERT_FALSE(output.empty());
    const auto key = [&](const std::string& name) {
        x.Run("xdotool windowfocus --sync " + output.substr(0, output.find('\n')) + " key " + name);
    };
    // The menu key opens the jukebox's menu; its fourth item is "MiniBar".
    // The window takes the keyboard once the compositor has activated it,
    // which a slow start (or a busy machine, weston drawing with pixman)
    // can leave for several seconds: the key is pressed again while no menu
    // has opened.
    const int white = WhitePixels(x.Screenshot());
    bool menu = false;
    const auto giveUp = std::chrono::steady_clock::now() + e2e::Scaled(30s);
    while (!menu && std::chrono::steady_clock::now() < giveUp) {
        key("Menu");
        menu = testsupport::WaitFor([&] { return WhitePixels(x.Screenshot()) > white + 2000; },
                                    e2e::Scaled(6s));
    }
    ASSERT_TRUE(menu) << wayland.Log() << jukebox.Stderr();
    // The keys go to the menu once it stands still.
    int last = -1;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            const int now = WhitePixels(x.Screenshot());
            const bool still = now == last;
            last = now;
            return still;
        },
        e2e::Scaled(5s)));
    key("Down Down Down Down Return");
    QImage shot;
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            shot = x.Screenshot();
            return Shows(shot, bar, barRow) && !Shows(shot, face, faceRow);
        },
        e2e::Scaled(10s)));
    // Enter ends the bar as its restore button does.
    key("Return");
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            shot = x.Screenshot();
            return Shows(shot, face, faceRow) && !Shows(shot, bar, barRow);
        },
        e2e::Scaled(10s)));
    jukebox.CallMpris("org.mpris.MediaPlayer2.Quit");
    ASSERT_TRUE(jukebox.WaitForExit(e2e::Scaled(20s)));
    EXPECT_EQ(jukebox.ExitCode(), 0);
}

}  // namespace

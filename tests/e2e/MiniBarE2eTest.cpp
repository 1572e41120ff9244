// The MiniBar as a user meets it: opened from the right-click menu it
// replaces the jukebox, its buttons drive the same play list, its menu brings
// the jukebox back, and its close button ends the program.
#include <gtest/gtest.h>

#include "e2e/E2eHarness.h"
#include "support/SoundFiles.h"

using namespace std::chrono_literals;

namespace {

class MiniBarE2e : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.Ok());
        for (const char* n : {"a.wav", "b.wav", "c.wav"})
            ASSERT_TRUE(testsupport::MakeTone(music.File(n), {.seconds = 20, .hz = 300}));
        std::string folder = e2e::ProgramFolder(music.Path());
        jukebox.Preset("SongPath", folder);
        jukebox.Preset("Minibar Xpos", "300");
        jukebox.Preset("Minibar Ypos", "700");
        ASSERT_TRUE(jukebox.Start());
        auto w = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
        ASSERT_TRUE(w);
        win = *w;
        // Queue the three songs: the first plays, the others wait behind it.
        for (int k = 0; k < 3; ++k)
            jukebox.Click(win, e2e::kCardX + 85, e2e::kCardY + k * e2e::kPitchY + 24);
        ASSERT_TRUE(testsupport::WaitFor(
            [&] { return jukebox.WindowName(win) == "Quaverly! - a.wav"; }, 10s));
    }
    std::optional<std::string> OpenMiniBar() {
        if (!jukebox.PickContextMenuItem(win, 226, 150, 4))
            return std::nullopt;
        auto bar = jukebox.WaitForWindow("^Quaverly!$");
        if (!bar)
            return std::nullopt;
        // The jukebox itself is hidden while the bar is shown.
        bool hidden = testsupport::WaitFor(
            [&] {
                return x.Capture("xdotool search --onlyvisible --name '^Quaverly! - ' 2>/dev/null")
                    .empty();
            },
            5s);
        EXPECT_TRUE(hidden);
        return bar;
    }

    e2e::XSession x;
    e2e::Jukebox jukebox{x};
    testsupport::TempDir music;
    std::string win;
};

TEST_F(MiniBarE2e, ReplacesTheJukeboxAndItsButtonsDriveThePlayList) {
    auto bar = OpenMiniBar();
    ASSERT_TRUE(bar);
    QRect g = jukebox.WindowGeometry(*bar);
    EXPECT_EQ(g.size(), QSize(277, 31));
    EXPECT_EQ(g.topLeft(), QPoint(300, 700));
    // The capsule alone: its middle shows the bar, its corners the desktop.
    QImage shot = x.Screenshot();
    const QRgb desktop = shot.pixel(1270, 10);
    EXPECT_NE(shot.pixel(g.x() + 138, g.y() + 15), desktop);
    EXPECT_EQ(shot.pixel(g.x() + 1, g.y() + 1), desktop);
    EXPECT_EQ(shot.pixel(g.x() + 275, g.y() + 29), desktop);

    jukebox.Click(*bar, 148 + 12, 3 + 12);  // next
    EXPECT_TRUE(
        testsupport::WaitFor([&] { return jukebox.WindowName(win) == "Quaverly! - b.wav"; }, 5s));
    jukebox.Click(*bar, 121 + 12, 3 + 12);  // stop
    EXPECT_TRUE(
        testsupport::WaitFor([&] { return jukebox.WindowName(win) == "Quaverly! (idle)"; }, 5s));
    jukebox.Click(*bar, 66 + 12, 3 + 12);  // play: the first song again
    EXPECT_TRUE(
        testsupport::WaitFor([&] { return jukebox.WindowName(win) == "Quaverly! - a.wav"; }, 5s));

    jukebox.Click(*bar, 248 + 12, 3 + 12);  // close: the program ends
    ASSERT_TRUE(jukebox.WaitForExit());
    EXPECT_EQ(jukebox.Setting("Minibar Xpos"), "300");
    EXPECT_EQ(jukebox.Setting("Minibar Ypos"), "700");
    EXPECT_TRUE(jukebox.Setting("Quaverly Xpos").has_value());
}

TEST_F(MiniBarE2e, ItsOwnMenuBringsTheJukeboxBack) {
    auto bar = OpenMiniBar();
    ASSERT_TRUE(bar);
    ASSERT_TRUE(jukebox.PickContextMenuItem(*bar, 200, 15, 4));  // "MiniBar", checked
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            return !x.Capture(
                         "xdotool search --onlyvisible --name '^Quaverly! - a.wav$' 2>/dev/null")
                        .empty();
        },
        5s))
        << x.Capture("xprop -id " + win + " WM_STATE _NET_WM_STATE WM_NAME 2>&1; xwininfo -id " +
                     win + " 2>&1 | grep -i 'map\\|corner'; xprop -root _NET_CLIENT_LIST 2>&1");
    EXPECT_TRUE(x.Capture("xdotool search --onlyvisible --name '^Quaverly!$' 2>/dev/null").empty());
    EXPECT_TRUE(jukebox.Running());
    jukebox.Key(win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
}

}  // namespace

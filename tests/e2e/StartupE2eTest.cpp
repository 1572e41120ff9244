// The real program under Xvfb: start-up, the refusal without a player, the
// window's outline, and the settings written at shutdown.
#include <gtest/gtest.h>

#include "e2e/E2eHarness.h"
#include "settings/SettingsTable.h"

using namespace std::chrono_literals;

namespace {

TEST(StartupE2e, FirstStartWritesTheVersionAndEverySettingReadAndEndsOnEscape) {
    e2e::XSession x;
    ASSERT_TRUE(x.Ok());
    e2e::Jukebox jukebox(x);
    ASSERT_TRUE(jukebox.Start());
    auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
    ASSERT_TRUE(win) << "no main window";
    jukebox.Key(*win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
    EXPECT_EQ(jukebox.ExitCode(), 0);

    EXPECT_EQ(jukebox.Setting("Version"), "Quaverly! V1.0");
    EXPECT_EQ(jukebox.Setting("Inform"), "3");
    // Every setting the start-up reads is present with its default, or with
    // what the shutdown wrote.
    for (const char* name : {"Skin", "AnimationState", "AutoplayState", "UnderState",
                             "Path in list", "Repeat Play", "Minibar on top", "Shuffle"}) {
        const settings::Setting* s = nullptr;
        for (const auto& candidate : settings::kAllSettings)
            if (std::string(candidate.name) == name)
                s = &candidate;
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(jukebox.Setting(name), std::string(s->defaultText)) << name;
    }
    EXPECT_EQ(jukebox.Setting("SongPath"), "");
    EXPECT_EQ(jukebox.Setting("Volume"), "00000000");
    EXPECT_EQ(jukebox.Setting("ElapsedState"), "false");
    EXPECT_TRUE(jukebox.Setting("Quaverly Xpos").has_value());
    EXPECT_TRUE(jukebox.Setting("Quaverly Ypos").has_value());
    // The drive view has its record with offset 0.
    EXPECT_EQ(
        jukebox.Registry("HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Quaverly!\\Media\\Root\\00000000",
                         "Offset"),
        "0");
}

TEST(StartupE2e, RefusesToStartWithoutAPlayer) {
    e2e::XSession x;
    ASSERT_TRUE(x.Ok());
    e2e::Jukebox jukebox(x);
    testsupport::TempDir empty;
    jukebox.SetEnv("GST_PLUGIN_SYSTEM_PATH", empty.Path());
    jukebox.SetEnv("GST_PLUGIN_SYSTEM_PATH_1_0", empty.Path());
    jukebox.SetEnv("GST_PLUGIN_PATH", empty.Path());
    jukebox.SetEnv("GST_PLUGIN_PATH_1_0", empty.Path());
    jukebox.SetEnv("GST_REGISTRY", empty.File("registry.bin"));
    jukebox.SetEnv("GST_REGISTRY_1_0", empty.File("registry.bin"));
    ASSERT_TRUE(jukebox.Start());
    ASSERT_TRUE(jukebox.WaitForExit(30s));
    auto messages = jukebox.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Quaverly! Error|Media Player 2 Required (see help file)");
    EXPECT_EQ(jukebox.Setting("Version"), "Quaverly! V1.0");
    // No main window was made, so nothing of its shutdown was written.
    EXPECT_FALSE(jukebox.Setting("SongPath").has_value());
}

TEST(StartupE2e, SavedPositionIsAppliedAndWrittenBack) {
    e2e::XSession x(false);  // no window manager: the program places itself
    ASSERT_TRUE(x.Ok());
    e2e::Jukebox jukebox(x);
    jukebox.Preset("Quaverly Xpos", "120");
    jukebox.Preset("Quaverly Ypos", "80");
    ASSERT_TRUE(jukebox.Start());
    auto win = jukebox.WaitForWindow("^Quaverly!");
    ASSERT_TRUE(win);
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return jukebox.WindowGeometry(*win).topLeft() == QPoint(120, 80); }, 5s))
        << jukebox.WindowGeometry(*win).x() << "," << jukebox.WindowGeometry(*win).y();
    jukebox.Key(*win, "Return");
    ASSERT_TRUE(jukebox.WaitForExit());
    EXPECT_EQ(jukebox.Setting("Quaverly Xpos"), "120");
    EXPECT_EQ(jukebox.Setting("Quaverly Ypos"), "80");
}

// A stored place that no screen shows (a monitor unplugged since) puts the
// jukebox on the screen; one that shows part of it is kept as stored.
TEST(StartupE2e, APositionOffEveryScreenComesBackOnTheScreen) {
    struct Case {
        const char *x, *y;
        QPoint expected;
    };
    const QSize size(735, 575);  // the jukebox's client area, on a 1280 x 1024 screen
    for (const Case& c : {Case{"5000", "4000", {1280 - 735, 1024 - 575}},
                          Case{"1100", "900", {1100, 900}}, Case{"-300", "-200", {-300, -200}}}) {
        SCOPED_TRACE(std::string(c.x) + "/" + c.y);
        e2e::XSession x(false);  // no window manager: the program places itself
        ASSERT_TRUE(x.Ok());
        e2e::Jukebox jukebox(x);
        jukebox.Preset("Quaverly Xpos", c.x);
        jukebox.Preset("Quaverly Ypos", c.y);
        ASSERT_TRUE(jukebox.Start());
        auto win = jukebox.WaitForWindow("^Quaverly!");
        ASSERT_TRUE(win);
        ASSERT_TRUE(testsupport::WaitFor(
            [&] { return jukebox.WindowGeometry(*win).topLeft() == c.expected; }, 5s))
            << jukebox.WindowGeometry(*win).x() << "," << jukebox.WindowGeometry(*win).y();
        EXPECT_EQ(jukebox.WindowGeometry(*win).size(), size);
        // The face is on the screen: the middle of the window is not the
        // empty root's black.
        const QImage shot = x.Screenshot();
        const QPoint middle = QRect(c.expected, size).center();
        if (shot.rect().contains(middle)) {
            EXPECT_NE(shot.pixel(middle), qRgb(0, 0, 0));
        }
        jukebox.Key(*win, "Return");
        ASSERT_TRUE(jukebox.WaitForExit());
        EXPECT_EQ(jukebox.Setting("Quaverly Xpos"), std::to_string(c.expected.x()));
        EXPECT_EQ(jukebox.Setting("Quaverly Ypos"), std::to_string(c.expected.y()));
    }
}

}  // namespace

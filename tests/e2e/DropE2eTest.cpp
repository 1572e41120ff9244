// Files dragged from another program onto the jukebox through the X drag
// and drop protocol, as a file manager does: queued in the order given, with
// spaces and non-ASCII names, and an m3u playlist's songs with them.
#include <gtest/gtest.h>

#include <csignal>

#include "e2e/E2eHarness.h"

using namespace std::chrono_literals;

namespace {

std::string Quote(const std::string& s) { return "'" + s + "'"; }

TEST(DropE2e, FilesDraggedFromAnotherProgramAreQueuedInOrder) {
    e2e::XSession x(false);
    ASSERT_TRUE(x.Ok());
    testsupport::TempDir music;
    for (const char* n : {"b side.wav", "Ärger.wav"})
        ASSERT_EQ(testsupport::Run("sox -n -r 8000 -c 1 " + Quote(music.File(n)) + " synth 0.6 sine 300 2>/dev/null"), 0);
    ASSERT_EQ(testsupport::Run("sox -n -r 8000 -c 1 " + Quote(music.File("listed.wav")) + " synth 0.6 sine 300 2>/dev/null"), 0);
    testsupport::WriteFile(music.File("mix.m3u"), music.File("listed.wav") + "\n");

    e2e::Jukebox jukebox(x);
    jukebox.Preset("Quaverly Xpos", "0");
    jukebox.Preset("Quaverly Ypos", "0");
    ASSERT_TRUE(jukebox.Start());
    auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
    ASSERT_TRUE(win);

    const std::string source = std::string(std::getenv("QV_PROGRAM_DIR")) + "/tests/qv_test_dragsource";
    std::string pid = x.Capture("QT_QPA_PLATFORM=xcb QT_XCB_NO_XI2=1 " + Quote(source) + " 900 100 " + Quote(music.File("b side.wav")) + " " +
                                Quote(music.File("Ärger.wav")) + " " + Quote(music.File("mix.m3u")) +
                                " >/dev/null 2>&1 & echo $!");
    ASSERT_TRUE(jukebox.WaitForWindow("^Drag source$"));
    // Press on the source, move over to the jukebox's cards, let go.
    x.Run("xdotool mousemove 960 140 sleep 0.1 mousedown 1 sleep 0.2 mousemove 940 150 sleep 0.1 "
          "mousemove 700 250 sleep 0.1 mousemove 400 300 sleep 0.1 mousemove 230 320 sleep 0.2 "
          "mousemove 226 330 sleep 0.3 mouseup 1");
    std::vector<std::string> seen;
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            std::string t = jukebox.WindowName(*win);
            if (seen.empty() || seen.back() != t) seen.push_back(t);
            return t == "Quaverly! (idle)" && seen.size() > 1;
        },
        20s));
    kill(std::atoi(pid.c_str()), SIGTERM);
    // The three songs, in the order they were dropped, then idle again.
    const std::vector<std::string> expected = {"Quaverly! - b side.wav", "Quaverly! - Ärger.wav",
                                               "Quaverly! - listed.wav", "Quaverly! (idle)"};
    std::vector<std::string> played(seen.begin() + (seen.size() > 4 ? seen.size() - 4 : 0), seen.end());
    EXPECT_EQ(played, expected);
    jukebox.Key(*win, "Escape");
    EXPECT_TRUE(jukebox.WaitForExit());
}

}  // namespace

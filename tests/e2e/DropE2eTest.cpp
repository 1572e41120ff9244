// Files dragged from another program onto the jukebox through the X drag
// and drop protocol, as a file manager does: queued in the order given, with
// spaces and non-ASCII names, and an m3u playlist's songs with them; a
// playlist of relative names from another folder finds its songs.
#include <gtest/gtest.h>

#include <csignal>

#include "e2e/E2eHarness.h"
#include "support/SoundFiles.h"

using namespace std::chrono_literals;

namespace {

// Starts the drag source with the files, drags them from it onto the
// jukebox's cards and lets go; returns the source's process id.
std::string DragOntoTheCards(e2e::XSession& x, e2e::Jukebox& jukebox,
                             const std::vector<std::string>& files) {
    const std::string source =
        std::string(std::getenv("QV_PROGRAM_DIR")) + "/tests/qv_test_dragsource";
    std::string args;
    for (const std::string& f : files) args += " " + e2e::ShellQuote(f);
    std::string pid = x.Capture("QT_QPA_PLATFORM=xcb QT_XCB_NO_XI2=1 " + e2e::ShellQuote(source) +
                                " 900 100" + args + " >/dev/null 2>&1 & echo $!");
    EXPECT_TRUE(jukebox.WaitForWindow("^Drag source$"));
    // Press on the source, move over to the jukebox's cards, let go.
    x.Run(
        "xdotool mousemove 960 140 sleep 0.1 mousedown 1 sleep 0.2 mousemove 940 150 sleep 0.1 "
        "mousemove 700 250 sleep 0.1 mousemove 400 300 sleep 0.1 mousemove 230 320 sleep 0.2 "
        "mousemove 226 330 sleep 0.3 mouseup 1");
    return pid;
}

TEST(DropE2e, FilesDraggedFromAnotherProgramAreQueuedInOrder) {
    e2e::XSession x(false);
    ASSERT_TRUE(x.Ok());
    testsupport::TempDir music;
    for (const char* n : {"b side.wav", "Ärger.wav"})
        ASSERT_TRUE(testsupport::MakeTone(music.File(n), {.seconds = 0.6, .hz = 300}));
    ASSERT_TRUE(testsupport::MakeTone(music.File("listed.wav"), {.seconds = 0.6, .hz = 300}));
    testsupport::WriteFile(music.File("mix.m3u"), music.File("listed.wav") + "\n");

    e2e::Jukebox jukebox(x);
    jukebox.Preset("Quaverly Xpos", "0");
    jukebox.Preset("Quaverly Ypos", "0");
    ASSERT_TRUE(jukebox.Start());
    auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
    ASSERT_TRUE(win);

    std::string pid = DragOntoTheCards(
        x, jukebox, {music.File("b side.wav"), music.File("Ärger.wav"), music.File("mix.m3u")});
    const std::vector<std::string> seen = e2e::TitlesUntilIdle(jukebox, *win);
    kill(std::atoi(pid.c_str()), SIGTERM);
    // The three songs, in the order they were dropped, then idle again.
    const std::vector<std::string> expected = {"Quaverly! - b side.wav", "Quaverly! - Ärger.wav",
                                               "Quaverly! - listed.wav", "Quaverly! (idle)"};
    std::vector<std::string> played(seen.begin() + (seen.size() > 4 ? seen.size() - 4 : 0),
                                    seen.end());
    EXPECT_EQ(played, expected);
    jukebox.Key(*win, "Escape");
    EXPECT_TRUE(jukebox.WaitForExit());
}

// A playlist of relative names dropped from another folder than the one the
// jukebox browses: its names are found beside it.
TEST(DropE2e, ADroppedPlaylistOfRelativeNamesPlaysTheSongsBesideIt) {
    e2e::XSession x(false);
    ASSERT_TRUE(x.Ok());
    testsupport::TempDir lists, browsed;
    testsupport::MakeDirs(lists.File("Sub"));
    for (const char* n : {"one.wav", "Sub/two.wav"})
        ASSERT_TRUE(testsupport::MakeTone(lists.File(n), {.seconds = 0.6, .hz = 300}));
    testsupport::WriteFile(lists.File("rel.m3u"), "one.wav\r\nSub\\two.wav\r\nmissing.wav\r\n");
    testsupport::WriteFile(browsed.File("a.txt"), "");

    e2e::Jukebox jukebox(x);
    jukebox.Preset("Quaverly Xpos", "0");
    jukebox.Preset("Quaverly Ypos", "0");
    std::string folder = e2e::ProgramFolder(browsed.Path());
    jukebox.Preset("SongPath", folder);
    ASSERT_TRUE(jukebox.Start());
    auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
    ASSERT_TRUE(win);

    std::string pid = DragOntoTheCards(x, jukebox, {lists.File("rel.m3u")});
    const std::vector<std::string> seen = e2e::TitlesUntilIdle(jukebox, *win);
    kill(std::atoi(pid.c_str()), SIGTERM);
    const std::vector<std::string> expected = {"Quaverly! - one.wav", "Quaverly! - two.wav",
                                               "Quaverly! (idle)"};
    std::vector<std::string> played(seen.begin() + (seen.size() > 3 ? seen.size() - 3 : 0),
                                    seen.end());
    EXPECT_EQ(played, expected);
    jukebox.Key(*win, "Escape");
    EXPECT_TRUE(jukebox.WaitForExit());
    EXPECT_EQ(jukebox.Setting("SongPath"), folder) << "the jukebox still browses its own folder";
}

}  // namespace

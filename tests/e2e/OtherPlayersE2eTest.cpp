// Playlists shared with other players, through the real window: an m3u8
// and a pls file as Qmmp and Audacious write them, dragged onto the
// jukebox, play their songs in order; the playlist editor's save dialog
// exports the play list as m3u8 when that file type is chosen.
#include <gtest/gtest.h>

#include <QFile>
#include <csignal>

#include "e2e/E2eHarness.h"
#include "platform/DialogTemplate.h"
#include "support/SoundFiles.h"

using namespace std::chrono_literals;

namespace {

bool MakeWav(const std::string& file, double seconds) {
    return testsupport::MakeTone(file, {.seconds = seconds, .hz = 300});
}

TEST(OtherPlayersE2e, DroppedM3u8AndPlsPlayTheirSongsInOrder) {
    e2e::XSession x(false);
    ASSERT_TRUE(x.Ok());
    testsupport::TempDir music;
    testsupport::MakeDirs(music.File("Album"));
    ASSERT_TRUE(MakeWav(music.File("Album/01 - Song.wav"), 0.6));
    ASSERT_TRUE(MakeWav(music.File("Ärger.wav"), 0.6));
    ASSERT_TRUE(MakeWav(music.File("#3 third.wav"), 0.6));
    // Qmmp's m3u8: relative entries below the playlist, #EXTINF lines.
    testsupport::WriteFile(music.File("mix.m3u8"),
                           "#EXTM3U\n#EXTINF:1,Band - Song\nAlbum/01 - Song.wav\n"
                           "#EXTINF:1,Ärger\nÄrger.wav\n");
    // A pls with Windows line ends and its count first, as Audacious
    // writes it.
    testsupport::WriteFile(
        music.File("more.pls"),
        "[playlist]\r\nNumberOfEntries=1\r\nFile1=./#3 third.wav\r\nTitle1=third\r\n");

    e2e::Jukebox jukebox(x);
    jukebox.Preset("Quaverly Xpos", "0");
    jukebox.Preset("Quaverly Ypos", "0");
    ASSERT_TRUE(jukebox.Start());
    auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
    ASSERT_TRUE(win);

    const std::string source =
        std::string(std::getenv("QV_PROGRAM_DIR")) + "/tests/qv_test_dragsource";
    std::string pid =
        x.Capture("QT_QPA_PLATFORM=xcb QT_XCB_NO_XI2=1 " + e2e::ShellQuote(source) + " 900 100 " +
                  e2e::ShellQuote(music.File("mix.m3u8")) + " " +
                  e2e::ShellQuote(music.File("more.pls")) + " >/dev/null 2>&1 & echo $!");
    ASSERT_TRUE(jukebox.WaitForWindow("^Drag source$"));
    x.Run(
        "xdotool mousemove 960 140 sleep 0.1 mousedown 1 sleep 0.2 mousemove 940 150 sleep 0.1 "
        "mousemove 700 250 sleep 0.1 mousemove 400 300 sleep 0.1 mousemove 230 320 sleep 0.2 "
        "mousemove 226 330 sleep 0.3 mouseup 1");
    std::vector<std::string> seen;
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            std::string t = jukebox.WindowName(*win);
            if (seen.empty() || seen.back() != t)
                seen.push_back(t);
            return t == "Quaverly! (idle)" && seen.size() > 1;
        },
        20s));
    kill(std::atoi(pid.c_str()), SIGTERM);
    const std::vector<std::string> expected = {"Quaverly! - 01 - Song.wav", "Quaverly! - Ärger.wav",
                                               "Quaverly! - #3 third.wav", "Quaverly! (idle)"};
    std::vector<std::string> played(seen.begin() + (seen.size() > 4 ? seen.size() - 4 : 0),
                                    seen.end());
    EXPECT_EQ(played, expected);
    EXPECT_TRUE(jukebox.Messages().empty());
    jukebox.Key(*win, "Escape");
    EXPECT_TRUE(jukebox.WaitForExit());
}

TEST(OtherPlayersE2e, EditorExportsThePlayListAsM3u8) {
    e2e::XSession x;
    ASSERT_TRUE(x.Ok());
    testsupport::TempDir music;
    for (const char* n : {"a.wav", "b ä.wav"}) ASSERT_TRUE(MakeWav(music.File(n), 20));
    std::string folder = e2e::ProgramFolder(music.Path());
    e2e::Jukebox jukebox(x);
    jukebox.Preset("SongPath", folder);
    ASSERT_TRUE(jukebox.Start());
    auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
    ASSERT_TRUE(win);
    for (int k = 0; k < 2; ++k)
        jukebox.Click(*win, e2e::kCardX + 85, e2e::kCardY + k * e2e::kPitchY + 24);
    ASSERT_TRUE(
        testsupport::WaitFor([&] { return jukebox.WindowName(*win) == "Quaverly! - a.wav"; }, 10s));

    ASSERT_TRUE(jukebox.PickContextMenuItem(*win, 226, 150, 3));
    auto editor = jukebox.WaitForWindow("^Edit Playlist$");
    ASSERT_TRUE(editor) << "no playlist editor";
    QPoint save = e2e::DialogCentre(175, 65, 45, 15);
    jukebox.Click(*editor, save.x(), save.y());
    auto dialog = jukebox.WaitForWindow("^Save Playlist$");
    ASSERT_TRUE(dialog) << "no save dialog";
    // The name without an ending, then the second file type, chosen with
    // the keyboard: Tab goes from the name box to the file type box, where
    // Down picks the next type; Return then saves.
    const std::string target = music.File("party");
    const int withoutCompletions = x.VisibleWindowCount();
    x.Run("xdotool windowactivate --sync " + *dialog +
          " >/dev/null 2>&1; xdotool key ctrl+a; xdotool type " + e2e::ShellQuote(target));
    // While the name is typed the dialog may offer completions of the
    // folders on the way in a popup of its own, which would take the Tab
    // and the Down; nothing completes "party", so the popup closes once the
    // dialog has caught up with the typing.
    // On a loaded machine the popup can come late, so the dialog counts as
    // caught up only once no popup has stood for a while.
    auto settled = std::chrono::steady_clock::now();
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            if (x.VisibleWindowCount() > withoutCompletions)
                settled = std::chrono::steady_clock::now();
            return std::chrono::steady_clock::now() - settled >= e2e::Scaled(700ms);
        },
        e2e::Scaled(15s)));
    x.Run("xdotool key Tab Down; xdotool key Return");
    const std::string written = music.File("party.m3u8");
    ASSERT_TRUE(testsupport::WaitFor([&] { return !testsupport::ReadFile(written).empty(); }, 10s))
        << x.Capture("ls " + e2e::ShellQuote(music.Path()));
    EXPECT_EQ(testsupport::ReadFile(written),
              "#EXTM3U\n#EXTINF:-1,a\na.wav\n#EXTINF:-1,b ä\nb ä.wav\n");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(music.File("party.m3u"))));

    QPoint cancel = e2e::DialogCentre(175, 110, 45, 15);
    jukebox.Click(*editor, cancel.x(), cancel.y());
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            return x.Capture("xdotool search --onlyvisible --name '^Edit Playlist$' 2>/dev/null")
                .empty();
        },
        5s));
    jukebox.Key(*win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
}

}  // namespace

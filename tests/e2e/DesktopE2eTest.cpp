// The program as the desktop starts it: options answered without a display,
// songs and folders from the command line and from later starts handed to
// the one running copy (thousands of them in order), playlists larger than
// memory refused, a copy killed with SIGKILL replaced, and a user's own skin
// used.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "e2e/E2eHarness.h"
#include "platform/DialogTemplate.h"
#include "support/SoundFiles.h"

using namespace std::chrono_literals;

namespace {

void Song(const std::string& path) {
    ASSERT_TRUE(testsupport::MakeTone(path, {.seconds = 0.6, .hz = 300})) << path;
}

std::string ProgramPath() {
    return std::string(std::getenv("QV_PROGRAM_DIR")) + "/quaverly";
}

struct Outcome {
    int status;
    std::string out, err;
};

// The program in a shell without a display.
Outcome RunWithoutDisplay(const std::string& args) {
    testsupport::TempDir dir;
    const int status = testsupport::Run(
        "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= " + e2e::ShellQuote(ProgramPath()) +
        " " + args + " >" + e2e::ShellQuote(dir.File("out")) + " 2>" +
        e2e::ShellQuote(dir.File("err")));
    return {status, testsupport::ReadFile(dir.File("out")), testsupport::ReadFile(dir.File("err"))};
}

TEST(DesktopE2e, HelpVersionAndAWrongOptionNeedNoDisplay) {
    const Outcome help = RunWithoutDisplay("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: quaverly [OPTION]... [FILE|FOLDER|URI]...\n", 0), 0u)
        << help.out;
    EXPECT_EQ(help.err, "");

    const Outcome version = RunWithoutDisplay("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "Quaverly! V1.0\n");

    const Outcome wrong = RunWithoutDisplay("--shuffle song.mp3");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.out, "");
    EXPECT_EQ(
        wrong.err,
        "quaverly: unrecognized option '--shuffle'\nTry 'quaverly --help' for more information.\n");
}

TEST(DesktopE2e, ASecondStartHandsSongsAndAFolderToTheRunningCopy) {
    e2e::XSession x;
    ASSERT_TRUE(x.Ok());
    testsupport::TempDir music;
    testsupport::MakeDirs(music.File("first/Disc 2"));
    testsupport::MakeDirs(music.File("later/album"));
    // The album's listing order is by name, whatever order the songs were made in.
    for (const char* n : {"first/b.wav", "first/a.wav", "first/Disc 2/deep.wav", "later/one.wav",
                          "later/two.wav", "later/album/y.wav", "later/album/x.wav"})
        Song(music.File(n));
    testsupport::WriteFile(music.File("first/all.m3u"), music.File("first/a.wav") + "\r\n");

    // The first copy starts in the music folder with a relative folder name.
    e2e::Jukebox jukebox(x);
    jukebox.SetWorkingFolder(music.Path());
    ASSERT_TRUE(jukebox.Start({"first"}));
    auto win = jukebox.WaitForWindow("^Quaverly! ");
    ASSERT_TRUE(win);
    std::vector<std::string> seen;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            std::string t = jukebox.WindowName(*win);
            if (!t.empty() && (seen.empty() || seen.back() != t))
                seen.push_back(t);
            return t == "Quaverly! - a.wav";
        },
        20s));

    // A second start from another folder, with two songs, a missing one and
    // a folder, in the same session: it hands them over and ends at once.
    e2e::Jukebox second(x);
    second.SetEnv("XDG_RUNTIME_DIR", jukebox.RuntimeDir());
    second.SetWorkingFolder(music.File("later"));
    ASSERT_TRUE(second.Start({"one.wav", "missing.wav", "./two.wav", "album"}));
    EXPECT_TRUE(second.WaitForExit(10s));
    EXPECT_EQ(second.ExitCode(), 0);
    EXPECT_EQ(second.Stderr(), "quaverly: cannot open 'missing.wav': No such file or directory\n");

    seen = e2e::TitlesUntilIdle(jukebox, *win, seen);
    const std::vector<std::string> expected = {
        "Quaverly! - a.wav", "Quaverly! - b.wav", "Quaverly! - one.wav", "Quaverly! - two.wav",
        "Quaverly! - x.wav", "Quaverly! - y.wav", "Quaverly! (idle)"};
    std::vector<std::string> played(
        seen.begin() + (seen.size() > expected.size() ? seen.size() - expected.size() : 0),
        seen.end());
    EXPECT_EQ(played, expected);
    // No second jukebox window came up.
    EXPECT_EQ(x.Capture("xdotool search --onlyvisible --name '^Quaverly!' 2>/dev/null | wc -l"),
              "1\n");

    jukebox.Key(*win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
    // The cards were moved to the last folder handed over.
    const std::string songPath = jukebox.Setting("SongPath").value_or("");
    EXPECT_EQ(songPath.substr(songPath.size() > 13 ? songPath.size() - 13 : 0), "\\later\\album\\")
        << songPath;
}

TEST(DesktopE2e, ACopyKilledWithSigkillIsReplacedByTheNextStart) {
    e2e::XSession x;
    ASSERT_TRUE(x.Ok());
    testsupport::TempDir music;
    Song(music.File("a.wav"));
    Song(music.File("b.wav"));

    e2e::Jukebox killed(x);
    ASSERT_TRUE(killed.Start());
    ASSERT_TRUE(killed.WaitForWindow("^Quaverly! \\(idle\\)$"));
    ASSERT_EQ(kill(killed.Pid(), SIGKILL), 0);
    ASSERT_TRUE(killed.WaitForExit());
    ASSERT_TRUE(x.Capture("xdotool search --onlyvisible --name '^Quaverly!' 2>/dev/null").empty() ||
                testsupport::WaitFor(
                    [&] {
                        return x
                            .Capture("xdotool search --onlyvisible --name '^Quaverly!' 2>/dev/null")
                            .empty();
                    },
                    10s));

    // Its lock and socket are left behind; the next start takes over.
    e2e::Jukebox next(x);
    next.SetEnv("XDG_RUNTIME_DIR", killed.RuntimeDir());
    ASSERT_TRUE(next.Start({music.File("a.wav")}));
    auto win = next.WaitForWindow("^Quaverly! ");
    ASSERT_TRUE(win);

    // And a start after that hands over to it.
    e2e::Jukebox third(x);
    third.SetEnv("XDG_RUNTIME_DIR", killed.RuntimeDir());
    ASSERT_TRUE(third.Start({"file://" + music.File("b.wav")}));
    EXPECT_TRUE(third.WaitForExit(10s));
    EXPECT_EQ(third.ExitCode(), 0);
    const std::vector<std::string> seen = e2e::TitlesUntilIdle(next, *win);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(seen.end() - 2, seen.end()),
              (std::vector<std::string>{"Quaverly! - b.wav", "Quaverly! (idle)"}));
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Quaverly! - a.wav"), seen.end());
    next.Key(*win, "Escape");
    EXPECT_TRUE(next.WaitForExit());
}

TEST(DesktopE2e, WhileTheMiniBarIsShownASecondStartQueuesAndRaisesTheMiniBar) {
    e2e::XSession x;
    ASSERT_TRUE(x.Ok());
    testsupport::TempDir music;
    Song(music.File("a.wav"));
    e2e::Jukebox jukebox(x);
    jukebox.Preset("Minibar Xpos", "300");
    jukebox.Preset("Minibar Ypos", "700");
    ASSERT_TRUE(jukebox.Start());
    auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
    ASSERT_TRUE(win);
    ASSERT_TRUE(jukebox.PickContextMenuItem(*win, 226, 150, 4));
    auto bar = jukebox.WaitForWindow("^Quaverly!$");
    ASSERT_TRUE(bar);

    // Another program's window takes the focus.
    const std::string source =
        std::string(std::getenv("QV_PROGRAM_DIR")) + "/tests/qv_test_dragsource";
    const std::string pid =
        x.Capture("QT_QPA_PLATFORM=xcb " + e2e::ShellQuote(source) + " 320 690 " +
                  e2e::ShellQuote(music.File("a.wav")) + " >/dev/null 2>&1 & echo $!");
    auto other = jukebox.WaitForWindow("^Drag source$");
    ASSERT_TRUE(other);
    // Asked again until it holds: a window that has only just been mapped
    // (slowly, under the sanitizers) may not take the focus the first time.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            x.Run("xdotool windowactivate " + *other + " >/dev/null 2>&1");
            return x.Capture("xdotool getactivewindow") == *other + "\n";
        },
        e2e::Scaled(5s)));

    e2e::Jukebox second(x);
    second.SetEnv("XDG_RUNTIME_DIR", jukebox.RuntimeDir());
    ASSERT_TRUE(second.Start({music.File("a.wav")}));
    EXPECT_TRUE(second.WaitForExit(10s));
    EXPECT_EQ(second.ExitCode(), 0);
    // The song plays behind the MiniBar, and the MiniBar comes to the front.
    EXPECT_TRUE(
        testsupport::WaitFor([&] { return jukebox.WindowName(*win) == "Quaverly! - a.wav"; }, 10s));
    EXPECT_TRUE(testsupport::WaitFor(
        [&] { return x.Capture("xdotool getactivewindow") == *bar + "\n"; }, 10s));
    EXPECT_TRUE(
        x.Capture("xdotool search --onlyvisible --name '^Quaverly! - ' 2>/dev/null").empty());
    kill(std::atoi(pid.c_str()), SIGTERM);
}

TEST(DesktopE2e, SongsHandedOverWhileThePlaylistEditorIsOpenWaitForIt) {
    e2e::XSession x;
    ASSERT_TRUE(x.Ok());
    testsupport::TempDir music;
    // a.wav lasts long enough to outlive the editor; b.wav must follow it.
    for (const char* n : {"a.wav", "b.wav"})
        ASSERT_TRUE(testsupport::MakeTone(music.File(n), {.seconds = 10, .hz = 300}));
    e2e::Jukebox jukebox(x);
    jukebox.Preset("Quaverly Xpos", "0");
    jukebox.Preset("Quaverly Ypos", "0");
    ASSERT_TRUE(jukebox.Start({music.File("a.wav")}));
    auto win = jukebox.WaitForWindow("^Quaverly! - a\\.wav$");
    ASSERT_TRUE(win);
    // The songs-left counter, which shows 1 now.
    const QRect g = jukebox.WindowGeometry(*win);
    auto counter = [&] { return x.Screenshot().copy(g.x() + 83, g.y() + 157, 30, 20); };
    const QImage one = counter();
    ASSERT_TRUE(jukebox.PickContextMenuItem(*win, 226, 150, 3));
    auto editor = jukebox.WaitForWindow("^Edit Playlist$");
    ASSERT_TRUE(editor);

    e2e::Jukebox second(x);
    second.SetEnv("XDG_RUNTIME_DIR", jukebox.RuntimeDir());
    ASSERT_TRUE(second.Start({music.File("b.wav")}));
    EXPECT_TRUE(second.WaitForExit(10s));
    EXPECT_EQ(second.ExitCode(), 0);

    // The editor writes its copy of the list back on OK; b.wav, queued only
    // after that, is still there when a.wav ends.
    const QPoint ok = e2e::DialogCentre(175, 130, 45, 15);
    jukebox.Click(*editor, ok.x(), ok.y());
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            return x.Capture("xdotool search --onlyvisible --name '^Edit Playlist$' 2>/dev/null")
                .empty();
        },
        5s));
    EXPECT_EQ(jukebox.WindowName(*win), "Quaverly! - a.wav");
    EXPECT_TRUE(testsupport::WaitFor([&] { return counter() != one; }, 10s));
    EXPECT_TRUE(
        testsupport::WaitFor([&] { return jukebox.WindowName(*win) == "Quaverly! - b.wav"; }, 30s))
        << jukebox.WindowName(*win);
    jukebox.Key(*win, "Escape");
    EXPECT_TRUE(jukebox.WaitForExit());
}

// More songs than one hand-over message holds (4096 paths), with folders on
// both sides of that count: all of them are queued, in the order given, as
// the playlist editor shows and saves them, and the cards go to the last
// folder.
TEST(DesktopE2e, ASecondStartWithThousandsOfSongsQueuesThemAllInOrder) {
    e2e::XSession x;
    ASSERT_TRUE(x.Ok());
    testsupport::TempDir music;
    testsupport::MakeDirs(music.File("songs"));
    for (const char* n : {"early/q.wav", "late/y.wav", "late/x.wav"}) {
        testsupport::MakeDirs(std::filesystem::path(music.File(n)).parent_path().string());
        Song(music.File(n));
    }
    // One long song under 5,000 names, given in the reverse of their order.
    ASSERT_TRUE(testsupport::MakeTone(music.File("long.wav"), {.seconds = 60, .hz = 300}));
    const std::string folder = e2e::ProgramFolder(music.Path());
    std::vector<std::string> operands;
    std::string expected;
    for (int i = 4999; i >= 0; --i) {
        const std::string name = "songs/s" + std::to_string(i) + ".wav";
        std::filesystem::create_hard_link(music.File("long.wav"), music.File(name));
        operands.push_back(name);
        expected += folder + "songs\\s" + std::to_string(i) + ".wav\r\n";
        if (i == 4500) {
            operands.push_back("early");
            expected += folder + "early\\q.wav\r\n";
        }
    }
    operands.push_back("late");
    expected += folder + "late\\x.wav\r\n" + folder + "late\\y.wav\r\n";

    e2e::Jukebox jukebox(x);
    jukebox.Preset("Quaverly Xpos", "0");
    jukebox.Preset("Quaverly Ypos", "0");
    ASSERT_TRUE(jukebox.Start());
    auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
    ASSERT_TRUE(win);

    e2e::Jukebox second(x);
    second.SetEnv("XDG_RUNTIME_DIR", jukebox.RuntimeDir());
    second.SetWorkingFolder(music.Path());
    ASSERT_TRUE(second.Start(operands));
    EXPECT_TRUE(second.WaitForExit(10s));
    EXPECT_EQ(second.ExitCode(), 0);
    EXPECT_EQ(second.Stderr(), "");
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return jukebox.WindowName(*win) == "Quaverly! - s4999.wav"; }, e2e::Scaled(30s)))
        << jukebox.WindowName(*win);

    // The editor lists the queue; saved, it is the queue's every entry.
    ASSERT_TRUE(jukebox.PickContextMenuItem(*win, 226, 150, 3));
    auto editor = jukebox.WaitForWindow("^Edit Playlist$");
    ASSERT_TRUE(editor) << "no playlist editor";
    const QPoint save = e2e::DialogCentre(175, 65, 45, 15);
    jukebox.Click(*editor, save.x(), save.y());
    auto dialog = jukebox.WaitForWindow("^Save Playlist$");
    ASSERT_TRUE(dialog) << "no save dialog";
    const std::string target = music.File("queue.m3u");
    x.Run("xdotool windowactivate --sync " + *dialog +
          " >/dev/null 2>&1; xdotool key ctrl+a; xdotool type " + e2e::ShellQuote(target) +
          "; xdotool key Return");
    ASSERT_TRUE(testsupport::WaitFor([&] { return !testsupport::ReadFile(target).empty(); },
                                     e2e::Scaled(20s)));
    const std::string saved = testsupport::ReadFile(target);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 5003);
    if (saved != expected) {
        size_t at = 0;
        while (at < saved.size() && at < expected.size() && saved[at] == expected[at]) ++at;
        const size_t end = at == 0 ? std::string::npos : expected.rfind('\n', at - 1);
        const size_t line = end == std::string::npos ? 0 : end + 1;
        ADD_FAILURE() << "the saved queue differs from the operands' order at line "
                      << std::count(expected.begin(), expected.begin() + line, '\n') + 1
                      << ": expected " << expected.substr(line, 60) << "\nsaved "
                      << saved.substr(line, 60);
    }
    const QPoint cancel = e2e::DialogCentre(175, 110, 45, 15);
    jukebox.Click(*editor, cancel.x(), cancel.y());
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            return x.Capture("xdotool search --onlyvisible --name '^Edit Playlist$' 2>/dev/null")
                .empty();
        },
        e2e::Scaled(5s)));
    // The window manager shows the jukebox again a moment after the dialog.
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            return x.Capture(
                       "xdotool search --onlyvisible --name '^Quaverly!' 2>/dev/null | "
                       "wc -l") == "1\n";
        },
        e2e::Scaled(5s)))
        << x.Capture("xdotool search --onlyvisible --name '^Quaverly!' 2>/dev/null | wc -l");

    jukebox.Key(*win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
    const std::string songPath = jukebox.Setting("SongPath").value_or("");
    EXPECT_EQ(songPath, folder + "late\\") << songPath;
}

// Playlists larger than memory (sparse files of 100 GB) named on the
// command line: each is refused with its warning, and the song after them
// is queued and plays.
TEST(DesktopE2e, PlaylistsLargerThanMemoryAreRefusedAndTheRestIsQueued) {
    e2e::XSession x;
    ASSERT_TRUE(x.Ok());
    testsupport::TempDir music;
    Song(music.File("a.wav"));
    for (const char* n : {"big.m3u", "big.pls"}) {
        testsupport::WriteFile(music.File(n), n[4] == 'm' ? "a.wav\r\n" : "File1=a.wav\n");
        ASSERT_EQ(::truncate(music.File(n).c_str(), off_t{100} << 30), 0) << n;
    }
    e2e::Jukebox jukebox(x);
    jukebox.SetWorkingFolder(music.Path());
    ASSERT_TRUE(jukebox.Start({"big.m3u", "big.pls", "a.wav"}));
    auto win = jukebox.WaitForWindow("^Quaverly! ");
    ASSERT_TRUE(win);
    std::vector<std::string> seen = e2e::TitlesUntilIdle(jukebox, *win);
    EXPECT_EQ(seen, (std::vector<std::string>{"Quaverly! - a.wav", "Quaverly! (idle)"}));
    EXPECT_EQ(jukebox.Messages(), (std::vector<std::string>{"Quaverly!|Cannot open m3u file",
                                                            "Quaverly!|Cannot open pls file"}));
    jukebox.Key(*win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
    EXPECT_EQ(jukebox.ExitCode(), 0);
}

TEST(DesktopE2e, AUsersOwnSkinIsUsed) {
    e2e::XSession x;
    ASSERT_TRUE(x.Ok());
    e2e::Jukebox jukebox(x);
    // The Neon skin copied into the user's skins folder under a name of its own.
    const std::string mine = jukebox.DataHome() + "/quaverly/Skins/Mine";
    std::filesystem::create_directories(mine);
    std::filesystem::copy(std::string(std::getenv("QV_PROGRAM_DIR")) + "/Skins/Neon", mine,
                          std::filesystem::copy_options::recursive);
    std::filesystem::rename(mine + "/Neon.qsk", mine + "/Mine.qsk");
    jukebox.Preset("Skin", "Mine");
    ASSERT_TRUE(jukebox.Start());
    auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
    ASSERT_TRUE(win);
    // A skin that cannot be found or read says so in a message and resets
    // the setting; this one did neither.
    jukebox.Key(*win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
    EXPECT_TRUE(jukebox.Messages().empty());
    EXPECT_EQ(jukebox.Setting("Skin"), "Mine");
}

}  // namespace

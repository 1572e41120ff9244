// Quitting at any moment ends the program cleanly: the jukebox is closed
// again and again right at song starts, while the record changer runs and
// while a huge playlist is read, and every time the process ends with status 0. QV_QUIT_ROUNDS sets
// how many times the first two tests quit (scripts/quit-rounds.sh runs 80 each). A sound system
// that hangs as it stops holds the end up by a bounded time only, after everything is saved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "e2e/E2eHarness.h"
#include "support/SoundFiles.h"

using namespace std::chrono_literals;

namespace {

int Rounds(int fallback) {
    const char* text = std::getenv("QV_QUIT_ROUNDS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : fallback;
}

// Where the built-in face has its controls (client coordinates).
constexpr int kNextX = 298, kNextY = 41, kCloseX = 420, kCloseY = 188;
constexpr int kRightArrowX = 268, kRightArrowY = 228;
constexpr int kQuitTimeBoxX = 352, kQuitTimeBoxY = 167;

class QuitE2e : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.Ok());
        for (const char* n : {"a.wav", "b.wav", "c.wav"})
            ASSERT_TRUE(testsupport::MakeTone(music.File(n), {.seconds = 4, .hz = 300}));
        // Enough folders for a second page, so that the arrows redraw cards.
        for (int i = 0; i < 12; ++i) testsupport::MakeDirs(music.File("f" + std::to_string(i)));
        folder = e2e::ProgramFolder(music.Path());
    }

    // Starts a fresh jukebox in the music folder; its window id, or empty.
    std::string Start(e2e::Jukebox& jukebox) {
        jukebox.Preset("SongPath", folder);
        if (!jukebox.Start())
            return {};
        return jukebox.WaitForWindow("^Quaverly! \\(idle\\)$").value_or("");
    }
    // The middle of card k of the built-in grid (cards run down the first
    // column, then the second).
    void ClickCard(e2e::Jukebox& jukebox, const std::string& win, int k) {
        jukebox.Click(win, e2e::kCardX + (k / 5) * e2e::kPitchX + e2e::kCardW / 2,
                      e2e::kCardY + (k % 5) * e2e::kPitchY + e2e::kCardH / 2);
    }
    // Quits by Escape on even rounds and through the close button on odd
    // ones, then expects a clean end.
    void QuitAndExpectCleanExit(e2e::Jukebox& jukebox, const std::string& win, int round) {
        if (round % 2 == 0)
            jukebox.Key(win, "Escape");
        else
            jukebox.Click(win, kCloseX, kCloseY);
        ASSERT_TRUE(jukebox.WaitForExit(30s)) << "round " << round << ": still running";
        EXPECT_EQ(jukebox.ExitCode(), 0) << "round " << round;
        // A key sent to a window that closes on it can stay held in Xvfb.
        x.Run("xdotool keyup Escape");
    }

    e2e::XSession x;
    testsupport::TempDir music;
    std::string folder;
};

// The quit lands in the middle of a song start: right after a card click,
// or right after the next button, each of which starts the record changer,
// or right after an arrow that redraws the page.
TEST_F(QuitE2e, QuittingRightAtSongStartsEndsWithStatusZero) {
    const int rounds = Rounds(12);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        e2e::Jukebox jukebox(x);
        const std::string win = Start(jukebox);
        ASSERT_FALSE(win.empty());
        switch (round % 3) {
            case 0:
                ClickCard(jukebox, win, 0);
                break;
            case 1:
                // Two songs queued, then the next one started at once.
                ClickCard(jukebox, win, 0);
                ClickCard(jukebox, win, 1);
                jukebox.Click(win, kNextX, kNextY);
                break;
            case 2:
                ClickCard(jukebox, win, 0);
                jukebox.Click(win, kRightArrowX, kRightArrowY);
                break;
        }
        QuitAndExpectCleanExit(jukebox, win, round);
    }
}

// The quit lands while a playlist of 100,000 songs is read, right after
// its card is clicked or a little later: the reader is stopped, and the
// program ends cleanly.
TEST_F(QuitE2e, QuittingWhileAHugePlaylistIsReadEndsWithStatusZero) {
    // The playlist alone on its folder's cards; its songs are the music
    // folder's a.wav, by full path.
    testsupport::TempDir lists;
    std::string lines;
    for (int i = 0; i < 100000; ++i) lines += folder + "a.wav\r\n";
    testsupport::WriteFile(lists.File("huge.m3u"), lines);
    const std::chrono::milliseconds delays[] = {0ms, 30ms, 80ms, 0ms};
    for (int round = 0; round <= 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        e2e::Jukebox jukebox(x);
        jukebox.Preset("SongPath", e2e::ProgramFolder(lists.Path()));
        ASSERT_TRUE(jukebox.Start());
        const std::string win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$").value_or("");
        ASSERT_FALSE(win.empty());
        ClickCard(jukebox, win, 0);
        if (round == 4) {
            // The last time the reading is let finish: the card was the
            // playlist's, and its first song starts.
            ASSERT_TRUE(testsupport::WaitFor(
                [&] { return jukebox.WindowName(win) == "Quaverly! - a.wav"; }, 15s));
        } else {
            std::this_thread::sleep_for(delays[round]);
        }
        QuitAndExpectCleanExit(jukebox, win, round);
    }
}

// The quit lands while a record-changer run lifts, holds or lowers the
// record (1.8 s from the song start), sometimes with a second run started
// over the first.
TEST_F(QuitE2e, QuittingWhileTheRecordChangerRunsEndsWithStatusZero) {
    const int rounds = Rounds(12);
    const std::chrono::milliseconds delays[] = {0ms, 100ms, 300ms, 600ms, 900ms, 1300ms};
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        e2e::Jukebox jukebox(x);
        const std::string win = Start(jukebox);
        ASSERT_FALSE(win.empty());
        ClickCard(jukebox, win, 0);
        ClickCard(jukebox, win, 1);
        ASSERT_TRUE(testsupport::WaitFor(
            [&] { return jukebox.WindowName(win) == "Quaverly! - a.wav"; }, 15s));
        if (round % 4 == 3)
            jukebox.Click(win, kNextX, kNextY);  // a second run over the first
        // The moment of the quit is the stimulus here, spread over the run.
        std::this_thread::sleep_for(delays[round % std::size(delays)]);
        QuitAndExpectCleanExit(jukebox, win, round);
    }
}

// The quit follows a burst of next commands over a queue of short songs
// that goes round for ever: ten at once from the desktop's media player
// service, or twenty quick clicks on the next button, and once three
// hundred. The songs must go on changing after the burst (GStreamer's own
// threads can deadlock in a hand-over that meets a song changing without a
// gap); then, with songs starting and ending all the while, the program
// must still end, cleanly, within five seconds.
TEST_F(QuitE2e, QuittingAfterABurstOfNextEndsWithinFiveSeconds) {
    testsupport::TempDir shortSongs;
    for (const char* n : {"a.wav", "b.wav", "c.wav"})
        ASSERT_TRUE(testsupport::MakeTone(shortSongs.File(n), {.seconds = 0.3, .hz = 300}));
    const std::string next = std::string(e2e::kMprisCall) +
                             "--method org.mpris.MediaPlayer2.Player.Next >/dev/null 2>&1";
    const int rounds = Rounds(4);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        e2e::Jukebox jukebox(x);
        jukebox.UseSessionBus();
        jukebox.Preset("Repeat Play", "true");
        jukebox.Preset("SongPath", e2e::ProgramFolder(shortSongs.Path()));
        ASSERT_TRUE(jukebox.Start());
        const std::string win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$").value_or("");
        ASSERT_FALSE(win.empty());
        for (int k = 0; k < 3; ++k) ClickCard(jukebox, win, k);
        ASSERT_TRUE(testsupport::WaitFor(
            [&] { return jukebox.WindowName(win).rfind("Quaverly! - ", 0) == 0; }, 15s));
        const int burst = round % 4 == 2 ? 300 : round % 2 == 0 ? 10 : 20;
        if (round % 2 == 0) {
            std::string calls;
            for (int i = 0; i < burst; ++i) calls += next + " & ";
            jukebox.OnBus(calls + "wait");
        } else {
            const QRect g = jukebox.WindowGeometry(win);
            x.Run("xdotool mousemove " + std::to_string(g.x() + kNextX) + " " +
                  std::to_string(g.y() + kNextY) + " sleep 0.05 click --repeat " +
                  std::to_string(burst) + " --delay 5 1");
        }
        // The player has come through the burst: the songs go on changing.
        std::string title = jukebox.WindowName(win);
        int changes = 0;
        EXPECT_TRUE(testsupport::WaitFor(
            [&] {
                const std::string now = jukebox.WindowName(win);
                if (now != title) {
                    title = now;
                    ++changes;
                }
                return changes >= 3;
            },
            15s))
            << "the songs stopped changing at " << title;
        if (round % 2 == 0)
            jukebox.CallMpris("org.mpris.MediaPlayer2.Quit");
        else
            jukebox.Key(win, "Escape");
        ASSERT_TRUE(jukebox.WaitForExit(5s)) << "still running";  // scaled for sanitizers
        EXPECT_EQ(jukebox.ExitCode(), 0);
        x.Run("xdotool keyup Escape");
    }
}

// GStreamer itself can hang as it stops. Here its sink writes into a pipe
// that is open but never read: once the pipe is full the streaming thread
// waits in the write for good, and the pipeline cannot leave PLAYING. The
// program saves its settings and its queue first, gives the sound system
// its bound (2.5 s for the player's state change, 3 s in all), says so on
// standard error and ends with status 0.
TEST_F(QuitE2e, WhenTheSoundSystemHangsAtTheEndTheProgramStillEndsWithAllSaved) {
    testsupport::TempDir pipeFolder;
    const std::string pipe = pipeFolder.File("sound");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const int capacity = fcntl(reader, F_GETPIPE_SZ);
    ASSERT_GT(capacity, 0);
    e2e::Jukebox jukebox(x);
    jukebox.SetEnv("QUAVERLY_AUDIO_SINK", "filesink location=\"" + pipe + "\"");
    const std::string win = Start(jukebox);
    ASSERT_FALSE(win.empty());
    jukebox.Click(win, kQuitTimeBoxX, kQuitTimeBoxY);  // elapsed time, a setting to save
    ClickCard(jukebox, win, 0);
    ASSERT_TRUE(
        testsupport::WaitFor([&] { return jukebox.WindowName(win) == "Quaverly! - a.wav"; }, 15s));
    // The pipe full: the sink is stuck in its write.
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            int queued = 0;
            return ioctl(reader, FIONREAD, &queued) == 0 && queued >= capacity;
        },
        e2e::Scaled(10s)));
    const auto quit = std::chrono::steady_clock::now();
    jukebox.Key(win, "Escape");
    // The bound, and a margin for the shutdown before it (scaled for the
    // sanitizers).
    ASSERT_TRUE(jukebox.WaitForExit(3s + 5s)) << "still running";
    const auto took = std::chrono::steady_clock::now() - quit;
    x.Run("xdotool keyup Escape");
    close(reader);
    EXPECT_EQ(jukebox.ExitCode(), 0);
    EXPECT_GE(took, 2500ms) << "the sound system did not hang";
    EXPECT_NE(jukebox.Stderr().find(
                  "quaverly: the sound system did not stop in time; ending without it\n"),
              std::string::npos)
        << jukebox.Stderr();
    EXPECT_EQ(jukebox.Setting("ElapsedState"), "true");
    EXPECT_NE(testsupport::ReadFile(jukebox.ConfigHome() + "/Orvane/Quaverly!/queue")
                  .find("\ncurrent " + folder + "a.wav\n"),
              std::string::npos);
}

// The quit comes from the MiniBar's close button, right after its next
// button started a song, while the jukebox is hidden and its workers paused.
TEST_F(QuitE2e, QuittingFromTheMiniBarEndsWithStatusZero) {
    const int rounds = std::max(1, Rounds(12) / 2);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        e2e::Jukebox jukebox(x);
        const std::string win = Start(jukebox);
        ASSERT_FALSE(win.empty());
        ClickCard(jukebox, win, 0);
        ClickCard(jukebox, win, 1);
        ASSERT_TRUE(jukebox.PickContextMenuItem(win, 226, 150, 4));  // "MiniBar"
        const auto bar = jukebox.WaitForWindow("^Quaverly!$");
        ASSERT_TRUE(bar);
        if (round % 2 == 1)
            jukebox.Click(*bar, 148 + 12, 3 + 12);  // next
        jukebox.Click(*bar, 248 + 12, 3 + 12);      // close
        ASSERT_TRUE(jukebox.WaitForExit(30s)) << "still running";
        EXPECT_EQ(jukebox.ExitCode(), 0);
    }
}

// The quit follows a drop from another program at once, while the dropped
// songs are being queued and the first of them starts. The drag needs a
// session without a window manager, as in the drop test.
TEST(QuitAfterDropE2e, QuittingRightAfterADropEndsWithStatusZero) {
    e2e::XSession bare(false);
    ASSERT_TRUE(bare.Ok());
    testsupport::TempDir music;
    for (const char* n : {"a.wav", "b.wav"})
        ASSERT_TRUE(testsupport::MakeTone(music.File(n), {.seconds = 4, .hz = 300}));
    const std::string source =
        std::string(std::getenv("QV_PROGRAM_DIR")) + "/tests/qv_test_dragsource";
    const int rounds = std::max(1, Rounds(12) / 4);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        e2e::Jukebox jukebox(bare);
        jukebox.Preset("Quaverly Xpos", "0");
        jukebox.Preset("Quaverly Ypos", "0");
        ASSERT_TRUE(jukebox.Start());
        const auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
        ASSERT_TRUE(win);
        const std::string pid = bare.Capture("QT_QPA_PLATFORM=xcb QT_XCB_NO_XI2=1 '" + source +
                                             "' 900 100 '" + music.File("a.wav") + "' '" +
                                             music.File("b.wav") + "' >/dev/null 2>&1 & echo $!");
        ASSERT_TRUE(jukebox.WaitForWindow("^Drag source$"));
        bare.Run(
            "xdotool mousemove 960 140 sleep 0.1 mousedown 1 sleep 0.2 mousemove 940 150 sleep 0.1 "
            "mousemove 700 250 sleep 0.1 mousemove 400 300 sleep 0.1 mousemove 230 320 sleep 0.2 "
            "mousemove 226 330 sleep 0.3 mouseup 1");
        // The first dropped song starts; the quit comes right behind it.
        EXPECT_TRUE(testsupport::WaitFor(
            [&] { return jukebox.WindowName(*win) == "Quaverly! - a.wav"; }, 15s));
        // The close button, through the pointer: the keyboard focus may
        // still be with the drag source, as no window manager moves it.
        jukebox.Click(*win, kCloseX, kCloseY);
        ASSERT_TRUE(jukebox.WaitForExit(30s)) << "still running";
        EXPECT_EQ(jukebox.ExitCode(), 0);
        kill(std::atoi(pid.c_str()), SIGTERM);
    }
}

}  // namespace

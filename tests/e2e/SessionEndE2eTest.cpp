// The session ends under the jukebox (kill, systemd and logging out send
// SIGTERM, Ctrl+C SIGINT, a closed terminal SIGHUP; the X server can go
// altogether): the program saves what its close command saves and ends with
// status 0. The user first changes each saved thing as a person does: the
// folder shown and its page, the time display, the volume, the window's
// place; and three songs given on the command line make the queue to keep.
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "e2e/E2eHarness.h"
#include "support/SoundFiles.h"

using namespace std::chrono_literals;

namespace {

// Controls of the built-in face (client coordinates).
constexpr int kPageRightX = 268, kPageRightY = 228;
constexpr int kTimeBoxX = 352, kTimeBoxY = 167;
constexpr int kKnobX = 360, kKnobY = 226;

class SessionEndE2e : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder on the first page; 25 folders inside it, so that the
        // arrow has a second page to show.
        for (int i = 1; i <= 25; ++i)
            testsupport::MakeDirs(music.File("deep/d" + std::to_string(100 + i)));
        folder = e2e::ProgramFolder(music.Path());
        // Long enough to outlive the test: the first one is still playing
        // when the session ends.
        for (const char* name : kSongs)
            ASSERT_TRUE(testsupport::MakeTone(songs.File(name), {.seconds = 60, .hz = 300}));
    }

    // Starts the jukebox in the music folder at 100,50 with the knob at
    // -1250, idle or playing the first of the songs with the other two
    // queued behind it; its window, or empty.
    std::string Start(e2e::Jukebox& jukebox, bool withSongs = false) {
        jukebox.Preset("SongPath", folder);
        jukebox.Preset("Volume", "-1250");
        jukebox.Preset("Quaverly Xpos", "100");
        jukebox.Preset("Quaverly Ypos", "50");
        std::vector<std::string> args;
        if (withSongs)
            for (const char* name : kSongs) args.push_back(songs.File(name));
        if (!jukebox.Start(args))
            return {};
        return jukebox.WaitForWindow(withSongs ? "^Quaverly! - a\\.wav$" : "^Quaverly! \\(idle\\)$")
            .value_or("");
    }

    // Enters "deep" and shows its second page, turns the time display to
    // elapsed time, turns the knob two notches down and drags the window by
    // its face. Returns where the window then stands.
    QPoint ChangeEverything(e2e::XSession& x, e2e::Jukebox& jukebox, const std::string& win) {
        jukebox.Click(win, e2e::kCardX + e2e::kCardW / 2, e2e::kCardY + e2e::kCardH / 2);
        jukebox.Click(win, kPageRightX, kPageRightY);
        jukebox.Click(win, kTimeBoxX, kTimeBoxY);
        const QRect start = jukebox.WindowGeometry(win);
        x.Run("xdotool mousemove " + std::to_string(start.x() + kKnobX) + " " +
              std::to_string(start.y() + kKnobY) + " sleep 0.05 click 5 click 5");
        const std::string pause =
            " sleep " + std::to_string(static_cast<double>(e2e::Scaled(100ms).count()) / 1000.0) +
            " ";
        const int sx = start.x() + 226, sy = start.y() + 100;  // the record changer: face
        x.Run("xdotool mousemove " + std::to_string(sx) + " " + std::to_string(sy) + pause +
              "mousedown 1" + pause + "mousemove " + std::to_string(sx + 20) + " " +
              std::to_string(sy + 10) + pause + "mousemove " + std::to_string(sx + 80) + " " +
              std::to_string(sy + 60) + pause + pause + "mouseup 1");
        EXPECT_TRUE(testsupport::WaitFor(
            [&] { return jukebox.WindowGeometry(win).topLeft() != start.topLeft(); }, 5s));
        const QPoint place = SettledPlace(jukebox, win);
        // The last input has been handled once the page it redraws is up;
        // the signal must not overtake what a person has done.
        std::this_thread::sleep_for(e2e::Scaled(300ms));
        return place;
    }

    // Where the window stands once the window manager has done with it.
    static QPoint SettledPlace(const e2e::Jukebox& jukebox, const std::string& win) {
        QPoint place = jukebox.WindowGeometry(win).topLeft();
        testsupport::WaitFor(
            [&] {
                const QPoint now = jukebox.WindowGeometry(win).topLeft();
                const bool settled = now == place;
                place = now;
                return settled;
            },
            1s);
        return place;
    }

    void ExpectEverythingSaved(const e2e::Jukebox& jukebox, QPoint place) {
        EXPECT_EQ(jukebox.Setting("SongPath"), folder + "deep\\");
        EXPECT_EQ(jukebox.Registry(e2e::FolderMemoryKey(folder + "deep\\"), "Offset"), "10");
        EXPECT_EQ(jukebox.Setting("ElapsedState"), "true");
        // (341 - 320) * 2500 / 70 - 2500
        EXPECT_EQ(jukebox.Setting("Volume"), "-0001750");
        EXPECT_EQ(jukebox.Setting("Quaverly Xpos"), std::to_string(place.x()));
        EXPECT_EQ(jukebox.Setting("Quaverly Ypos"), std::to_string(place.y()));
        EXPECT_NE(place, QPoint(100, 50));
        // The queue: a.wav playing, b.wav and c.wav behind it.
        const std::string queue =
            testsupport::ReadFile(jukebox.ConfigHome() + "/Orvane/Quaverly!/queue");
        const std::string songsFolder = e2e::ProgramFolder(songs.Path());
        EXPECT_EQ(queue.rfind("Quaverly! queue 1\ncursor 1\nleft 3\n", 0), 0u) << queue;
        EXPECT_NE(queue.find("\ncurrent " + songsFolder + "a.wav\n"), std::string::npos) << queue;
        EXPECT_NE(queue.find("\nsong " + songsFolder + "a.wav\nsong " + songsFolder +
                             "b.wav\nsong " + songsFolder + "c.wav\nend\n"),
                  std::string::npos)
            << queue;
    }

    static constexpr const char* kSongs[] = {"a.wav", "b.wav", "c.wav"};
    testsupport::TempDir music;
    testsupport::TempDir songs;
    std::string folder;
};

TEST_F(SessionEndE2e, EachSignalSavesAsTheCloseCommandDoes) {
    e2e::XSession x;
    ASSERT_TRUE(x.Ok());
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(number));
        e2e::Jukebox jukebox(x);
        const std::string win = Start(jukebox, true);
        ASSERT_FALSE(win.empty());
        const QPoint place = ChangeEverything(x, jukebox, win);
        ASSERT_EQ(kill(jukebox.Pid(), number), 0);
        ASSERT_TRUE(jukebox.WaitForExit(30s)) << "still running";
        EXPECT_EQ(jukebox.ExitCode(), 0);
        ExpectEverythingSaved(jukebox, place);
    }
}

// Without its X server the program can no longer ask where its window is,
// nor do anything with it: it saves what it last knew and ends with 0.
TEST_F(SessionEndE2e, TheXServerGoingSavesTooAndEndsWithStatusZero) {
    e2e::XSession x;
    ASSERT_TRUE(x.Ok());
    e2e::Jukebox jukebox(x);
    const std::string win = Start(jukebox, true);
    ASSERT_FALSE(win.empty());
    const QPoint place = ChangeEverything(x, jukebox, win);
    x.EndServer();
    ASSERT_TRUE(jukebox.WaitForExit(30s)) << "still running";
    EXPECT_EQ(jukebox.ExitCode(), 0);
    ExpectEverythingSaved(jukebox, place);
    EXPECT_NE(jukebox.Stderr().find("the display has gone"), std::string::npos) << jukebox.Stderr();
}

// The MiniBar dragged somewhere else is where it comes back after the X
// server went while it was shown.
TEST_F(SessionEndE2e, TheXServerGoingWhileTheMiniBarShowsSavesItsPlace) {
    e2e::XSession x;
    ASSERT_TRUE(x.Ok());
    e2e::Jukebox jukebox(x);
    jukebox.Preset("Minibar Xpos", "300");
    jukebox.Preset("Minibar Ypos", "600");
    const std::string win = Start(jukebox);
    ASSERT_FALSE(win.empty());
    ASSERT_TRUE(jukebox.PickContextMenuItem(win, 226, 150, 4));  // "MiniBar"
    const auto bar = jukebox.WaitForWindow("^Quaverly!$");
    ASSERT_TRUE(bar);
    const QPoint start = SettledPlace(jukebox, *bar);
    ASSERT_EQ(start, QPoint(300, 600));
    // Dragged by its counter, which is no button.
    const std::string pause =
        " sleep " + std::to_string(static_cast<double>(e2e::Scaled(100ms).count()) / 1000.0) + " ";
    const int sx = start.x() + 20, sy = start.y() + 15;
    x.Run("xdotool mousemove " + std::to_string(sx) + " " + std::to_string(sy) + pause +
          "mousedown 1" + pause + "mousemove " + std::to_string(sx + 20) + " " +
          std::to_string(sy - 10) + pause + "mousemove " + std::to_string(sx + 150) + " " +
          std::to_string(sy - 200) + pause + pause + "mouseup 1");
    ASSERT_TRUE(
        testsupport::WaitFor([&] { return jukebox.WindowGeometry(*bar).topLeft() != start; }, 5s));
    const QPoint place = SettledPlace(jukebox, *bar);
    std::this_thread::sleep_for(e2e::Scaled(300ms));
    x.EndServer();
    ASSERT_TRUE(jukebox.WaitForExit(30s)) << "still running";
    EXPECT_EQ(jukebox.ExitCode(), 0);
    EXPECT_EQ(jukebox.Setting("Minibar Xpos"), std::to_string(place.x()));
    EXPECT_EQ(jukebox.Setting("Minibar Ypos"), std::to_string(place.y()));
    EXPECT_EQ(jukebox.Setting("Quaverly Xpos"), "100");
}

// A menu or a dialog open over the jukebox does not hold the program: each
// is closed as by Cancel, and the jukebox ends with its whole shutdown. The
// MiniBar ends as its close button ends it, saving its own place too.
TEST_F(SessionEndE2e, ASignalEndsTheProgramOverAnOpenMenuDialogOrMiniBar) {
    e2e::XSession x;
    ASSERT_TRUE(x.Ok());
    enum class Over { Menu, Dialog, MiniBar };
    for (const Over over : {Over::Menu, Over::Dialog, Over::MiniBar}) {
        SCOPED_TRACE(over == Over::Menu     ? "the context menu"
                     : over == Over::Dialog ? "the Options dialog"
                                            : "the MiniBar");
        e2e::Jukebox jukebox(x);
        const std::string win = Start(jukebox);
        ASSERT_FALSE(win.empty());
        jukebox.Click(win, kTimeBoxX, kTimeBoxY);
        const int before = x.VisibleWindowCount();
        QPoint barPlace;
        switch (over) {
            case Over::Menu:
                jukebox.Click(win, 226, 150, 3);
                ASSERT_TRUE(
                    testsupport::WaitFor([&] { return x.VisibleWindowCount() > before; }, 5s));
                break;
            case Over::Dialog:
                ASSERT_TRUE(jukebox.PickContextMenuItem(win, 226, 150, 2));  // "Options"
                ASSERT_TRUE(jukebox.WaitForWindow("^Options$"));
                break;
            case Over::MiniBar: {
                ASSERT_TRUE(jukebox.PickContextMenuItem(win, 226, 150, 4));  // "MiniBar"
                const auto bar = jukebox.WaitForWindow("^Quaverly!$");
                ASSERT_TRUE(bar);
                barPlace = SettledPlace(jukebox, *bar);
                break;
            }
        }
        ASSERT_EQ(kill(jukebox.Pid(), SIGTERM), 0);
        ASSERT_TRUE(jukebox.WaitForExit(30s)) << "still running";
        EXPECT_EQ(jukebox.ExitCode(), 0);
        EXPECT_EQ(jukebox.Setting("ElapsedState"), "true");
        EXPECT_EQ(jukebox.Setting("SongPath"), folder);
        // Read with its default (30000) as it opened, its place at the end.
        if (over == Over::MiniBar) {
            EXPECT_EQ(jukebox.Setting("Minibar Xpos"), std::to_string(barPlace.x()));
            EXPECT_EQ(jukebox.Setting("Minibar Ypos"), std::to_string(barPlace.y()));
        }
    }
}

// Before the jukebox opens, the start-up stops where it stands: the
// notification question is left unanswered, to be asked again.
TEST_F(SessionEndE2e, ASignalDuringTheStartUpQuestionEndsWithoutAnAnswer) {
    e2e::XSession x;
    ASSERT_TRUE(x.Ok());
    e2e::Jukebox jukebox(x);
    jukebox.Preset("Inform", "0");
    ASSERT_TRUE(jukebox.Start());
    ASSERT_TRUE(jukebox.WaitForWindow("^Quaverly!$"));
    ASSERT_EQ(kill(jukebox.Pid(), SIGTERM), 0);
    ASSERT_TRUE(jukebox.WaitForExit(30s)) << "still running";
    EXPECT_EQ(jukebox.ExitCode(), 0);
    EXPECT_EQ(jukebox.Setting("Inform"), "0");
    // The jukebox never opened.
    EXPECT_EQ(jukebox.Setting("SongPath"), std::nullopt);
}

}  // namespace

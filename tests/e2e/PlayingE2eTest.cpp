// The jukebox used end to end under Xvfb with a silent audio sink: a folder
// of short songs, cards clicked through the pointer, songs following each
// other, the letter jump, and the folder's page remembered at exit.
#include <gtest/gtest.h>

#include <cstdio>

#include "e2e/E2eHarness.h"
#include "platform/DriveMap.h"
#include "support/SoundFiles.h"

using namespace std::chrono_literals;

namespace {

class PlayingE2e : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.Ok());
        const std::string d = music.Path();
        ASSERT_TRUE(
            testsupport::MakeTone(d + "/a.wav", {.seconds = 1.2, .hz = 440, .rate = 22050}));
        ASSERT_TRUE(testsupport::MakeTone(d + "/b.au", {.seconds = 1.2, .hz = 550, .rate = 22050}));
        ASSERT_EQ(testsupport::Run("gst-launch-1.0 -q audiotestsrc num-buffers=50 ! audioconvert ! "
                                   "lamemp3enc ! filesink location='" +
                                   d + "/c.mp3'"),
                  0);
        for (int i = 1; i <= 20; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "/m%02d", i);
            testsupport::MakeDirs(d + name);
        }
        folder = e2e::ProgramFolder(d);
        jukebox.Preset("SongPath", folder);
        ASSERT_TRUE(jukebox.Start());
        auto w = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
        ASSERT_TRUE(w);
        win = *w;
    }

    bool WaitForTitle(const std::string& title, std::chrono::milliseconds timeout = 15s) {
        return testsupport::WaitFor([&] { return jukebox.WindowName(win) == title; }, timeout);
    }
    // The middle of card k of the built-in grid (cards run column by column).
    void ClickCard(int k) {
        int col = k / 5, row = k % 5;
        jukebox.Click(win, e2e::kCardX + col * e2e::kPitchX + e2e::kCardW / 2,
                      e2e::kCardY + row * e2e::kPitchY + e2e::kCardH / 2);
    }

    e2e::XSession x;
    e2e::Jukebox jukebox{x};
    testsupport::TempDir music;
    std::string folder;
    std::string win;
};

TEST_F(PlayingE2e, SongsClickedOnTheCardsPlayOneAfterAnotherThenTheJukeboxIsIdle) {
    ClickCard(0);
    ASSERT_TRUE(WaitForTitle("Quaverly! - a.wav")) << jukebox.WindowName(win);
    // While a song plays, further cards are queued behind it.
    ClickCard(1);
    ClickCard(2);
    EXPECT_TRUE(WaitForTitle("Quaverly! - b.au")) << jukebox.WindowName(win);
    EXPECT_TRUE(WaitForTitle("Quaverly! - c.mp3")) << jukebox.WindowName(win);
    EXPECT_TRUE(WaitForTitle("Quaverly! (idle)")) << jukebox.WindowName(win);
    jukebox.Key(win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
    EXPECT_EQ(jukebox.Setting("SongPath"), folder);
}

TEST_F(PlayingE2e, ALetterKeyJumpsAndThePageIsRememberedAtExit) {
    // a.wav, b.au, c.mp3, then m01 .. m20: "m" jumps to entry 3.
    // The offset shows only in the picture and, at exit, in the folder memory;
    // the keys reach the program in order, so Escape comes after the jump.
    jukebox.Key(win, "m");
    jukebox.Key(win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
    const std::string key = e2e::FolderMemoryKey(folder);
    EXPECT_EQ(jukebox.Registry(key, "Offset"), "3");
    EXPECT_EQ(jukebox.Registry(key, "Fixed"), "TRUE");
}

TEST_F(PlayingE2e, FolderCardsAreEnteredAndTheUpButtonGoesBack) {
    ClickCard(3);                  // into m01
    jukebox.Click(win, 112, 225);  // the up button: back to the folder
    ClickCard(4);                  // into m02
    jukebox.Key(win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
    EXPECT_EQ(jukebox.Setting("SongPath"), folder + "m02\\");
}

}  // namespace

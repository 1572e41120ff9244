// The sequencing with the real GStreamer player: songs that cannot be played,
// or that never finish loading, are passed over and the jukebox goes on;
// the length of a song follows the hand-over when it is known; and what
// sounds next is what the play list and the switches say at the moment the
// song before ends, however late they changed.

#include "MediaPlayer2Files.h"
#include "PlaybackFixture.h"
#include "platform/DriveMap.h"
#include "player/GstPlayer.h"
#include "player/Playback.h"
#include "playlist/PlayList.h"
#include "settings/OptionFlags.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using testsupport::WaitFor;

namespace {

class PlaybackWithPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        QObject::connect(&player_, &player::GstPlayer::EndOfStream,
                         [this](player::EndReason reason) { playback_.SongEnded(reason); });
        QObject::connect(&player_, &player::GstPlayer::DurationChanged,
                         [this] { playback_.DurationChanged(); });
        QObject::connect(&player_, &player::GstPlayer::NextSongStarted,
                         [this] { playback_.NextSongStarted(); });
        tap_.Attach(player_.Pipeline());
    }
    std::string Tone(const std::string& name, double seconds) {
        EXPECT_TRUE(playertest::MakeTone(drive_.File(name), seconds)) << name;
        return "C:\\" + name;
    }

    // A tone of its own pitch for each song, to tell by ear what played.
    std::string Pitch(const std::string& name, double seconds, int hz) {
        EXPECT_TRUE(playertest::MakeToneAt(drive_.File(name), seconds, hz)) << name;
        return "C:\\" + name;
    }
    // Waits until the current song is in its last moments, after playbin's
    // about-to-finish (about 1.7 s before its end) took up the next one.
    bool WaitForLastMoments(double before) {
        return WaitFor([&] {
            return player_.IsDurationValid() &&
                   player_.CurrentPosition() >= player_.Duration() - before;
        });
    }

    testsupport::SongDrive drive_;
    testsupport::Switches switches_{false, true};
    playertest::ToneTap tap_;  // outlives the player, whose sink calls it
    player::GstPlayer player_{playertest::ToneTap::Sink()};
    playbacktest::RecordingDisplay display_;
    CPlayList list_;
    player::CPlayback playback_{player_, list_, display_};
};

TEST_F(PlaybackWithPlayer, ASongThatNeverLoadsIsPassedOver) {
    Tone("first.wav", 0.3);
    Tone("last.wav", 0.3);
    // The header of a WAV file with an empty data chunk.
    testsupport::WriteFile(drive_.File("header.wav"),
                           std::string("RIFF\x24\x00\x00\x00WAVEfmt \x10\x00\x00\x00"
                                       "\x01\x00\x01\x00\x22\x56\x00\x00\x44\xac\x00\x00"
                                       "\x02\x00\x10\x00"
                                       "data"
                                       "\x00\x00\x00\x00",
                                       44));
    for (const char* name : {"first.wav", "header.wav", "last.wav"})
        playback_.OpenEntry(name, "C:\\");
    ASSERT_TRUE(WaitFor([&] { return !playback_.SongActive(); }, 30s));
    EXPECT_EQ(display_.titles,
              (std::vector<std::string>{"Quaverly! - first.wav", "Quaverly! - header.wav",
                                        "Quaverly! - last.wav", "Quaverly! (idle)"}));
    EXPECT_EQ(display_.trackNumbers, (std::vector<int>{1, 2, 3, 2, 1, 3}));
}

TEST_F(PlaybackWithPlayer, TheLengthFollowsTheHandOver) {
    Tone("slow.mp3", 2.0);
    // The file system keeps the song back until the test lets it go.
    std::mutex mutex;
    std::condition_variable released;
    bool free = false;
    player_.SetOpenHook([&](const std::string&) {
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return free; });
    });
    playback_.OpenEntry("slow.mp3", "C:\\");
    EXPECT_TRUE(playback_.SongActive());
    EXPECT_EQ(display_.titles.back(), "Quaverly! - slow.mp3");
    EXPECT_EQ(playback_.SongSeconds(), 0);
    playback_.OnTimer();
    EXPECT_EQ(playback_.RemainingText(), "00:00");
    {
        std::lock_guard lock(mutex);
        free = true;
    }
    released.notify_all();
    ASSERT_TRUE(WaitFor([&] { return playback_.SongSeconds() == 2; }));
    playback_.OnTimer();
    EXPECT_EQ(playback_.RemainingText().substr(0, 4), "00:0");
    EXPECT_NE(playback_.RemainingText(), "00:00");
    playback_.StopAction();
}

const std::vector<int> kSongTones = {440, 880, 1320};

TEST_F(PlaybackWithPlayer, AnEditInTheLastMomentsIsFollowed) {
    // A, B and C queued; the editor's OK in A's last moments, after the
    // player has taken up B to follow without a gap.
    struct Case {
        const char* edit;
        std::vector<std::string> list;
        std::vector<std::string> titles;
        std::vector<std::string> heard;
    };
    const std::vector<Case> cases = {
        {"B deleted",
         {"C:\\a.wav", "C:\\c.wav"},
         {"Quaverly! - a.wav", "Quaverly! - c.wav", "Quaverly! (idle)"},
         {"440:3.0", "1320:1.0"}},
        {"B moved after C",
         {"C:\\a.wav", "C:\\c.wav", "C:\\b.wav"},
         {"Quaverly! - a.wav", "Quaverly! - c.wav", "Quaverly! - b.wav", "Quaverly! (idle)"},
         {"440:3.0", "1320:1.0", "880:1.0"}},
    };
    Pitch("a.wav", 3.0, 440);
    Pitch("b.wav", 1.0, 880);
    Pitch("c.wav", 1.0, 1320);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        tap_.Clear();
        display_.titles.clear();
        for (const char* name : {"a.wav", "b.wav", "c.wav"}) playback_.OpenEntry(name, "C:\\");
        ASSERT_TRUE(WaitForLastMoments(0.6));
        playback_.ReplaceQueue(c.list);
        ASSERT_TRUE(WaitFor([&] { return !playback_.SongActive(); }, 30s));
        EXPECT_EQ(display_.titles, c.titles);
        EXPECT_EQ(tap_.Heard(kSongTones), c.heard);
    }
}

TEST_F(PlaybackWithPlayer, TheAutoplaySwitchHoldsForTheNextSong) {
    Pitch("a.wav", 2.0, 440);
    Pitch("b.wav", 1.0, 880);
    for (bool autoplay : {false, true}) {
        SCOPED_TRACE(autoplay ? "switched on" : "switched off");
        tap_.Clear();
        settings::options::SetAutoplay(!autoplay);
        player_.SetAutoStart(!autoplay);
        playback_.OpenEntry("a.wav", "C:\\");
        playback_.OpenEntry("b.wav", "C:\\");
        playback_.PlayAction();
        ASSERT_TRUE(WaitFor([&] { return player_.CurrentPosition() >= 0.3; }));
        // What the Options' OK does.
        settings::options::SetAutoplay(autoplay);
        player_.SetAutoStart(autoplay);
        playback_.PrepareNext();
        ASSERT_TRUE(WaitFor([&] { return display_.titles.back() == "Quaverly! - b.wav"; }));
        if (autoplay) {
            ASSERT_TRUE(WaitFor([&] { return !playback_.SongActive(); }));
            EXPECT_EQ(tap_.Heard(kSongTones), (std::vector<std::string>{"440:2.0", "880:1.0"}));
        } else {
            // The next song is loaded and waits for the play button.
            EXPECT_FALSE(WaitFor([&] { return tap_.SecondsOf(880, kSongTones) > 0; }, 1500ms));
            EXPECT_EQ(player_.PlayState(), player::PlayState::Stopped);
            EXPECT_TRUE(playback_.SongActive());
            EXPECT_EQ(tap_.Heard(kSongTones), std::vector<std::string>{"440:2.0"});
            playback_.StopAction();
        }
    }
}

TEST_F(PlaybackWithPlayer, ABrokenLastSongNeverCutsTheOneBefore) {
    Pitch("a.wav", 4.0, 440);
    testsupport::WriteFile(drive_.File("codec.wav"), playertest::UnknownCodecWav());
    playback_.OpenEntry("a.wav", "C:\\");
    playback_.OpenEntry("codec.wav", "C:\\");
    ASSERT_TRUE(WaitFor([&] { return !playback_.SongActive(); }, 30s));
    EXPECT_EQ(display_.titles,
              (std::vector<std::string>{"Quaverly! - a.wav", "Quaverly! - codec.wav",
                                        "Quaverly! (idle)"}));
    EXPECT_GE(tap_.SecondsOf(440, kSongTones), 3.95);
    EXPECT_EQ(tap_.Heard(kSongTones).size(), 1u);
}

// Five songs of one length queued, each of its own pitch: every song is
// heard whole, one straight after the other, however short it is.
TEST_F(PlaybackWithPlayer, SongsOfEveryLengthFollowWithoutAGap) {
    const std::vector<int> tones = {440, 660, 990, 1485, 2227};
    for (double seconds : {0.05, 0.3, 1.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "songs of " << seconds << " s");
        tap_.Clear();
        display_.titles.clear();
        std::vector<std::string> titles;
        for (size_t i = 0; i < tones.size(); ++i) {
            const std::string name = std::to_string(i) + ".wav";
            Pitch(name, seconds, tones[i]);
            titles.push_back("Quaverly! - " + name);
        }
        titles.push_back("Quaverly! (idle)");
        for (size_t i = 0; i < tones.size(); ++i)
            playback_.OpenEntry(std::to_string(i) + ".wav", "C:\\");
        ASSERT_TRUE(WaitFor([&] { return !playback_.SongActive(); }, 30s));
        EXPECT_EQ(display_.titles, titles);
        const std::vector<playertest::ToneTap::Sounded> heard = tap_.Timeline(tones);
        ASSERT_EQ(heard.size(), tones.size());
        for (size_t i = 0; i < heard.size(); ++i) {
            EXPECT_EQ(heard[i].hz, tones[i]);
            EXPECT_NEAR(heard[i].seconds, seconds, 0.001) << "song " << i;
            if (i > 0) {
                EXPECT_LT(heard[i].from - heard[i - 1].to, 0.005)
                    << "silence before song " << i << ": "
                    << 1000 * (heard[i].from - heard[i - 1].to) << " ms";
            }
        }
    }
}

// Short songs are taken up several ahead of what is heard; one of them
// deleted from the list meanwhile is never heard, and the song the list
// then names plays in its place.
TEST_F(PlaybackWithPlayer, AShortSongDeletedAfterItWasTakenUpIsNeverHeard) {
    const std::vector<int> tones = {440, 880, 1320, 1760};
    Pitch("a.wav", 0.5, 440);
    Pitch("b.wav", 0.5, 880);
    Pitch("c.wav", 0.5, 1320);
    Pitch("d.wav", 0.5, 1760);
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav"}) playback_.OpenEntry(name, "C:\\");
    // By the time a.wav sounds, playbin has read it and the next ones.
    ASSERT_TRUE(WaitFor([&] { return tap_.SecondsOf(440, tones) >= 0.1; }));
    playback_.ReplaceQueue({"C:\\a.wav", "C:\\b.wav", "C:\\d.wav"});
    ASSERT_TRUE(WaitFor([&] { return !playback_.SongActive(); }, 30s));
    EXPECT_EQ(display_.titles, (std::vector<std::string>{"Quaverly! - a.wav", "Quaverly! - b.wav",
                                                         "Quaverly! - d.wav", "Quaverly! (idle)"}));
    EXPECT_EQ(tap_.Heard(tones), (std::vector<std::string>{"440:0.5", "880:0.5", "1760:0.5"}));
    EXPECT_EQ(tap_.SecondsOf(1320, tones), 0.0);
}

}  // namespace

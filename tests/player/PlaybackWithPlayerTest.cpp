// The sequencing with the real GStreamer player: songs that cannot be played,
// or that never finish loading, are passed over and the jukebox goes on;
// the length of a song follows the hand-over when it is known.

#include "MediaPlayer2Files.h"
#include "platform/DriveMap.h"
#include "player/MediaPlayer2.h"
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

// Keeps the window titles in the order they were shown.
class TitleLog : public player::PlaybackDisplay {
public:
    void ShowTrackNumber(int n) override { trackNumbers.push_back(n); }
    void ShowLampAndStaticTitle(int, const std::string&) override {}
    void SetWindowTitle(const std::string& t) override { titles.push_back(t); }
    void HandTitleToScroller(const std::string&) override {}
    void StartRecordChanger() override {}
    void ShowTime() override {}
    void ShowWarning(const std::string&) override {}

    std::vector<std::string> titles;
    std::vector<int> trackNumbers;
};

class PlaybackWithPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        config_.WriteDriveMap("C: fixed 1a2b3c4d " + root_.Path() + "\n");
        drives::ReloadDriveMap();
        repeat_ = options::RepeatPlay();
        autoplay_ = options::Autoplay();
        options::SetRepeatPlay(false);
        options::SetAutoplay(true);
        QObject::connect(&player_, &CMediaPlayer2::EndOfStream,
                         [this](player::EndReason reason) { playback_.SongEnded(reason); });
        QObject::connect(&player_, &CMediaPlayer2::DurationChanged,
                         [this] { playback_.DurationChanged(); });
    }
    void TearDown() override {
        options::SetRepeatPlay(repeat_);
        options::SetAutoplay(autoplay_);
        drives::ReloadDriveMap();
    }
    std::string Tone(const std::string& name, double seconds) {
        EXPECT_TRUE(playertest::MakeTone(root_.File(name), seconds)) << name;
        return "C:\\" + name;
    }

    testsupport::ScopedConfigHome config_;
    testsupport::TempDir root_;
    bool repeat_ = false, autoplay_ = true;
    CMediaPlayer2 player_;
    TitleLog display_;
    CPlayList list_;
    player::CPlayback playback_{player_, list_, display_};
};

TEST_F(PlaybackWithPlayer, ASongThatNeverLoadsIsPassedOver) {
    Tone("first.wav", 0.3);
    Tone("last.wav", 0.3);
    // The header of a WAV file with an empty data chunk.
    testsupport::WriteFile(root_.File("header.wav"),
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

}  // namespace

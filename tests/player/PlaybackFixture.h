#pragma once
// The sequencing on its own: CPlayback over the fake player, a display that
// records what it is asked to show, and a play list, with drive C: in a
// temporary folder. The player's news reaches the sequencing as the real
// player's signals do; Finish() and FinishWithoutAGap() on player_ end the
// current song.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/Playback.h"
#include "playlist/PlayList.h"
#include "support/FakePlayer.h"

namespace playbacktest {

// Records what the sequencing asks the window to show.
class RecordingDisplay : public player::PlaybackDisplay {
public:
    void ShowTrackNumber(int n) override { trackNumbers.push_back(n); }
    void ShowLampAndStaticTitle(int code, const std::string& text) override {
        lamps.push_back(code);
        staticTitle = text;
    }
    void SetWindowTitle(const std::string& t) override {
        windowTitle = t;
        titles.push_back(t);
    }
    void HandTitleToScroller(const std::string& t) override { scrollerTitle = t; }
    void StartRecordChanger() override { ++recordChangers; }
    void ShowTime() override { ++timeShown; }
    void ShowWarning(const std::string& text) override { warnings.push_back(text); }

    std::vector<int> trackNumbers, lamps;
    std::string staticTitle, windowTitle, scrollerTitle;
    std::vector<std::string> titles;  // every window title, in order
    int recordChangers = 0, timeShown = 0;
    std::vector<std::string> warnings;
};

class PlaybackFixture : public ::testing::Test {
protected:
    PlaybackFixture() {
        player_.onEndOfStream = [this](player::EndReason reason) { playback_.SongEnded(reason); };
        player_.onNextSongStarted = [this] { playback_.NextSongStarted(); };
        player_.onDurationChanged = [this] { playback_.DurationChanged(); };
    }

    testsupport::SongDrive drive_;
    testsupport::FakePlayer player_;
    RecordingDisplay display_;
    CPlayList list_;
    player::CPlayback playback_{player_, list_, display_};
};

}  // namespace playbacktest

#pragma once
// Stand-ins for the sequencing's tests: a player that plays the program
// paths of the drive map as the real one reports them, a display that
// records what it is asked to show, and the two switches set for a test.

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/DriveMap.h"
#include "player/Playback.h"
#include "settings/OptionFlags.h"
#include "support/TestSupport.h"

namespace playbacktest {

using enum player::PlayState;

// Plays program paths of the drive map. A song is playable when its file
// starts with "SONG"; anything else (missing, empty, other content) fails
// the way the real player reports it: a queued end of stream as CannotPlay.
class FakePlayer : public player::MediaPlayerApi {
public:
    void SetFileName(const std::string& p) override {
        handedOver.push_back(p);
        file = p;
        next.clear();  // as the real player forgets it
        position = 0;
        durationValid = durations.count(p) > 0;
        duration = durationValid ? durations[p] : 0;
        if (!Playable(p)) {
            state = Stopped;
            pendingEnds.push_back(player::EndReason::CannotPlay);
        } else {
            state = autoStart ? Playing : Stopped;
        }
    }
    void SetAutoStart(bool on) override { autoStart = on; }
    bool AutoStart() const override { return autoStart; }
    void Play() override {
        ++plays;
        if (!file.empty() && Playable(file))
            state = Playing;
    }
    void Pause() override {
        if (state == Playing)
            state = Paused;
    }
    void Stop() override {
        ++stops;
        state = Stopped;
        next.clear();
    }
    player::PlayState PlayState() const override { return state; }
    double CurrentPosition() const override { return position; }
    bool IsDurationValid() const override { return durationValid; }
    double Duration() const override { return duration; }
    void SetVolume(long) override {}
    void SetNextFileName(const std::string& p) override {
        next = p;
        nextSettings.push_back(p);
    }

    static bool Playable(const std::string& programPath) {
        const auto host = drives::ToHostPath(programPath);
        return host && testsupport::ReadFile(*host).rfind("SONG", 0) == 0;
    }

    std::vector<std::string> handedOver;
    std::string file;
    std::string next;  // what the player would take up without a gap
    std::vector<std::string> nextSettings;
    bool autoStart = true;
    player::PlayState state = Stopped;
    double position = 0;
    bool durationValid = false;
    double duration = 0;
    int plays = 0, stops = 0;
    std::map<std::string, double> durations;
    std::deque<player::EndReason> pendingEnds;
};

class FakeDisplay : public player::PlaybackDisplay {
public:
    void ShowTrackNumber(int n) override { trackNumbers.push_back(n); }
    void ShowLampAndStaticTitle(int code, const std::string& text) override {
        lamps.push_back(code);
        staticTitle = text;
    }
    void SetWindowTitle(const std::string& t) override { windowTitle = t; }
    void HandTitleToScroller(const std::string& t) override { scrollerTitle = t; }
    void StartRecordChanger() override { ++recordChangers; }
    void ShowTime() override { ++timeShown; }
    void ShowWarning(const std::string& text) override { warnings.push_back(text); }

    std::vector<int> trackNumbers, lamps;
    std::string staticTitle, windowTitle, scrollerTitle;
    int recordChangers = 0, timeShown = 0;
    std::vector<std::string> warnings;
};

class Switches {
public:
    Switches(bool repeat, bool autoplay)
        : repeat_(options::RepeatPlay()), autoplay_(options::Autoplay()) {
        options::SetRepeatPlay(repeat);
        options::SetAutoplay(autoplay);
    }
    ~Switches() {
        options::SetRepeatPlay(repeat_);
        options::SetAutoplay(autoplay_);
    }

private:
    bool repeat_, autoplay_;
};

}  // namespace playbacktest

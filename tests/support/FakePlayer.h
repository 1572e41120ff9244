#pragma once
// What a test of the jukebox's rules needs in place of the sound and the
// disk: a player that plays nothing but says what it was asked, a drive C:
// in a temporary folder holding the songs, and the two switches set for
// the test. None of it needs a window, so the sequencing or whatever
// object runs the jukebox can be tested alone:
//
//     testsupport::SongDrive drive;            // C:\ is a temporary folder
//     drive.AddSong("Music/a.mp3");            // C:\Music\a.mp3 plays
//     testsupport::Switches switches(false, true);  // no repeat, autoplay
//     testsupport::FakePlayer player;
//     <object under test> jukebox(player, ...);
//     player.onEndOfStream = [&](player::EndReason r) { jukebox.SongEnded(r); };
//     player.onNextSongStarted = [&] { jukebox.NextSongStarted(); };
//     player.onDurationChanged = [&] { jukebox.DurationChanged(); };
//     ... jukebox.OpenEntry("C:\\Music\\a.mp3", "");
//     player.Finish();                          // a.mp3 played to its end
//     EXPECT_EQ(player.handedOver, ...);
//
// The news the real player sends through its signals comes through the
// three hooks; ends wait in pendingEnds until Pump() delivers them, as the
// event loop delivers the real player's.

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/DriveMap.h"
#include "player/MediaPlayerApi.h"
#include "settings/OptionFlags.h"
#include "support/TestSupport.h"

namespace testsupport {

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
            state = player::PlayState::Stopped;
            pendingEnds.push_back(player::EndReason::CannotPlay);
        } else {
            state = autoStart ? player::PlayState::Playing : player::PlayState::Stopped;
        }
    }
    void LoadPausedAt(const std::string& p, double seconds) override {
        const bool autoStartWas = autoStart;
        autoStart = false;
        SetFileName(p);
        autoStart = autoStartWas;
        heldAt.push_back(seconds);
        if (Playable(p)) {
            state = player::PlayState::Paused;
            position = seconds;
        }
    }
    void SetAutoStart(bool on) override { autoStart = on; }
    bool AutoStart() const override { return autoStart; }
    void Play() override {
        ++plays;
        if (!file.empty() && Playable(file))
            state = player::PlayState::Playing;
    }
    void Pause() override {
        if (state == player::PlayState::Playing)
            state = player::PlayState::Paused;
    }
    void Stop() override {
        ++stops;
        state = player::PlayState::Stopped;
        next.clear();
    }
    player::PlayState PlayState() const override { return state; }
    double CurrentPosition() const override { return position; }
    // As the real player: a song that plays or is paused goes to the place
    // (held within its length), and the next song may be forgotten.
    void SetCurrentPosition(double seconds) override {
        seeks.push_back(seconds);
        if (state == player::PlayState::Stopped)
            return;
        position = std::clamp(seconds, 0.0, durationValid ? duration : seconds);
        next.clear();
    }
    bool IsDurationValid() const override { return durationValid; }
    double Duration() const override { return duration; }
    void SetVolume(long hundredthsOfDb) override { volumes.push_back(hundredthsOfDb); }
    void SetNextFileName(const std::string& p) override {
        next = p;
        nextSettings.push_back(p);
    }

    static bool Playable(const std::string& programPath) {
        const auto host = platform::drives::ToHostPath(programPath);
        return host && ReadFile(*host).rfind("SONG", 0) == 0;
    }

    // Delivers the queued ends one at a time to onEndOfStream, as the event
    // loop does (an end may queue another); returns how many there were.
    int Pump() {
        int delivered = 0;
        while (!pendingEnds.empty() && delivered < 1000) {
            const player::EndReason reason = pendingEnds.front();
            pendingEnds.pop_front();
            if (onEndOfStream)
                onEndOfStream(reason);
            ++delivered;
        }
        return delivered;
    }
    // The current song plays to its end, with nothing taken up after it.
    void Finish() {
        pendingEnds.push_back(player::EndReason::ReachedEnd);
        Pump();
    }
    // The current song plays to its end as the real player plays it: the
    // prepared next song starts straight after it, or, when it cannot be
    // played, the current song ends as always.
    void FinishWithoutAGap() {
        const std::string taken = next;
        next.clear();
        if (taken.empty() || !Playable(taken)) {
            Finish();
            return;
        }
        file = taken;
        position = 0;
        if (onNextSongStarted)
            onNextSongStarted();
        Pump();
    }
    // The length of the current song becomes known late, as an mp3's does.
    void LearnDuration(double seconds) {
        durationValid = true;
        duration = seconds;
        if (onDurationChanged)
            onDurationChanged();
    }

    // The real player's signals.
    std::function<void(player::EndReason)> onEndOfStream;
    std::function<void()> onNextSongStarted;
    std::function<void()> onDurationChanged;

    std::vector<std::string> handedOver;  // every SetFileName, in order
    std::vector<double> heldAt;           // the point of every LoadPausedAt, in order
    std::string file;
    std::string next;  // what the player would take up without a gap
    std::vector<std::string> nextSettings;
    std::vector<long> volumes;
    std::vector<double> seeks;  // every SetCurrentPosition, in order
    bool autoStart = true;
    player::PlayState state = player::PlayState::Stopped;
    double position = 0;
    bool durationValid = false;
    double duration = 0;
    int plays = 0, stops = 0;
    std::map<std::string, double> durations;  // known at the hand-over
    std::deque<player::EndReason> pendingEnds;
};

// Drive C: bound to a temporary folder, through drives.conf in a
// configuration home of its own, for the life of the object; the drive map
// is read again at both ends.
class SongDrive {
public:
    SongDrive() {
        config_.WriteDriveMap("C: fixed 1a2b3c4d " + root_.Path() + "\n");
        platform::drives::ReloadDriveMap();
    }
    std::string Path() const { return root_.Path(); }
    std::string File(const std::string& name) const { return root_.File(name); }
    // A file the FakePlayer plays, at a path below C:\ such as "Music/a.mp3".
    void AddSong(const std::string& name) const {
        const std::string path = root_.File(name);
        MakeDirs(path.substr(0, path.rfind('/')));
        WriteFile(path, "SONG");
    }

private:
    // Destroyed last, once the configuration home is the test's again.
    struct ReloadAtEnd {
        ~ReloadAtEnd() { platform::drives::ReloadDriveMap(); }
    } reload_;
    ScopedConfigHome config_;
    TempDir root_;
};

// Repeat Play and Autoplay set for the life of the object, then put back.
class Switches {
public:
    Switches(bool repeat, bool autoplay)
        : repeat_(settings::options::RepeatPlay()), autoplay_(settings::options::Autoplay()) {
        settings::options::SetRepeatPlay(repeat);
        settings::options::SetAutoplay(autoplay);
    }
    ~Switches() {
        settings::options::SetRepeatPlay(repeat_);
        settings::options::SetAutoplay(autoplay_);
    }
    Switches(const Switches&) = delete;
    Switches& operator=(const Switches&) = delete;

private:
    bool repeat_, autoplay_;
};

}  // namespace testsupport

#pragma once
// What the jukebox asks of a media player: one song at a time, by program
// path (C:\Music\a.mp3). player::GstPlayer implements it over GStreamer; the
// sequencing code is written against this interface only.

#include <string>
#include <vector>

namespace player {

// What the player is doing with the current song. The values are the
// numbers the media player control of the original platform reported
// (2 playing, 0 stopped), kept for anyone who logs or compares them.
enum class PlayState { Stopped = 0, Paused = 1, Playing = 2 };

// Why a song ended: it played to its end, or it could not be played at all
// (missing, empty, corrupt, of a kind no decoder takes, never finished
// loading, or stood still while playing).
enum class EndReason { ReachedEnd = 0, CannotPlay = 1 };

class MediaPlayerApi {
public:
    virtual ~MediaPlayerApi() = default;
    // Hands over one song, replacing the previous one. With AutoStart on it
    // starts by itself. When the call returns, IsDurationValid/Duration
    // describe the new song as far as it is known.
    virtual void SetFileName(const std::string& programPath) = 0;
    // Hands over one song held paused at a point, whatever AutoStart says:
    // it loads, goes to positionSeconds and waits there. PlayState is then
    // Paused, and CurrentPosition gives that point until Play goes on from
    // it. A song that cannot be played ends as after SetFileName.
    virtual void LoadPausedAt(const std::string& programPath, double positionSeconds) = 0;
    virtual void SetAutoStart(bool on) = 0;
    virtual bool AutoStart() const = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual player::PlayState PlayState() const = 0;
    virtual double CurrentPosition() const = 0;  // seconds
    // Moves the current song to a place, in seconds from its start: one
    // that plays goes on from there, a paused one stays paused there. From
    // the call on CurrentPosition gives that place. The song prepared to
    // follow without a gap may be forgotten: tell it again afterwards.
    virtual void SetCurrentPosition(double seconds) = 0;
    virtual bool IsDurationValid() const = 0;
    virtual double Duration() const = 0;              // seconds
    virtual void SetVolume(long hundredthsOfDb) = 0;  // -4000 .. 0
    // The song to take up, without a gap, when the current one comes to its
    // end; "" for none, and the current one then ends as always. The player
    // tells of the switch when the next song really starts.
    virtual void SetNextFileName(const std::string& programPath) = 0;
    // The songs to take up one after another, without gaps, from the end
    // of the current one on: the first is the next song, as above, and the
    // others follow it. A player that reads ahead of what is heard (a song
    // shorter than its lead) may take up several before the first has
    // started. Empty for none.
    virtual void SetUpcoming(const std::vector<std::string>& programPaths) {
        SetNextFileName(programPaths.empty() ? std::string() : programPaths.front());
    }
};

}  // namespace player

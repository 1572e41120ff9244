#pragma once
// What the desktop pieces (the command line handed over by a second start,
// the one-running-copy channel and the media-player service on the session
// bus) may ask of the jukebox. The jukebox window implements it; these pieces
// never reach the sequencing or the window directly.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace desktop {

// The song the jukebox is playing (or paused on), as the desktop sees it.
struct NowPlaying {
    bool active = false;  // a song is loaded (playing or paused)
    bool paused = false;
    std::string trackId;      // stable per queued entry, usable in a D-Bus object path
    std::string hostPath;     // absolute host path of the file
    std::string displayName;  // the name as the jukebox shows it
    std::string title;        // from tags; empty when the stream has none
    std::string artist;
    std::string album;
    std::int64_t lengthUs = -1;  // -1 while not known
};

class DesktopHost {
public:
    virtual ~DesktopHost() = default;

    // Queues absolute host paths in the given order as dropped files are
    // queued (songs and playlists); a folder queues its songs in listing
    // order and the jukebox browses to it. Playing starts as for a drop.
    virtual void QueuePaths(const std::vector<std::string>& hostPaths) = 0;
    // Brings the jukebox (or the MiniBar while it is shown) to the front.
    virtual void Raise() = 0;
    // The full shutdown, as the close command.
    virtual void Quit() = 0;

    // The transport, acting exactly as the jukebox's own buttons.
    virtual void Previous() = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void PlayPause() = 0;
    virtual void Stop() = 0;
    virtual void Next() = 0;

    // Volume from 0.0 (the knob's lowest) to 1.0 (its highest); setting it
    // moves the knob and is saved like a knob move.
    virtual double Volume() const = 0;
    virtual void SetVolume(double volume) = 0;
    // Position of the current song in microseconds, 0 when none.
    virtual std::int64_t PositionUs() const = 0;
    virtual NowPlaying Current() const = 0;
    // Called on the user-interface thread whenever the play state, the
    // current song, its metadata or the volume changes.
    virtual void SetChangeListener(std::function<void()> listener) = 0;
};

}  // namespace desktop

#pragma once
// Start-up questions about the sound system, asked of GStreamer.
//
// On this platform there is no installation record of a media player to
// read; a usable player is one where GStreamer starts, can build its playbin
// and can make an audio sink. The program refuses to start without one.

namespace player {

// Initialises GStreamer once for the whole process; every later call gives
// the first call's answer. Safe from any thread.
bool InitGStreamer();

// True when GStreamer initialises, the playbin3 factory (the player's
// pipeline) exists and an audio sink can be made (the QUAVERLY_AUDIO_SINK
// description or autoaudiosink).
bool MediaPlayerAvailable();

}  // namespace player

#pragma once
// Start-up questions about the sound system, asked of GStreamer.
//
// On this platform there is no installation record of a media player to
// read; a usable player is one where GStreamer starts, can build its playbin
// and can make an audio sink. The program refuses to start without one.

#include "player/PluginRegistry.h"

namespace player {

// True when GStreamer initialises, the playbin3 factory (the player's
// pipeline) exists and an audio sink can be made (the QUAVERLY_AUDIO_SINK
// description or autoaudiosink). On a first start whose start-up plugins
// lack an element the description names, every plugin is scanned first.
bool MediaPlayerAvailable();

}  // namespace player

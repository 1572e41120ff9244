#pragma once
// The audio sink the player's playbin renders into.
//
// QUAVERLY_AUDIO_SINK may hold a gst-launch description ("fakesink
// sync=true", "pulsesink device=x"); without it, or when it cannot be
// built, autoaudiosink picks the system's device.

#include <string>

typedef struct _GstElement GstElement;

namespace player {

enum class SinkFallback {
    None,    // give up when neither the description nor autoaudiosink can be made
    Silent,  // end with a clocked fakesink, so that time still runs without a device
};

// A new element owned by the caller (not floating; release it with
// gst_object_unref), or nullptr (only with SinkFallback::None). With
// SinkFallback::Silent the sink is also checked to reach READY, which is
// where a sink finds out that it has no device to open.
GstElement* MakeAudioSink(SinkFallback fallback);
// The same, tried first with the description given instead of the
// environment's (an empty description means autoaudiosink).
GstElement* MakeAudioSink(SinkFallback fallback, const std::string& description);

// The sink behind a fixed format (32-bit float samples, 44.1 kHz, two
// channels), in a bin of its own that takes the sink's reference: songs of
// other rates and layouts are converted to it, so that the sink never
// changes format from one song to the next, which would make it drain and
// open its device again, a silence between songs taken up without a gap.
GstElement* WithSteadyFormat(GstElement* sink);

// The description QUAVERLY_AUDIO_SINK holds, empty when it is not set.
std::string AudioSinkFromEnvironment();

// Whether the description can be built as it stands, every element it
// names known (an empty one stands for autoaudiosink); nothing is opened.
bool AudioSinkBuilds(const std::string& description);

}  // namespace player

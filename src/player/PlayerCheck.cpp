#include "player/PlayerCheck.h"

#include "player/AudioSink.h"

#include <gst/gst.h>

namespace player {
namespace {

bool HavePlayerParts() {
    GstElementFactory* playbin = gst_element_factory_find("playbin3");
    if (!playbin)
        return false;
    gst_object_unref(playbin);
    GstElement* sink = MakeAudioSink(SinkFallback::None);
    if (!sink)
        return false;
    gst_object_unref(sink);
    return true;
}

}  // namespace

bool MediaPlayerAvailable() {
    if (!InitGStreamer())
        return false;
    // On a first start only the start-up plugins are known yet, which are
    // all the jukebox itself uses; a sink description may name any other
    // element, which the player must then find rather than fall back to
    // autoaudiosink. Nothing plays before the check has answered, so the
    // registry may be completed here.
    if (RegistryIsPartial() && !AudioSinkBuilds(AudioSinkFromEnvironment()))
        CompleteRegistry();
    if (HavePlayerParts())
        return true;
    if (!RegistryIsPartial())
        return false;
    CompleteRegistry();
    return HavePlayerParts();
}

}  // namespace player

#include "player/PlayerCheck.h"

#include "player/AudioSink.h"

#include <gst/gst.h>

#include <mutex>

namespace player {

bool InitGStreamer() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = gst_init_check(nullptr, nullptr, nullptr); });
    return ready;
}

bool MediaPlayerAvailable() {
    if (!InitGStreamer())
        return false;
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

}  // namespace player

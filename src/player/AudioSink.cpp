/*
 * Builds the GStreamer element that plays the sound, trying the given description, then
 * autoaudiosink, then a fakesink if the caller asked for a silent ending. Candidates go through
 * Own, which gives them an ordinary counted reference, and one that is turned down is released
 * before the next is tried. WithSteadyFormat is a separate step on a finished sink: it puts
 * converters in front and returns one element to use in its place.
 */
#include "player/AudioSink.h"

#include <gst/gst.h>

#include <cstdlib>
#include <string>

namespace player {
namespace {

// Takes ownership of a freshly made (floating) element.
GstElement* Own(GstElement* element) {
    // Sinking a floating reference leaves the count at 1 but makes it the caller's; a bin given
    // the element later adds a reference of its own instead of adopting this one.
    return element ? GST_ELEMENT(gst_object_ref_sink(element)) : nullptr;
}

GstElement* FromDescription(const char* description) {
    GError* error = nullptr;
    // Ghost pads let a chain such as "audioconvert ! fakesink" act as one sink.
    GstElement* bin = Own(gst_parse_bin_from_description(description, TRUE, &error));
    // The parser can return a bin and an error together, when it could build only part of the
    // description; that counts as a failure here.
    if (error) {
        g_error_free(error);
        if (bin)
            gst_object_unref(bin);
        return nullptr;
    }
    return bin;
}

// True when the element can open its device. The test leaves it in NULL again.
bool ReachesReady(GstElement* sink) {
    bool ok = gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
    // Also needed before a rejected sink is released: GStreamer wants an element in NULL when its
    // last reference goes.
    gst_element_set_state(sink, GST_STATE_NULL);
    return ok;
}

}  // namespace

std::string AudioSinkFromEnvironment() {
    const char* env = std::getenv("QUAVERLY_AUDIO_SINK");
    return env ? env : "";
}

bool AudioSinkBuilds(const std::string& description) {
    GstElement* sink = description.empty() ? Own(gst_element_factory_make("autoaudiosink", nullptr))
                                           : FromDescription(description.c_str());
    if (!sink)
        return false;
    gst_object_unref(sink);
    return true;
}

GstElement* WithSteadyFormat(GstElement* sink) {
    if (!sink)
        return nullptr;
    GstElement* bin = Own(gst_bin_new("quaverly-output"));
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    GstElement* format = gst_element_factory_make("capsfilter", nullptr);
    if (!bin || !convert || !resample || !format) {
        for (GstElement* e : {bin, convert, resample, format})
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        return sink;
    }
    GstCaps* caps = gst_caps_from_string("audio/x-raw,format=F32LE,rate=44100,channels=2");
    g_object_set(format, "caps", caps, nullptr);
    gst_caps_unref(caps);
    gst_bin_add_many(GST_BIN(bin), convert, resample, format, sink, nullptr);
    gst_object_unref(sink);  // the bin holds it now
    GstPad* input = gst_element_get_static_pad(convert, "sink");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", input));
    gst_object_unref(input);
    if (!gst_element_link_many(convert, resample, format, sink, nullptr)) {
        // A sink that takes no such format gets what the song has, as before.
        gst_element_unlink_many(convert, resample, format, nullptr);
        // Removal drops the bin's reference, the only one left, so one is taken first: the count
        // goes 1, 2, 1 and the sink outlives the bin.
        GstElement* own = GST_ELEMENT(gst_object_ref(sink));
        gst_bin_remove(GST_BIN(bin), own);
        gst_object_unref(bin);
        return own;
    }
    return bin;
}

GstElement* MakeAudioSink(SinkFallback fallback) {
    return MakeAudioSink(fallback, AudioSinkFromEnvironment());
}

GstElement* MakeAudioSink(SinkFallback fallback, const std::string& description) {
    // With no usable device and an empty description, Silent makes autoaudiosink, sees it fail
    // READY, releases it and ends at fakesink; None returns that same autoaudiosink untested.
    const bool checkDevice = fallback == SinkFallback::Silent;
    if (!description.empty()) {
        if (GstElement* sink = FromDescription(description.c_str())) {
            if (!checkDevice || ReachesReady(sink))
                return sink;
            gst_object_unref(sink);
        }
    }
    if (GstElement* sink = Own(gst_element_factory_make("autoaudiosink", nullptr))) {
        if (!checkDevice || ReachesReady(sink))
            return sink;
        gst_object_unref(sink);
    }
    if (!checkDevice)
        return nullptr;
    GstElement* silent = Own(gst_element_factory_make("fakesink", nullptr));
    if (silent)
        g_object_set(silent, "sync", TRUE, nullptr);
    return silent;
}

}  // namespace player

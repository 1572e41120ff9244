#include "player/PlayableCheck.h"

#include <gst/base/gsttypefindhelper.h>
#include <gst/gst.h>
#include <sys/stat.h>

#include <condition_variable>
#include <fstream>
#include <mutex>

namespace player {
namespace {

// Whether the first bytes of a file are those of a kind of sound GStreamer
// knows.
bool LooksLikeSound(const std::string& hostPath) {
    std::ifstream file(hostPath, std::ios::binary);
    std::string head(4096, '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    const auto size = static_cast<gsize>(file.gcount());
    if (size == 0)
        return false;
    GstTypeFindProbability probability = GST_TYPE_FIND_NONE;
    GstCaps* caps = gst_type_find_helper_for_data(
        nullptr, reinterpret_cast<const guint8*>(head.data()), size, &probability);
    if (!caps)
        return false;
    const char* kind = gst_structure_get_name(gst_caps_get_structure(caps, 0));
    const bool sound = probability >= GST_TYPE_FIND_LIKELY &&
                       (g_str_has_prefix(kind, "audio/") || g_strcmp0(kind, "video/x-ms-asf") == 0);
    gst_caps_unref(caps);
    return sound;
}

// Whether an installed decoder takes a parsed stream of these caps (raw
// samples need none).
bool CanDecode(GstCaps* caps) {
    const char* kind = gst_structure_get_name(gst_caps_get_structure(caps, 0));
    if (!g_str_has_prefix(kind, "audio/"))
        return false;
    if (g_strcmp0(kind, "audio/x-raw") == 0)
        return true;
    GList* decoders = gst_element_factory_list_get_elements(
        GST_ELEMENT_FACTORY_TYPE_DECODER | GST_ELEMENT_FACTORY_TYPE_MEDIA_AUDIO, GST_RANK_MARGINAL);
    GList* taking = gst_element_factory_list_filter(decoders, caps, GST_PAD_SINK, FALSE);
    const bool found = taking != nullptr;
    gst_plugin_feature_list_free(taking);
    gst_plugin_feature_list_free(decoders);
    return found;
}

// What the parse run found; written on its streaming threads, which also
// post its messages (taken in the bus's sync handler, on the posting thread,
// so that nothing GStreamer allocated is read here after its own locks).
struct ParseRun {
    GstElement* sink = nullptr;  // immutable while the run goes
    std::mutex mutex;
    std::condition_variable settled;
    bool linked = false;     // protected by mutex
    bool decodable = false;  // protected by mutex
    bool over = false;       // protected by mutex: prerolled, failed or ended
    bool prerolled = false;  // protected by mutex
};

GstBusSyncReply OnParseMessage(GstBus*, GstMessage* message, gpointer data) {
    auto* run = static_cast<ParseRun*>(data);
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    if (type == GST_MESSAGE_ASYNC_DONE || type == GST_MESSAGE_ERROR || type == GST_MESSAGE_EOS) {
        {
            std::lock_guard lock(run->mutex);
            if (!run->over)
                run->prerolled = type == GST_MESSAGE_ASYNC_DONE;
            run->over = true;
        }
        run->settled.notify_all();
    }
    // Dropped here, so released here: a message keeps its element alive.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

// The first sound stream parsebin puts out is followed to the sink; its
// caps tell whether a decoder takes it.
void OnParsedPad(GstElement*, GstPad* pad, gpointer data) {
    auto* run = static_cast<ParseRun*>(data);
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    const char* kind = caps && !gst_caps_is_empty(caps)
                           ? gst_structure_get_name(gst_caps_get_structure(caps, 0))
                           : "";
    std::lock_guard lock(run->mutex);
    if (!run->linked && g_str_has_prefix(kind, "audio/")) {
        GstPad* sinkPad = gst_element_get_static_pad(run->sink, "sink");
        if (gst_pad_link(pad, sinkPad) == GST_PAD_LINK_OK) {
            run->linked = true;
            run->decodable = CanDecode(caps);
        }
        gst_object_unref(sinkPad);
    }
    if (caps)
        gst_caps_unref(caps);
}

bool Parses(const std::string& hostPath, std::chrono::milliseconds bound) {
    GstElement* pipeline = gst_pipeline_new("quaverly-playable-check");
    GstElement* source = gst_element_factory_make("filesrc", nullptr);
    GstElement* parser = gst_element_factory_make("parsebin", nullptr);
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (!pipeline || !source || !parser || !sink) {
        for (GstElement* e : {pipeline, source, parser, sink})
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        return false;
    }
    ParseRun run;
    run.sink = sink;
    g_object_set(source, "location", hostPath.c_str(), nullptr);
    g_object_set(sink, "sync", FALSE, nullptr);
    gst_bin_add_many(GST_BIN(pipeline), source, parser, sink, nullptr);
    gst_element_link(source, parser);
    g_signal_connect(parser, "pad-added", G_CALLBACK(&OnParsedPad), &run);
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, &OnParseMessage, &run, nullptr);

    if (gst_element_set_state(pipeline, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE) {
        std::unique_lock lock(run.mutex);
        run.settled.wait_for(lock, bound, [&] { return run.over; });
    }
    // NULL joins the streaming threads, so run is no longer touched after it.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(pipeline);
    std::lock_guard lock(run.mutex);
    return run.prerolled && run.linked && run.decodable;
}

}  // namespace

bool IsRegularFile(const std::string& hostPath) {
    struct stat info {};
    return ::stat(hostPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool LooksPlayable(const std::string& hostPath, std::chrono::milliseconds bound) {
    return IsRegularFile(hostPath) && LooksLikeSound(hostPath) && Parses(hostPath, bound);
}

}  // namespace player

/*
 * Measures a song by pushing its parsed but undecoded frames into a fakesink and keeping the
 * latest end time seen there. The constructor starts the pipeline; OnPadAdded completes it once
 * the parser offers a pad, OnBuffer raises endTime_, and OnMessage turns the end of the stream or
 * an error into Finish, which settles the result once and reports it.
 */
#include "player/DurationProbe.h"

#include <gst/gst.h>

namespace player {

struct DurationProbeCallbacks {
    // Every parsed frame moves the end time on; frames arrive in order.
    static GstPadProbeReturn OnBuffer(GstPad*, GstPadProbeInfo* info, gpointer self) {
        GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        if (buffer && GST_BUFFER_PTS_IS_VALID(buffer)) {
            GstClockTime end = GST_BUFFER_PTS(buffer);
            // A last frame at 179.974 s lasting 0.026 s ends the song at 180 s; a frame without a
            // duration counts only up to its start.
            if (GST_BUFFER_DURATION_IS_VALID(buffer))
                end += GST_BUFFER_DURATION(buffer);
            auto* probe = static_cast<DurationProbe*>(self);
            // A separate load and store is enough, as only the streaming thread of the one probed
            // pad writes here.
            if (static_cast<int64_t>(end) > probe->endTime_.load())
                probe->endTime_.store(static_cast<int64_t>(end));
        }
        return GST_PAD_PROBE_OK;
    }

    // Only the first stream is measured; a song has one.
    static void OnPadAdded(GstElement*, GstPad* pad, gpointer self) {
        auto* probe = static_cast<DurationProbe*>(self);
        GstPad* sinkPad = gst_element_get_static_pad(probe->sink_, "sink");
        if (!gst_pad_is_linked(sinkPad) && gst_pad_link(pad, sinkPad) == GST_PAD_LINK_OK)
            gst_pad_add_probe(sinkPad, GST_PAD_PROBE_TYPE_BUFFER, &OnBuffer, probe, nullptr);
        gst_object_unref(sinkPad);
    }

    // Runs at once on the thread that posts, so no main loop is needed, and onDone runs there too;
    // it must not destroy the probe, whose destructor waits for the streaming threads.
    static GstBusSyncReply OnMessage(GstBus*, GstMessage* message, gpointer self) {
        auto* probe = static_cast<DurationProbe*>(self);
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS)
            probe->Finish(true);
        else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR)
            probe->Finish(false);
        // Dropped here, so released here: a message keeps its element alive.
        gst_message_unref(message);
        return GST_BUS_DROP;
    }
};

DurationProbe::DurationProbe(const std::string& hostPath, Done onDone)
    : onDone_(std::move(onDone)) {
    pipeline_ = gst_pipeline_new("quaverly-duration-probe");
    GstElement* source = gst_element_factory_make("filesrc", nullptr);
    GstElement* parser = gst_element_factory_make("parsebin", nullptr);
    sink_ = gst_element_factory_make("fakesink", nullptr);
    if (!pipeline_ || !source || !parser || !sink_) {
        for (GstElement* e : {source, parser, sink_})
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        sink_ = nullptr;
        if (pipeline_)
            gst_object_unref(pipeline_);
        pipeline_ = nullptr;
        Finish(false);
        return;
    }
    gst_object_ref_sink(pipeline_);
    g_object_set(source, "location", hostPath.c_str(), nullptr);
    // As fast as the file can be read: nothing waits for a clock.
    g_object_set(sink_, "sync", FALSE, nullptr);
    gst_bin_add_many(GST_BIN(pipeline_), source, parser, sink_, nullptr);
    // Only this half can be linked now: parsebin has no output pad until it has seen what the file
    // holds.
    gst_element_link(source, parser);
    g_signal_connect(parser, "pad-added", G_CALLBACK(&DurationProbeCallbacks::OnPadAdded), this);
    GstBus* bus = gst_element_get_bus(pipeline_);
    gst_bus_set_sync_handler(bus, &DurationProbeCallbacks::OnMessage, this, nullptr);
    gst_object_unref(bus);
    // A failing start may already have posted an error and so called Finish; done_ then makes this
    // second call do nothing.
    if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        Finish(false);
}

DurationProbe::~DurationProbe() {
    if (!pipeline_)
        return;
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(pipeline_);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(pipeline_);
}

void DurationProbe::Finish(bool success) {
    std::optional<double> result;
    {
        std::lock_guard lock(mutex_);
        if (done_)
            return;
        done_ = true;
        const int64_t end = endTime_.load();
        if (success && end > 0)
            result_ = static_cast<double>(end) / GST_SECOND;
        result = result_;
    }
    // Called with the mutex released, so that the callback may use Finished or Result, which lock
    // it.
    if (onDone_)
        onDone_(result);
}

bool DurationProbe::Finished() {
    std::lock_guard lock(mutex_);
    return done_;
}

// Empty both while the probe runs and after it failed; Finished tells the two apart.
std::optional<double> DurationProbe::Result() {
    std::lock_guard lock(mutex_);
    return result_;
}

}  // namespace player

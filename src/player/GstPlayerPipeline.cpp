// GstPlayer's pipeline: playbin3 set up for sound only, replaced after
// a failure, and looked into (its elements, the leftovers of decodebin3,
// the caps that reached the sink).
#include "player/GstPlayer.h"

#include "player/AudioSink.h"
#include "player/GstBusBridge.h"
#include "player/GstPlayerParts.h"

#include <gst/audio/streamvolume.h>
#include <gst/gst.h>

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace player {
namespace {

// The General MIDI sound font of Debian's fluid-soundfont-gm, with the
// system's default link to a sound font as the second choice.
constexpr const char* kSoundFonts[] = {"/usr/share/sounds/sf2/FluidR3_GM.sf2",
                                       "/usr/share/sounds/sf2/default-GM.sf2"};

// Clears the named bits of playbin's "flags": we want sound only, so no
// video, subtitles or visualisation are ever decoded.
void KeepAudioOnly(GstElement* playbin) {
    GParamSpec* flagsProperty = g_object_class_find_property(G_OBJECT_GET_CLASS(playbin), "flags");
    auto* flagsClass = G_FLAGS_CLASS(g_type_class_ref(flagsProperty->value_type));
    guint flags = 0;
    g_object_get(playbin, "flags", &flags, nullptr);
    for (const char* nick : {"video", "text", "vis"}) {
        if (GFlagsValue* v = g_flags_get_value_by_nick(flagsClass, nick))
            flags &= ~v->value;
    }
    if (GFlagsValue* v = g_flags_get_value_by_nick(flagsClass, "audio"))
        flags |= v->value;
    // Volume applied by playbin itself, so that it works on every sink.
    if (GFlagsValue* v = g_flags_get_value_by_nick(flagsClass, "soft-volume"))
        flags |= v->value;
    g_object_set(playbin, "flags", flags, nullptr);
    g_type_class_unref(flagsClass);
}

bool FactoryIs(GstElement* element, const char* name) {
    GstElementFactory* factory = gst_element_get_factory(element);
    return factory && g_strcmp0(GST_OBJECT_NAME(factory), name) == 0;
}

// Runs on a streaming thread for every element playbin creates. The MIDI
// synthesiser needs a sound font to make any sound; it is given one here,
// before it first opens.
void OnElementSetup(GstElement*, GstElement* element, gpointer) {
    if (!FactoryIs(element, "fluiddec"))
        return;
    for (const char* font : kSoundFonts) {
        if (g_file_test(font, G_FILE_TEST_IS_REGULAR)) {
            g_object_set(element, "soundfont", font, nullptr);
            return;
        }
    }
}

}  // namespace

bool detail::HasOutput(GstElement* playbin) {
    bool found = false;
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(playbin));
    GValue item = G_VALUE_INIT;
    while (!found && gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        if (FactoryIs(element, "decodebin3")) {
            GST_OBJECT_LOCK(element);
            found = element->numsrcpads > 0;
            GST_OBJECT_UNLOCK(element);
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return found;
}

void detail::TakeDown(GstElement* playbin, int gstState) {
    // The output goes first, as a state change of the whole would take it
    // first: a paused sink holds the queue's thread until it is let go.
    std::vector<GstElement*> outputs;
    std::vector<GstElement*> queues;
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(playbin));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        if (FactoryIs(element, "playsink"))
            outputs.push_back(GST_ELEMENT(gst_object_ref(element)));
        else if (FactoryIs(element, "multiqueue") && GST_ELEMENT_PARENT(element) &&
                 FactoryIs(GST_ELEMENT_PARENT(element), "decodebin3"))
            queues.push_back(GST_ELEMENT(gst_object_ref(element)));
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    for (auto* group : {&outputs, &queues}) {
        for (GstElement* element : *group) {
            GstState current = GST_STATE_NULL;
            GstState pending = GST_STATE_VOID_PENDING;
            gst_element_get_state(element, &current, &pending, 0);
            if (current > GST_STATE_READY || pending > GST_STATE_READY)
                gst_element_set_state(element, GST_STATE_READY);
            gst_object_unref(element);
        }
    }
    gst_element_set_state(playbin, static_cast<GstState>(gstState));
}

bool detail::TakeDownWithin(GstElement* playbin, int gstState, std::chrono::milliseconds bound) {
    // The state change runs on a thread of its own, which holds the
    // pipeline. One that does not come back within the bound is left to
    // itself with it; should it come back after all, it is the last to hold
    // the pipeline, and takes it to NULL before letting go.
    struct Outcome {
        std::mutex mutex;
        std::condition_variable changed;
        bool done = false;     // the state change came back in time
        bool givenUp = false;  // the caller went on without it
    };
    auto outcome = std::make_shared<Outcome>();
    GstElement* pipeline = GST_ELEMENT(gst_object_ref(playbin));
    try {
        std::thread([pipeline, gstState, outcome] {
            detail::TakeDown(pipeline, gstState);
            bool givenUp = false;
            {
                std::lock_guard lock(outcome->mutex);
                givenUp = outcome->givenUp;
                outcome->done = !givenUp;
            }
            outcome->changed.notify_all();
            if (givenUp)
                gst_element_set_state(pipeline, GST_STATE_NULL);
            gst_object_unref(pipeline);
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: it is done here, unbounded, as it was always.
        detail::TakeDown(pipeline, gstState);
        gst_object_unref(pipeline);
        return true;
    }
    std::unique_lock lock(outcome->mutex);
    if (!outcome->changed.wait_for(lock, bound, [&] { return outcome->done; }))
        outcome->givenUp = true;
    return outcome->done;
}

GstElement* GstPlayer::NewPipeline(GstElement* sink) {
    // playbin3 rather than the older playbin: reused from song to song, the
    // older one now and then loses the first buffer of an AIFF file (its
    // parser's pad is not linked in time) and then never prerolls, and it
    // crashed on a picture handed over as a song.
    GstElement* playbin = gst_element_factory_make("playbin3", "quaverly-player");
    if (!playbin)
        return nullptr;
    gst_object_ref_sink(playbin);
    KeepAudioOnly(playbin);
    if (sink)
        g_object_set(playbin, "audio-sink", sink, nullptr);
    g_signal_connect(playbin, "element-setup", G_CALLBACK(&OnElementSetup), nullptr);
    g_signal_connect(playbin, "about-to-finish", G_CALLBACK(&GstPlayer::OnAboutToFinish), this);
    GstBus* bus = gst_element_get_bus(playbin);
    bridge_->Attach(bus);
    gst_object_unref(bus);
    gst_stream_volume_set_volume(GST_STREAM_VOLUME(playbin), GST_STREAM_VOLUME_FORMAT_DB,
                                 static_cast<double>(volume_.load()) / 100.0);
    return playbin;
}

GstElement* GstPlayer::NewSink() {
    GstElement* sink = player::WithSteadyFormat(
        player::MakeAudioSink(player::SinkFallback::Silent, sinkDescription_));
    if (!sink)
        return nullptr;
    if (GstPad* pad = gst_element_get_static_pad(sink, "sink")) {
        sinkProbe_ = gst_pad_add_probe(
            pad,
            static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER |
                                         GST_PAD_PROBE_TYPE_BUFFER_LIST |
                                         GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
            reinterpret_cast<GstPadProbeCallback>(&GstPlayer::OnSinkData), this, nullptr);
        gst_object_unref(pad);
    }
    return sink;
}

void GstPlayer::AbandonPipeline() {
    // GStreamer did not finish taking the pipeline down: its threads wait
    // for each other inside it. It is let go as it stands, with its sink
    // (taking the sink out could wait on it too), and hears nothing more
    // from us, nor we from it; a fresh pipeline on a fresh sink goes on.
    std::fputs("quaverly: the sound system did not stop in time; going on with a fresh one\n",
               stderr);
    GstElement* old = playbin_;
    GstElement* oldSink = audioSink_;
    DetachBus(old);
    g_signal_handlers_disconnect_by_data(old, this);
    if (oldSink && sinkProbe_) {
        if (GstPad* pad = gst_element_get_static_pad(oldSink, "sink")) {
            gst_pad_remove_probe(pad, sinkProbe_);
            gst_object_unref(pad);
        }
    }
    sinkProbe_ = 0;
    GstElement* sink = NewSink();
    GstElement* fresh = NewPipeline(sink);
    if (!fresh) {
        // Nothing else to go on with (playbin3 was there a moment ago).
        if (sink)
            gst_object_unref(sink);
        return;
    }
    {
        std::lock_guard lock(pipelineMutex_);
        audioSink_ = sink;
        playbin_ = fresh;
    }
    // The state change still under way holds the old pipeline: should it
    // ever come back, the pipeline then goes with its last reference.
    gst_object_unref(old);
    if (oldSink)
        gst_object_unref(oldSink);
}

void GstPlayer::DetachBus(GstElement* pipeline) {
    GstBus* bus = gst_element_get_bus(pipeline);
    bridge_->Detach(bus);
    gst_object_unref(bus);
}

GstElement* GstPlayer::HoldPipeline() const {
    std::lock_guard lock(pipelineMutex_);
    return playbin_ ? GST_ELEMENT(gst_object_ref(playbin_)) : nullptr;
}

GstElement* GstPlayer::Pipeline() const {
    std::lock_guard lock(pipelineMutex_);
    return playbin_;
}

void GstPlayer::RenewPipeline() {
    if (!TakeDownPipeline(GST_STATE_NULL))
        return;  // already renewed
    DetachBus(playbin_);
    // The sink goes over to the fresh pipeline; it leaves the old one now,
    // whoever still holds that.
    if (GstObject* parent = audioSink_ ? gst_object_get_parent(GST_OBJECT(audioSink_)) : nullptr) {
        gst_bin_remove(GST_BIN(parent), audioSink_);
        gst_object_unref(parent);
    }
    GstElement* old = playbin_;
    GstElement* fresh = NewPipeline(audioSink_);
    if (!fresh) {
        // Without a fresh one the old one goes on as it can.
        return;
    }
    {
        std::lock_guard lock(pipelineMutex_);
        playbin_ = fresh;
    }
    gst_object_unref(old);
}

size_t GstPlayer::PipelineElementCount() const {
    GstElement* pipeline = HoldPipeline();
    if (!pipeline)
        return 0;
    size_t count = 0;
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(pipeline));
    GValue item = G_VALUE_INIT;
    bool done = false;
    while (!done) {
        switch (gst_iterator_next(it, &item)) {
            case GST_ITERATOR_OK:
                ++count;
                g_value_reset(&item);
                break;
            case GST_ITERATOR_RESYNC:
                count = 0;
                gst_iterator_resync(it);
                break;
            default:
                done = true;
                break;
        }
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    gst_object_unref(pipeline);
    return count;
}

void GstPlayer::RemoveLeftovers() {
    // decodebin3 (GStreamer 1.22) puts an identity element in front of each
    // new input and never takes the one of the previous song out again: a
    // pipeline reused for ten thousand songs would hold ten thousand of
    // them, each state change would walk through all of them, and their
    // memory would never come back. In READY no input is linked, so every
    // identity of decodebin3 whose input is unlinked is such a leftover.
    std::vector<GstElement*> leftovers;
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(playbin_));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        auto* parent = GST_ELEMENT_PARENT(element);
        if (FactoryIs(element, "identity") && parent && FactoryIs(parent, "decodebin3")) {
            GstPad* input = gst_element_get_static_pad(element, "sink");
            if (input && !gst_pad_is_linked(input))
                leftovers.push_back(GST_ELEMENT(gst_object_ref(element)));
            if (input)
                gst_object_unref(input);
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    for (GstElement* element : leftovers) {
        gst_element_set_state(element, GST_STATE_NULL);
        if (GstObject* parent = gst_object_get_parent(GST_OBJECT(element))) {
            gst_bin_remove(GST_BIN(parent), element);
            gst_object_unref(parent);
        }
        gst_object_unref(element);
    }
}

bool GstPlayer::SinkHasAudio() const {
    GstElement* sink = nullptr;
    {
        std::lock_guard lock(pipelineMutex_);
        sink = audioSink_ ? GST_ELEMENT(gst_object_ref(audioSink_)) : nullptr;
    }
    GstPad* pad = sink ? gst_element_get_static_pad(sink, "sink") : nullptr;
    if (sink)
        gst_object_unref(sink);
    if (!pad)
        return true;  // a sink we cannot look into is trusted
    GstCaps* caps = gst_pad_get_current_caps(pad);
    gst_object_unref(pad);
    if (!caps)
        return false;
    gst_caps_unref(caps);
    return true;
}

}  // namespace player

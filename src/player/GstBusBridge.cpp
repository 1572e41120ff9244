#include "player/GstBusBridge.h"

#include <gst/gst.h>

#include <optional>

namespace player {
namespace {

std::optional<BusNote::Kind> KindOf(GstMessage* message) {
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_EOS:
            return BusNote::Kind::EndOfStream;
        case GST_MESSAGE_ERROR:
            return BusNote::Kind::Error;
        case GST_MESSAGE_DURATION_CHANGED:
            return BusNote::Kind::DurationChanged;
        case GST_MESSAGE_ASYNC_DONE:
            return BusNote::Kind::AsyncDone;
        default:
            return std::nullopt;
    }
}

GstBusSyncReply OnSyncMessage(GstBus*, GstMessage* message, gpointer bridge) {
    if (auto kind = KindOf(message))
        static_cast<GstBusBridge*>(bridge)->Post(*kind);
    else if (auto tags = TagsOfMessage(message))
        static_cast<GstBusBridge*>(bridge)->PostTags(*tags);
    return GST_BUS_DROP;
}

}  // namespace

GstBusBridge::GstBusBridge(GstBus* bus, QObject* receiver, Handler handler)
    : bus_(GST_BUS(gst_object_ref(bus))), receiver_(receiver), handler_(std::move(handler)) {
    gst_bus_set_sync_handler(bus_, &OnSyncMessage, this, nullptr);
}

GstBusBridge::~GstBusBridge() {
    gst_bus_set_sync_handler(bus_, nullptr, nullptr, nullptr);
    gst_object_unref(bus_);
}

uint64_t GstBusBridge::Advance() {
    return ++generation_;
}

void GstBusBridge::Post(BusNote::Kind kind) {
    const BusNote note{kind, generation_.load()};
    // The receiver owns the bridge, so a queued call that runs finds the
    // bridge alive; Qt discards the calls still queued when the receiver goes.
    QMetaObject::invokeMethod(
        receiver_, [this, note] { Deliver(note); }, Qt::QueuedConnection);
}

void GstBusBridge::PostTags(const SongTags& tags) {
    const uint64_t generation = generation_.load();
    QMetaObject::invokeMethod(
        receiver_,
        [this, tags, generation] {
            if (generation == generation_.load() && tagHandler_)
                tagHandler_(tags);
        },
        Qt::QueuedConnection);
}

void GstBusBridge::Deliver(const BusNote& note) const {
    if (note.generation != generation_.load())
        return;
    handler_(note);
}

}  // namespace player

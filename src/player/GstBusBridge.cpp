/*
 * Turns bus messages into calls queued for the receiver's thread, and throws out there those of a
 * song no longer wanted. The stamp is read when a message is posted and compared only when its
 * call runs, so an Advance in between also discards what is already waiting. News of streaming
 * threads takes another path: the hook is called directly, on the thread concerned.
 */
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
        case GST_MESSAGE_STREAM_START:
            return BusNote::Kind::StreamStarted;
        default:
            // OnSyncMessage then looks for tags, and releases a message that has none without
            // passing anything on.
            return std::nullopt;
    }
}

GstBusSyncReply OnSyncMessage(GstBus*, GstMessage* message, gpointer bridge) {
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_STREAM_STATUS) {
        // Both are posted by the streaming thread itself.
        GstStreamStatusType type = GST_STREAM_STATUS_TYPE_CREATE;
        gst_message_parse_stream_status(message, &type, nullptr);
        if (type == GST_STREAM_STATUS_TYPE_ENTER || type == GST_STREAM_STATUS_TYPE_LEAVE)
            static_cast<GstBusBridge*>(bridge)->StreamThread(type == GST_STREAM_STATUS_TYPE_ENTER);
    } else if (auto kind = KindOf(message)) {
        double value = 0.0;
        guint group = 0;
        // A 32-bit group id fits a double exactly; without one in the message the value stays 0.
        if (*kind == BusNote::Kind::StreamStarted && gst_message_parse_group_id(message, &group))
            value = group;
        static_cast<GstBusBridge*>(bridge)->Post(*kind, value);
    } else if (auto tags = TagsOfMessage(message)) {
        static_cast<GstBusBridge*>(bridge)->PostTags(*tags);
    }
    // A sync handler that drops a message owns it and must release it.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

}  // namespace

GstBusBridge::GstBusBridge(QObject* receiver, Handler handler)
    : receiver_(receiver), handler_(std::move(handler)) {
    inbox_.moveToThread(receiver_->thread());
}

void GstBusBridge::Attach(GstBus* bus) {
    gst_bus_set_sync_handler(bus, &OnSyncMessage, this, nullptr);
}

void GstBusBridge::Detach(GstBus* bus) {
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
}

uint64_t GstBusBridge::Advance() {
    // The first call gives 1 while stamp_ is still 0, so messages posted until StampFrom(1) are
    // dropped on delivery.
    return ++generation_;
}

void GstBusBridge::Post(BusNote::Kind kind, double value) {
    PostFor(kind, stamp_.load(), value);
}

void GstBusBridge::PostFor(BusNote::Kind kind, uint64_t generation, double value) {
    const BusNote note{kind, generation, value};
    inbox_.Post([this, note] { Deliver(note); });
    // Counted after the note is queued: whoever sees the number rise knows the note is already in
    // the inbox or delivered.
    if (kind == BusNote::Kind::EndOfStream)
        endsQueued_.fetch_add(1);
}

void GstBusBridge::PostTags(const SongTags& tags) {
    const uint64_t generation = stamp_.load();
    // The tags are captured by copy, since the sync handler's own are gone once it returns, which
    // may be before this runs.
    inbox_.Post([this, tags, generation] {
        if (generation == generation_.load() && tagHandler_)
            tagHandler_(tags);
    });
}

void GstBusBridge::Deliver(const BusNote& note) const {
    if (note.generation != generation_.load())
        return;
    handler_(note);
}

}  // namespace player

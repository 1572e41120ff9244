#pragma once
// GstBusBridge: the one place where news from GStreamer reaches the
// user-interface thread.
//
// GStreamer posts bus messages from its streaming threads. The bridge's sync
// handler runs on whichever thread posts; it turns the few messages the
// player cares about into a BusNote, tags it with the generation current at
// that moment, and queues it to the receiver's thread (the user-interface
// thread). There the note is compared with the generation again: a note of
// an earlier generation (a late message of the previous song) is dropped,
// and only current ones reach the handler. Every message is dropped from
// the bus itself, so nothing piles up there.
//
// Who touches what: generation_ is atomic, advanced by the user-interface
// thread and read by posting threads. bus_, receiver_ and handler_ are set in
// the constructor and never change. The bridge is destroyed on the
// user-interface thread, after the pipeline has been set to NULL, so no
// streaming thread is left to call the sync handler.

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>

#include "player/SongTags.h"

typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;

namespace player {

struct BusNote {
    // DurationProbed is the player's own: its duration probe has finished.
    enum class Kind { EndOfStream, Error, DurationChanged, AsyncDone, DurationProbed };
    Kind kind;
    uint64_t generation;
};

class GstBusBridge {
public:
    using Handler = std::function<void(const BusNote&)>;
    using TagHandler = std::function<void(const SongTags&)>;

    // Takes its own reference to bus; handler runs on receiver's thread.
    GstBusBridge(GstBus* bus, QObject* receiver, Handler handler);
    ~GstBusBridge();
    GstBusBridge(const GstBusBridge&) = delete;
    GstBusBridge& operator=(const GstBusBridge&) = delete;

    // Starts a new generation; notes queued for the old ones will be dropped.
    // Call it once the pipeline can no longer post messages of the old song.
    uint64_t Advance();
    uint64_t Generation() const { return generation_.load(); }

    // Queues a note of the current generation; safe from any thread. The
    // sync handler uses it for GStreamer's messages, and the player for its
    // own failures, so that those too arrive asynchronously and obey the
    // same generation rule.
    void Post(BusNote::Kind kind);

    // Tag messages go to a handler of their own, under the same generation
    // rule. Set it on the receiver's thread before the pipeline first plays.
    void SetTagHandler(TagHandler handler) { tagHandler_ = std::move(handler); }
    // Queues the tags of a tag message; safe from any thread.
    void PostTags(const SongTags& tags);

private:
    void Deliver(const BusNote& note) const;

    GstBus* const bus_;        // immutable; a reference of our own
    QObject* const receiver_;  // immutable; owns this bridge
    const Handler handler_;    // immutable
    TagHandler tagHandler_;    // set once before playing; used on the receiver's thread
    std::atomic<uint64_t> generation_{0};
};

}  // namespace player

#pragma once
// GstBusBridge: the one place where news from GStreamer reaches the
// user-interface thread.
//
// GStreamer posts bus messages from its streaming threads. The bridge's sync
// handler runs on whichever thread posts; it turns the few messages the
// player cares about into a BusNote, stamps it with the generation the
// pipeline is in at that moment, and queues it to the receiver's thread
// (the user-interface thread) through a CallInbox, which hands it over
// under a lock ThreadSanitizer sees. There the note is compared with the
// generation the receiver waits for: a note of any other generation (a late
// message of the previous song) is dropped, and only current ones reach the
// handler.
//
// Two counters make this work when the pipeline is driven from a thread of
// its own: the user-interface thread starts a generation (Advance) the
// moment it hands over a song, and from then on takes only that
// generation's notes; the thread that drives the pipeline moves the stamp
// to it (StampFrom) once the pipeline can no longer post anything of the
// song before. Every message is taken off the
// bus and released in the sync handler, so nothing piles up there; a
// message holds a reference to the element that posted it, so one that was
// not released would keep that element, and with it its whole pipeline,
// alive for ever.
//
// The player keeps one pipeline, and so one bus, for its whole life; the
// bridge is made before it and outlives it. Attach and Detach hand the bus
// to the bridge and take it back.
//
// Who touches what: generation_ and stamp_ are atomic; generation_ is
// advanced by the user-interface thread, stamp_ moved by the thread that
// drives the pipeline, and both are read by posting threads. receiver_ and handler_ are set in the
// constructor and never change; the inbox lives on the receiver's thread. A bus is detached only
// after its pipeline has been set to NULL, so no streaming thread of it is left to call the sync
// handler; the bridge is destroyed on the user-interface thread after every bus is gone.

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>

#include "player/CallInbox.h"
#include "player/SongTags.h"

typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;

namespace player {

struct BusNote {
    // DurationProbed is the player's own: its duration probe has finished.
    // StreamStarted: a stream began to play (the song handed over, or the
    // next one taken up without a gap); value holds its group id.
    enum class Kind {
        EndOfStream,
        Error,
        DurationChanged,
        AsyncDone,
        DurationProbed,
        StreamStarted,
    };
    Kind kind;
    uint64_t generation;
    // DurationProbed: the length in seconds, 0 when unknown; StreamStarted:
    // the stream's group id.
    double value = 0.0;
};

class GstBusBridge {
public:
    using Handler = std::function<void(const BusNote&)>;
    using TagHandler = std::function<void(const SongTags&)>;
    // Runs on a streaming thread as it enters its loop (true) or leaves it.
    using ThreadHook = std::function<void(bool entered)>;

    // handler runs on receiver's thread.
    GstBusBridge(QObject* receiver, Handler handler);
    ~GstBusBridge() = default;
    GstBusBridge(const GstBusBridge&) = delete;
    GstBusBridge& operator=(const GstBusBridge&) = delete;

    // Starts taking the messages of bus. The bridge takes no reference: the
    // caller keeps the bus alive until Detach.
    void Attach(GstBus* bus);
    // Stops taking them; call it once the bus's pipeline is in NULL.
    void Detach(GstBus* bus);

    // Starts a new generation and returns it; from now on only its notes
    // reach the handler. User-interface thread.
    uint64_t Advance();
    uint64_t Generation() const { return generation_.load(); }
    // Stamps the pipeline's messages from now on with generation. Call it
    // once the pipeline can no longer post messages of the generation before.
    void StampFrom(uint64_t generation) { stamp_.store(generation); }
    uint64_t Stamp() const { return stamp_.load(); }

    // Queues a note stamped as the pipeline's messages are now; safe from
    // any thread. The sync handler uses it for GStreamer's messages.
    void Post(BusNote::Kind kind, double value = 0.0);
    // Queues a note of the given generation, for the player's own news, so
    // that those too arrive asynchronously and obey the same rule.
    void PostFor(BusNote::Kind kind, uint64_t generation, double value = 0.0);
    // How many ends of stream have been queued so far, delivered or not;
    // safe from any thread.
    uint64_t EndsQueued() const { return endsQueued_.load(); }

    // Tag messages go to a handler of their own, under the same generation
    // rule. Set it on the receiver's thread before the pipeline first plays.
    void SetTagHandler(TagHandler handler) { tagHandler_ = std::move(handler); }
    // Queues the tags of a tag message; safe from any thread.
    void PostTags(const SongTags& tags);

    // Told of every streaming thread of the pipeline, on that thread. Set it
    // before Attach; it must not block.
    void SetStreamThreadHook(ThreadHook hook) { threadHook_ = std::move(hook); }
    void StreamThread(bool entered) const {
        if (threadHook_)
            threadHook_(entered);
    }

private:
    void Deliver(const BusNote& note) const;

    QObject* const receiver_;  // immutable; owns this bridge
    const Handler handler_;    // immutable
    TagHandler tagHandler_;    // set once before playing; used on the receiver's thread
    ThreadHook threadHook_;    // set once before Attach; called on streaming threads
    std::atomic<uint64_t> generation_{0};
    std::atomic<uint64_t> stamp_{0};
    std::atomic<uint64_t> endsQueued_{0};
    // Last, so it goes first, with the deliveries still waiting in it.
    CallInbox inbox_;
};

}  // namespace player

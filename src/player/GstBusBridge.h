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
// and only current ones reach the handler. Every message is taken off the
// bus and released in the sync handler, so nothing piles up there; a
// message holds a reference to the element that posted it, so one that was
// not released would keep that element, and with it its whole pipeline,
// alive for ever.
//
// The player makes a pipeline, and so a bus, per song; the bridge outlives
// them all. Attach and Detach hand a bus to the bridge and take it back.
//
// Who touches what: generation_ is atomic, advanced by any thread and read
// by posting threads. receiver_ and handler_ are set in the constructor and
// never change. A bus is detached only after its pipeline has been set to
// NULL, so no streaming thread of it is left to call the sync handler; the
// bridge is destroyed on the user-interface thread after every bus is gone.

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>

typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;

namespace player {

struct BusNote {
    // DurationProbed is the player's own: its duration probe has finished.
    // Prerolled is the player's own as well: a hand-over finished loading.
    // StreamStarted: a stream began to flow (the next song of a gapless
    // hand-over, or the first one).
    enum class Kind {
        EndOfStream,
        Error,
        DurationChanged,
        AsyncDone,
        DurationProbed,
        Prerolled,
        StreamStarted,
    };
    Kind kind;
    uint64_t generation;
};

class GstBusBridge {
public:
    using Handler = std::function<void(const BusNote&)>;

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

    // Starts a new generation; notes queued for the old ones will be dropped.
    // Call it once the pipeline can no longer post messages of the old song.
    uint64_t Advance();
    uint64_t Generation() const { return generation_.load(); }

    // Queues a note of the current generation; safe from any thread. The
    // sync handler uses it for GStreamer's messages, and the player for its
    // own news, so that those too arrive asynchronously and obey the same
    // generation rule.
    void Post(BusNote::Kind kind);
    // Queues a note of the given generation; a note of a generation that has
    // passed by the time it arrives is dropped.
    void PostFor(BusNote::Kind kind, uint64_t generation);

private:
    void Deliver(const BusNote& note) const;

    QObject* const receiver_;  // immutable; owns this bridge
    const Handler handler_;    // immutable
    std::atomic<uint64_t> generation_{0};
};

}  // namespace player

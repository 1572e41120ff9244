#pragma once
// What the source files of GstPlayer share besides its class: the
// bounds of its two watches, and a look into playbin.

#include <chrono>

typedef struct _GstElement GstElement;

namespace player::detail {

// How long the loading of a song may get nowhere at all before the song
// counts as unplayable: a local file loads in milliseconds, a drive that has
// to spin up answers in a few seconds, and slow loading that still reads or
// computes is waited for, up to the outer bound.
constexpr std::chrono::milliseconds kPrerollBound{5000};
constexpr std::chrono::milliseconds kLoadCheck{250};
// A load that has got nowhere for this long is started once more, on a
// fresh pipeline, within the same bound: playbin3 (1.22) now and then stops
// a raw stream's first buffer on its way into decodebin3 on a busy machine,
// and its streaming threads then all wait with the file already read.
constexpr std::chrono::milliseconds kQuietBeforeReload{1500};
constexpr std::chrono::milliseconds kLoadBound{60000};

// How often, and for how long, a playing song may stand still at one
// position before it counts as broken off.
constexpr std::chrono::milliseconds kStallCheck{500};
constexpr std::chrono::milliseconds kStallBound{8000};

// Whether playbin's decodebin3 has put out a decoded stream yet.
bool HasOutput(GstElement* playbin);

// Takes playbin down to READY or NULL: its output first, then decodebin3's
// queue on its own, then the whole. uridecodebin3 (1.22) lets go of the song
// before when the next one's stream comes out of that queue, on the queue's
// own thread and under uridecodebin3's state lock; a state change of the
// whole holds that lock while it waits for the same thread, and the two
// would wait for each other for ever whenever a hand-over meets a song
// changing without a gap. Stopping the queue first holds nothing that
// thread needs. (The source's own queues are left to the whole: their
// threads may wait for the song before to drain, which only the state
// change of uridecodebin3 ends.)
void TakeDown(GstElement* playbin, int gstState);
// TakeDown, on a thread of its own; false when it did not finish within the
// bound (GStreamer's own threads then wait for each other inside it).
bool TakeDownWithin(GstElement* playbin, int gstState, std::chrono::milliseconds bound);
// How long taking a pipeline down may take: milliseconds as a rule, a
// little more on a machine that is busy elsewhere.
constexpr std::chrono::milliseconds kTakeDownBound{2500};

}  // namespace player::detail

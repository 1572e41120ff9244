#pragma once
// DurationProbe: finds the exact length of a song that playbin cannot tell
// at preroll.
//
// Streams without a length in their header (mp3 without a Xing frame, the
// common case) get one from playbin only while playing, and then only as an
// estimate from the bit rate. The probe runs a second, decoder-less
// pipeline (filesrc ! parsebin ! fakesink) over the file as fast as it can
// be read, and takes the end time of the last parsed frame. A three-minute
// mp3 takes a few milliseconds.
//
// Threads: the probe pipeline's streaming thread writes endTime_ (atomic)
// and, at the end, result_ under mutex_; the owner's thread reads them.
// The owner creates and destroys the probe on one thread (the player's
// worker); the destructor sets the pipeline to NULL, which joins its
// streaming threads, so no callback runs after it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

typedef struct _GstElement GstElement;

namespace player {

class DurationProbe {
public:
    // Starts probing the file at hostPath. onDone runs once, on a GStreamer
    // thread (or inside the constructor when the probe cannot start), with
    // the length in seconds, or nothing when the probe failed.
    using Done = std::function<void(std::optional<double>)>;
    DurationProbe(const std::string& hostPath, Done onDone);
    ~DurationProbe();
    DurationProbe(const DurationProbe&) = delete;
    DurationProbe& operator=(const DurationProbe&) = delete;

    // Whether the probe has finished, and the length in seconds when it
    // found one.
    bool Finished();
    std::optional<double> Result();

private:
    void Finish(bool success);

    GstElement* pipeline_ = nullptr;  // owned; immutable after the constructor
    GstElement* sink_ = nullptr;      // owned by pipeline_
    const Done onDone_;
    std::atomic<int64_t> endTime_{-1};  // nanoseconds, written by the streaming thread

    std::mutex mutex_;
    bool done_ = false;             // protected by mutex_
    std::optional<double> result_;  // protected by mutex_

    friend struct DurationProbeCallbacks;
};

}  // namespace player

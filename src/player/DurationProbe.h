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
// The owner creates, waits on and destroys the probe on one thread; the
// destructor sets the pipeline to NULL, which joins its streaming threads,
// so no callback runs after it.

#include <atomic>
#include <chrono>
#include <condition_variable>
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
    // thread, when the result is known (or the probe failed).
    DurationProbe(const std::string& hostPath, std::function<void()> onDone);
    ~DurationProbe();
    DurationProbe(const DurationProbe&) = delete;
    DurationProbe& operator=(const DurationProbe&) = delete;

    // Waits up to bound for the probe to finish; gives the length in
    // seconds when it is known by then.
    std::optional<double> Wait(std::chrono::milliseconds bound);
    // The length in seconds when the probe has finished with one.
    std::optional<double> Result();

private:
    void Finish(bool success);

    GstElement* pipeline_ = nullptr;  // owned; immutable after the constructor
    GstElement* sink_ = nullptr;      // owned by pipeline_
    const std::function<void()> onDone_;
    std::atomic<int64_t> endTime_{-1};  // nanoseconds, written by the streaming thread

    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;             // protected by mutex_
    std::optional<double> result_;  // protected by mutex_

    friend struct DurationProbeCallbacks;
};

}  // namespace player

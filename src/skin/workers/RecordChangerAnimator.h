#pragma once
// The record changer: one run per song start, each on a thread of its own
// that ends by itself after its sequence.
//
// Who owns what: the main window's DrawingWorkers owns one
// RecordChangerAnimator, which owns every run it started until the run has
// ended. Runs may overlap, but at most kMaxRuns are alive at once: a song
// start that finds them all still going ends the oldest first. A run shares
// ownership of all it touches: the frames (cut once, immutable, shared by
// every run), the screen surface and its own gate. At shutdown every run is
// told to stop through its gate and the workers' stop, which it looks at between
// frames and which cuts its waits short, and is waited for with the same
// bound as the long-lived workers; only a run that does not end in that time
// is given up, and its shared ownership keeps it away from freed memory.
//
// Threads and locks: StartRun, StopRuns and WaitForRuns are called on the
// user-interface thread only, which alone touches the list of runs. A run
// takes one lock at a time, the screen surface's for each copy; its gate's
// lock is a leaf.

#include <QImage>
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <vector>

#include "platform/Surface.h"
#include "skin/SkinLayout.h"
#include "skin/workers/WorkerGate.h"
#include "skin/workers/WorkerThread.h"
#include "skin/workers/Workers.h"

namespace skin {

// The parameters of the record changer with its frames cut from the bitmap.
struct RecordChangerFrames {
    RecordChangerParams params;      // its bitmap pointer is not used
    std::vector<StripFrame> frames;  // shorter than the frame count past the bitmap's end

    static std::shared_ptr<const RecordChangerFrames> Cut(const RecordChangerParams& params);
};

class RecordChangerAnimator {
public:
    // Runs alive at the same time, at most.
    static constexpr int kMaxRuns = 4;
    // Frames of one sequence, at most; a skin asking for more gets this many.
    static constexpr int kMaxFrames = 1000;
    // The longest a run lasts, whatever its frame and hold times add up to.
    static constexpr std::chrono::milliseconds kMaxRunLength{10000};

    RecordChangerAnimator(const RecordChangerParams& params, std::shared_ptr<Surface> screen,
                          StopSignal stop);
    // Stops every run still going and waits for them, as StopRuns and
    // WaitForRuns do with the workers' stop wait.
    ~RecordChangerAnimator();
    RecordChangerAnimator(const RecordChangerAnimator&) = delete;
    RecordChangerAnimator& operator=(const RecordChangerAnimator&) = delete;

    // Starts one run; when the animations switch is off at its start, or the
    // frame width is not positive, it ends at once without drawing.
    void StartRun();
    // Tells every run to end at its next frame.
    void StopRuns();
    // Waits for the runs told to stop, up to timeout in all; a run that has
    // not ended by then is given up. Returns how many were given up.
    int WaitForRuns(std::chrono::milliseconds timeout);
    // Runs started and not yet ended, in the whole process.
    static int RunningCount() { return running_.load(); }

private:
    struct Run {
        std::shared_ptr<WorkerGate> gate;
        WorkerThread thread;
    };
    static void Play(const RecordChangerFrames& frames, Surface& screen,
                     const std::atomic<bool>& stop, WorkerGate& gate);
    void ForgetEnded();

    std::shared_ptr<const RecordChangerFrames> frames_;
    std::shared_ptr<Surface> screen_;
    StopSignal stop_;
    std::deque<std::unique_ptr<Run>> runs_;  // oldest first
    static inline std::atomic<int> running_{0};
};

}  // namespace skin

#pragma once
// The record changer: one run per song start, each on a thread of its own
// that ends by itself after its sequence.
//
// Who owns what: a run is detached the moment it starts, and nobody waits
// for it, not even the shutdown. It therefore holds shared ownership of all
// it touches: the frames (cut once, immutable, shared by every run) and the
// screen surface, so a run that outlives the main window still draws into a
// live image. The screen's update callback must stay safe to call for as long
// as the surface lives (the window clears it when it goes). A run takes one
// lock at a time, the screen surface's, for each copy.

#include <QImage>
#include <atomic>
#include <memory>
#include <vector>

#include "platform/Surface.h"
#include "skin/SkinLayout.h"
#include "skin/Workers.h"

namespace skin {

// The parameters of the record changer with its frames cut from the bitmap.
struct RecordChangerFrames {
    RecordChangerParams params;      // its bitmap pointer is not used
    std::vector<StripFrame> frames;  // shorter than the frame count past the bitmap's end

    static std::shared_ptr<const RecordChangerFrames> Cut(const RecordChangerParams& params);
};

class RecordChangerAnimator {
public:
    // Starts one run; when the animations switch is off at its start, or the
    // frame width is not positive, it ends at once without drawing.
    static void StartRun(std::shared_ptr<const RecordChangerFrames> frames,
                         std::shared_ptr<Surface> screen);
    // Runs started and not yet ended, in the whole process.
    static int RunningCount() { return running_.load(); }

private:
    static void Run(const RecordChangerFrames& frames, Surface& screen);
    static inline std::atomic<int> running_{0};
};

}  // namespace skin

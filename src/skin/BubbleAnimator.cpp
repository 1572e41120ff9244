#include "skin/BubbleAnimator.h"

#include <algorithm>

#include "skin/Workers.h"

namespace skin {

BubbleAnimator::BubbleAnimator(const BubbleParams& params, std::shared_ptr<Surface> screen,
                               StopSignal stop)
    : shared_(std::make_shared<Shared>()) {
    shared_->gate = std::make_shared<WorkerGate>(1);
    shared_->screen = std::move(screen);
    shared_->stop = std::move(stop);
    shared_->params = params;
    shared_->params.bitmap = nullptr;
    // Cutting the frames here gives the thread deep copies of its own, so
    // nothing it reads is shared with the skin's bitmaps.
    const int count = std::min(params.frameCount, kMaxFrames);
    shared_->frames = CutFrames(params.bitmap, params.frameWidth, params.frameHeight, count, false);
    shared_->mirrored =
        CutFrames(params.bitmap, params.frameWidth, params.frameHeight, count, true);
    thread_.Start(shared_->gate, [shared = shared_] { Run(shared); });
}

bool BubbleAnimator::WaitForEnd(std::chrono::milliseconds timeout) {
    return thread_.WaitForEnd(timeout);
}

void BubbleAnimator::Run(const std::shared_ptr<Shared>& shared) {
    WorkerGate& gate = *shared->gate;
    const std::atomic<bool>& stop = *shared->stop;
    const BubbleParams& p = shared->params;
    gate.Checkpoint();
    if (WorkerEnding(stop, gate)) {
        gate.MarkEnded();
        return;
    }
    if (p.frameWidth <= 0 || p.frameCount <= 0) {
        // Empty frames: nothing to draw, only the end to wait for.
        while (gate.SuspendSelf() && !WorkerEnding(stop, gate)) {
        }
        gate.MarkEnded();
        return;
    }
    // A frame time of 0 would redraw without pause and flood the window with
    // updates; one millisecond keeps such a skin from taking a whole core.
    const auto frameTime = std::chrono::milliseconds(std::max(p.frameTime, 1));
    const QRect left = FrameTarget(p.x, p.y, p.frameWidth, p.frameHeight);
    // The mirror image ends at x + mirror distance.
    const QRect right = FrameTarget(int64_t{p.x} + p.mirrorDistance - p.frameWidth, p.y,
                                    p.frameWidth, p.frameHeight);
    const int cut = static_cast<int>(shared->frames.size());
    // The stop is looked at between cycles, so a cycle must stay short
    // whatever the skin asks for: a stop cuts every wait short, and a cycle
    // of at most kMaxFrames frames then ends at once.
    const int count = std::min(p.frameCount, kMaxFrames);
    for (;;) {
        for (int f = 0; f < count; ++f) {
            // Frames past the end of the bitmap (or of an empty one) keep
            // their time but draw nothing, as every empty bitmap does.
            if (f < cut) {
                CopyToScreen(*shared->screen, shared->frames[f], left);
                if (p.mirrorDistance != 0) {
                    CopyToScreen(*shared->screen, shared->mirrored[f], right);
                }
            }
            // A stop only cuts the wait short; the flag itself is looked at
            // between cycles.
            gate.SleepFor(frameTime);
        }
        if (WorkerEnding(stop, gate))
            break;
    }
    gate.MarkEnded();
}

}  // namespace skin

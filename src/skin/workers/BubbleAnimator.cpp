#include "skin/workers/BubbleAnimator.h"

#include <algorithm>

#include "platform/PixelScale.h"
#include "skin/Drawing.h"
#include "skin/workers/Workers.h"

namespace skin {

namespace {

// Puts the frame into the screen surface and has the window show it: by the
// window system's own copy of picture `picture` when `direct` takes it, else
// through an update request of what changed. A frame the window system shows
// is left pending in the surface (slot `slot`), so that it is copied only when
// something else uses the surface, a repaint among them.
void DrawFrame(Surface& screen, const StripFrame& frame, const QRect& target,
               platform::WindowFrames* direct, size_t picture, int slot) {
    if (frame.image.isNull() || target.isEmpty())
        return;
    const QPoint at = target.topLeft() + frame.offset;
    const QRect whole = platform::LogicalRect(frame.image);
    QRect changed;
    if (direct) {
        changed = screen.CopyLater(slot, frame.image, whole, at, &CopyPixels);
        if (changed.isEmpty() || direct->Show(picture, at))
            return;
    } else {
        auto guard = screen.Lock();
        changed = CopyPixels(screen.Image(), frame.image, whole, at);
    }
    if (!changed.isEmpty())
        screen.RequestUpdate(changed);
}

}  // namespace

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
    thread_.Start(shared_->gate, "bubbles", [shared = shared_] { Run(shared); });
}

std::vector<QImage> BubbleAnimator::Pictures() const {
    std::vector<QImage> pictures;
    for (const auto* list : {&shared_->frames, &shared_->mirrored})
        for (const StripFrame& frame : *list) pictures.push_back(frame.image);
    return pictures;
}

void BubbleAnimator::ShowOn(std::shared_ptr<platform::WindowFrames> frames) {
    std::lock_guard guard(shared_->directLock);
    shared_->direct = std::move(frames);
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
    using Clock = std::chrono::steady_clock;
    // When the next frame is due. Window frames that can wait are handed the
    // frames up to kAhead before their time, each behind its wait, so the
    // thread wakes once for several frames; a pause lets those run out.
    Clock::time_point due = Clock::now();
    for (;;) {
        for (int f = 0; f < count; ++f) {
            bool waiting = false;
            std::shared_ptr<platform::WindowFrames> direct;
            // Frames past the end of the bitmap (or of an empty one) keep
            // their time but draw nothing, as every empty bitmap does.
            if (f < cut) {
                {
                    std::lock_guard guard(shared->directLock);
                    direct = shared->direct;
                }
                waiting = direct && direct->WaitUntil(due);
                const auto k = static_cast<size_t>(f);
                DrawFrame(*shared->screen, shared->frames[k], left, direct.get(), k, 0);
                if (p.mirrorDistance != 0) {
                    DrawFrame(*shared->screen, shared->mirrored[k], right, direct.get(),
                              shared->frames.size() + k, 1);
                }
                // Both tubes go to the window system together; waiting
                // frames go with the rest of their batch.
                if (direct && !waiting)
                    direct->Flush();
            }
            const Clock::time_point shown = due;
            due += frameTime;
            if (!waiting) {
                // A stop only cuts the wait short; the flag itself is looked
                // at between cycles.
                gate.SleepFor(frameTime);
                due = std::max(due, Clock::now());
                continue;
            }
            if (due <= Clock::now() + kAhead)
                continue;
            // The batch goes where its frames went.
            direct->Flush();
            // Awake again one frame before the last one handed over is
            // shown: the next batch then reaches the window system while it
            // still holds a wait of these frames, and it takes the batch in
            // when it wakes for that frame rather than waking for it
            // separately. After a pause the frames go on from then.
            gate.SleepFor(
                std::chrono::ceil<std::chrono::milliseconds>(shown - frameTime - Clock::now()));
            // Ending: no more frames are handed over ahead of their time.
            if (WorkerEnding(stop, gate))
                break;
            due = std::max(due, Clock::now());
        }
        if (WorkerEnding(stop, gate))
            break;
    }
    gate.MarkEnded();
}

}  // namespace skin

#include "skin/RecordChangerAnimator.h"

#include <chrono>
#include <thread>

#include "settings/OptionFlags.h"
#include "skin/Workers.h"

namespace skin {

namespace {

void Wait(int milliseconds) {
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace

std::shared_ptr<const RecordChangerFrames> RecordChangerFrames::Cut(
    const RecordChangerParams& params) {
    auto cut = std::make_shared<RecordChangerFrames>();
    cut->params = params;
    cut->params.bitmap = nullptr;
    cut->frames =
        CutFrames(params.bitmap, params.frameWidth, params.frameHeight, params.frameCount, false);
    return cut;
}

void RecordChangerAnimator::StartRun(std::shared_ptr<const RecordChangerFrames> frames,
                                     std::shared_ptr<Surface> screen) {
    if (!frames || !screen)
        return;
    // Counted before the thread exists so that a caller asking right after
    // the start already sees the run.
    running_.fetch_add(1);
    std::thread([frames = std::move(frames), screen = std::move(screen)] {
        Run(*frames, *screen);
        running_.fetch_sub(1);
    }).detach();
}

void RecordChangerAnimator::Run(const RecordChangerFrames& cut, Surface& screen) {
    const RecordChangerParams& p = cut.params;
    if (p.frameWidth <= 0 || !options::Animations())
        return;
    const QRect target = FrameTarget(p.x, p.y, p.frameWidth, p.frameHeight);
    // Frames past the end of the bitmap (or of an empty one) keep the timing
    // of the sequence and draw nothing.
    auto draw = [&](int f) {
        if (f < static_cast<int>(cut.frames.size()))
            CopyToScreen(screen, cut.frames[f], target);
    };
    for (int f = 0; f < p.frameCount; ++f) {
        draw(f);
        Wait(p.frameTime);
    }
    if (p.holdTime <= 0)
        return;
    Wait(p.holdTime);
    for (int f = p.frameCount - 1; f >= 0; --f) {
        draw(f);
        Wait(p.frameTime);
    }
}

}  // namespace skin

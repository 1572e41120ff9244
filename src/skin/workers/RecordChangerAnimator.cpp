#include "skin/workers/RecordChangerAnimator.h"

#include <algorithm>

#include "settings/OptionFlags.h"
#include "skin/workers/Workers.h"

namespace skin {

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

std::shared_ptr<const RecordChangerFrames> RecordChangerFrames::Cut(
    const RecordChangerParams& params) {
    auto cut = std::make_shared<RecordChangerFrames>();
    cut->params = params;
    cut->params.bitmap = nullptr;
    // More frames than a run ever shows are never cut.
    const int count = std::min(params.frameCount, RecordChangerAnimator::kMaxFrames);
    cut->frames = CutFrames(params.bitmap, params.frameWidth, params.frameHeight, count, false);
    return cut;
}

RecordChangerAnimator::RecordChangerAnimator(const RecordChangerParams& params,
                                             std::shared_ptr<Surface> screen, StopSignal stop)
    : frames_(RecordChangerFrames::Cut(params)),
      screen_(std::move(screen)),
      stop_(std::move(stop)) {}

RecordChangerAnimator::~RecordChangerAnimator() {
    StopRuns();
    WaitForRuns(DrawingWorkers::kStopWait);
}

void RecordChangerAnimator::StartRun() {
    if (!screen_)
        return;
    ForgetEnded();
    // Song starts in quick succession would otherwise pile up threads that
    // all draw the same turntable; the oldest run makes room for the newest.
    while (static_cast<int>(runs_.size()) >= kMaxRuns) {
        runs_.front()->gate->Stop();
        runs_.front()->thread.WaitForEnd(DrawingWorkers::kStopWait);
        runs_.pop_front();
    }
    auto run = std::make_unique<Run>();
    run->gate = std::make_shared<WorkerGate>();
    // Counted before the thread exists so that a caller asking right after
    // the start already sees the run.
    running_.fetch_add(1);
    run->thread.Start(run->gate, "record changer",
                      [frames = frames_, screen = screen_, stop = stop_, gate = run->gate] {
                          Play(*frames, *screen, *stop, *gate);
                          running_.fetch_sub(1);
                          gate->MarkEnded();
                      });
    runs_.push_back(std::move(run));
}

void RecordChangerAnimator::StopRuns() {
    for (const auto& run : runs_) run->gate->Stop();
}

int RecordChangerAnimator::WaitForRuns(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    int givenUp = 0;
    for (const auto& run : runs_) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::max(deadline - Clock::now(), Clock::duration::zero()));
        if (!run->thread.WaitForEnd(left))
            ++givenUp;
    }
    runs_.clear();
    return givenUp;
}

void RecordChangerAnimator::ForgetEnded() {
    std::erase_if(runs_, [](const std::unique_ptr<Run>& run) {
        if (!run->gate->WaitEnded(std::chrono::milliseconds(0)))
            return false;
        run->thread.WaitForEnd(std::chrono::milliseconds(0));  // joins it
        return true;
    });
}

void RecordChangerAnimator::Play(const RecordChangerFrames& cut, Surface& screen,
                                 const std::atomic<bool>& stop, WorkerGate& gate) {
    const RecordChangerParams& p = cut.params;
    if (p.frameWidth <= 0 || !settings::options::Animations())
        return;
    const auto deadline = Clock::now() + kMaxRunLength;
    // Waits the given time, cut short by a stop or by the end of the run's
    // time; false when the run is to end.
    const auto wait = [&](int milliseconds) {
        if (milliseconds > 0) {
            const auto until =
                std::min(Clock::now() + std::chrono::milliseconds(milliseconds), deadline);
            // Rounded up, so that a wait never ends just short of the
            // deadline and leaves the rest of the sequence no time at all.
            gate.SleepFor(std::chrono::ceil<std::chrono::milliseconds>(
                std::max(until - Clock::now(), Clock::duration::zero())));
        }
        return !WorkerEnding(stop, gate) && Clock::now() < deadline;
    };
    const QRect target = FrameTarget(p.x, p.y, p.frameWidth, p.frameHeight);
    const int count = std::min(p.frameCount, kMaxFrames);
    // Frames past the end of the bitmap (or of an empty one) keep the timing
    // of the sequence and draw nothing.
    const auto draw = [&](int f) {
        if (f < static_cast<int>(cut.frames.size()))
            CopyToScreen(screen, cut.frames[f], target);
    };
    if (WorkerEnding(stop, gate))
        return;
    for (int f = 0; f < count; ++f) {
        draw(f);
        if (!wait(p.frameTime))
            return;
    }
    if (p.holdTime <= 0)
        return;
    if (!wait(p.holdTime))
        return;
    for (int f = count - 1; f >= 0; --f) {
        draw(f);
        if (!wait(p.frameTime))
            return;
    }
}

}  // namespace skin

/*
 * Cuts animation strips into frames, copies pictures to the screen surface and steers the worker
 * threads that draw them. DrawingWorkers passes the window's calls on as suspensions and
 * resumptions of each worker's gate, and hands titles over through a shared block. Calls for a
 * worker that has not been started do nothing. Shutdown takes two steps: WakeForStop tells all
 * workers to end, then WaitForWorkers collects them.
 */
#include "skin/workers/Workers.h"

#include <limits>

#include "platform/PixelScale.h"
#include "settings/OptionFlags.h"
#include "skin/Drawing.h"
#include "skin/workers/BubbleAnimator.h"
#include "skin/workers/PageDrawer.h"
#include "skin/workers/RecordChangerAnimator.h"
#include "skin/workers/TitleScroller.h"

namespace skin {

QRect FrameTarget(int64_t frameX, int64_t frameY, int frameWidth, int frameHeight) {
    constexpr int64_t kMin = std::numeric_limits<int>::min();
    constexpr int64_t kMax = std::numeric_limits<int>::max();
    if (frameWidth <= 0 || frameHeight <= 0)
        return {};
    // The sums are made in 64 bits, so they can pass the int range and be caught: x 2147483647
    // with width 10 gives 2147483657, and the result is an empty rectangle.
    if (frameX < kMin || frameY < kMin || frameX + frameWidth > kMax ||
        frameY + frameHeight > kMax) {
        return {};
    }
    return QRect(static_cast<int>(frameX), static_cast<int>(frameY), frameWidth, frameHeight);
}

std::vector<StripFrame> CutFrames(const BitmapSlot* bitmap, int frameWidth, int frameHeight,
                                  int frameCount, bool mirrored) {
    std::vector<StripFrame> frames;
    if (!bitmap || bitmap->IsEmpty() || frameWidth <= 0 || frameHeight <= 0)
        return frames;
    const QImage& source = bitmap->image;
    // Only the frames that start inside the bitmap can show anything; a
    // skin's frame count is not trusted to size the list.
    const QRect whole = platform::LogicalRect(source);
    const int scale = platform::ImageScale(source);
    // Rounds up so that a last, partly covered frame counts: a bitmap 250 wide with frames of 100
    // gives (250 + 99) / 100 = 3, the third being only 50 wide. A negative frameCount makes count
    // negative and the loop is skipped.
    const int64_t inside = (int64_t{whole.width()} + frameWidth - 1) / frameWidth;
    const int count = static_cast<int>(std::min<int64_t>(frameCount, inside));
    for (int f = 0; f < count; ++f) {
        const QRect frame(f * frameWidth, 0, frameWidth, frameHeight);
        const QRect clipped = frame & whole;
        StripFrame cut;
        if (!clipped.isEmpty()) {
            // Cut at the picture's own resolution; the copy keeps its scale.
            cut.image = source.copy(clipped.x() * scale, clipped.y() * scale,
                                    clipped.width() * scale, clipped.height() * scale);
            cut.offset = clipped.topLeft() - frame.topLeft();
            if (mirrored) {
                cut.image = cut.image.mirrored(true, false);
                // What was missing on the right is missing on the left after the flip: a 50 wide
                // piece of a 100 wide frame moves from offset 0 to 100 - 0 - 50 = 50.
                cut.offset.setX(frameWidth - cut.offset.x() - clipped.width());
            }
            cut.image.setDevicePixelRatio(scale);
        }
        // Added even when the cut is empty, so the index in the list stays the frame number.
        frames.push_back(std::move(cut));
    }
    return frames;
}

// Only the target's corner places the picture; its size is merely tested for being empty, and
// nothing is scaled to it.
void CopyToScreen(Surface& screen, const StripFrame& frame, const QRect& target) {
    if (frame.image.isNull() || target.isEmpty())
        return;
    CopyToScreen(screen, frame.image, platform::LogicalRect(frame.image),
                 target.topLeft() + frame.offset);
}

void CopyToScreen(Surface& screen, const QImage& source, const QRect& sourceRect, QPoint at) {
    QRect changed;
    {
        // The inner block gives the surface's lock back before the update is requested, so the
        // lock is held for the pixel copy alone.
        auto guard = screen.Lock();
        changed = CopyPixels(screen.Image(), source, sourceRect, at);
    }
    if (!changed.isEmpty())
        screen.RequestUpdate(changed);
}

TitleScrollerParams TitleScrollerParams::FromLayout(const SkinLayout& layout, int clientWidth) {
    TitleScrollerParams p;
    p.stripX = layout.titleStripX;
    p.stripY = layout.titleStripY;
    p.stripWidth = layout.titleStripW;
    p.titleFont = layout.titleFont;
    // The masks keep the low 8 bits, so each part is within the 0 to 255 that QColor accepts; 300
    // becomes 44.
    p.background =
        QColor(layout.titleBgRed & 0xff, layout.titleBgGreen & 0xff, layout.titleBgBlue & 0xff);
    p.clientWidth = clientWidth;
    p.scale = layout.scale;
    return p;
}

DrawingWorkers::DrawingWorkers(std::shared_ptr<Surface> screen)
    : screen_(std::move(screen)), title_(std::make_shared<TitleShared>()) {}

DrawingWorkers::~DrawingWorkers() {
    // The workers' own destructors stop them at their next safe point and
    // wait; one that was given up earlier is no longer ours.
    stop_->store(true);
    recordChanger_.reset();
    scroller_.reset();
    page_.reset();
    bubbles_.reset();
}

void DrawingWorkers::StartWorkers(const BubbleParams& bubbles,
                                  const RecordChangerParams& recordChanger, PageDrawerParams page) {
    // Cleared before any thread is started, because a worker that finds the stop set ends.
    stop_->store(false);
    bubbles_ = std::make_unique<BubbleAnimator>(bubbles, screen_, stop_);
    bubbles_->Gate().Resume();
    // The new gate holds no suspension from the switch, so the flag must start over with it;
    // otherwise a later switch-on would take back a suspension that was never made.
    bubblesPausedBySwitch_ = false;
    page_ = std::make_unique<PageDrawer>(std::move(page), stop_);
    recordChanger_ = std::make_unique<RecordChangerAnimator>(recordChanger, screen_, stop_);
}

// The new scroller gets the same title block, so a text set before this call is still waiting when
// the scroller is first woken.
void DrawingWorkers::StartTitleScroller(const TitleScrollerParams& params) {
    title_->titleHover.store(false);
    scroller_ = std::make_unique<TitleScroller>(params, title_, screen_, stop_);
}

// The switch, the mini bar and a hidden window all add to the one count of the bubbles' gate. With
// the switch off and the window hidden it is 2; showing the window lowers it to 1 and the bubbles
// stay asleep until the switch is on again.
void DrawingWorkers::ApplyAnimationSwitch() {
    if (!bubbles_)
        return;
    const bool on = settings::options::Animations();
    // Only a change of the switch touches the count, so calling this again
    // and again neither stacks suspensions nor wakes a bubble thread that
    // something else holds asleep.
    if (!on && !bubblesPausedBySwitch_) {
        bubbles_->Gate().Suspend();
        bubblesPausedBySwitch_ = true;
    } else if (on && bubblesPausedBySwitch_) {
        bubbles_->Gate().Resume();
        bubblesPausedBySwitch_ = false;
    }
}

void DrawingWorkers::StartRecordChanger() {
    if (recordChanger_)
        recordChanger_->StartRun();
}

void DrawingWorkers::RedrawPage() {
    if (page_)
        page_->Gate().Resume();
}

void DrawingWorkers::WakeTitleScroller() {
    if (scroller_)
        scroller_->Gate().Resume();
}

// Only stores the text; a sleeping scroller notices it at the next WakeTitleScroller. Set the text
// first and wake afterwards, since a scroller woken with no title waiting and no hover goes back
// to sleep. Of two texts set before it looks, only the later is shown.
void DrawingWorkers::SetTitleText(const std::string& text) {
    std::lock_guard guard(title_->lock);
    title_->titleText = text;
    title_->titleChanged = true;
}

void DrawingWorkers::SetTitleHover(bool on) {
    title_->titleHover.store(on);
}

// Stays 0 until the scroller has laid out its first title.
int DrawingWorkers::TitleLineHeight() const {
    return title_->titleLineHeight.load();
}

// No flag guards this pair, unlike the switch and the shown state: two pauses need two
// resumptions, and a resumption too many would take back a suspension made for another reason.
void DrawingWorkers::PauseForMiniBar() {
    if (page_)
        page_->Gate().Suspend();
    if (bubbles_)
        bubbles_->Gate().Suspend();
}

void DrawingWorkers::ResumeAfterMiniBar() {
    if (bubbles_)
        bubbles_->Gate().Resume();
    if (page_)
        page_->Gate().Resume();
}

void DrawingWorkers::SetWindowShown(bool shown) {
    if (!bubbles_)
        return;
    if (!shown && !bubblesPausedWhileHidden_) {
        bubbles_->Gate().Suspend();
        bubblesPausedWhileHidden_ = true;
    } else if (shown && bubblesPausedWhileHidden_) {
        bubbles_->Gate().Resume();
        bubblesPausedWhileHidden_ = false;
    }
}

std::vector<QImage> DrawingWorkers::BubblePictures() const {
    return bubbles_ ? bubbles_->Pictures() : std::vector<QImage>{};
}

// Frames given before StartWorkers are dropped, as they are not kept for a later bubble animator.
void DrawingWorkers::ShowBubblesOn(std::shared_ptr<platform::WindowFrames> frames) {
    if (bubbles_)
        bubbles_->ShowOn(std::move(frames));
}

void DrawingWorkers::WakeForStop() {
    // Set before the gates are released, so a woken worker already sees the stop. A stopped gate
    // stays stopped; drawing again takes newly started workers.
    stop_->store(true);
    // One resumption each, as the stopping protocol has it; Stop then
    // releases a worker that still carries further suspensions (bubbles
    // paused by the switch while their frames are empty, say), which would
    // otherwise only be given up after the full wait.
    for (WorkerGate* gate :
         {bubbles_ ? &bubbles_->Gate() : nullptr, page_ ? &page_->Gate() : nullptr,
          scroller_ ? &scroller_->Gate() : nullptr}) {
        if (!gate)
            continue;
        gate->Resume();
        gate->Stop();
    }
    if (recordChanger_)
        recordChanger_->StopRuns();
}

// Call WakeForStop first, as nothing here tells a worker to end. All are told at once, so the
// later ones can finish while an earlier one is awaited; at worst the four waits of 5 seconds add
// up to 20.
int DrawingWorkers::WaitForWorkers() {
    int givenUp = 0;
    if (bubbles_ && !bubbles_->WaitForEnd(kStopWait))
        ++givenUp;
    if (page_ && !page_->WaitForEnd(kStopWait))
        ++givenUp;
    if (scroller_ && !scroller_->WaitForEnd(kStopWait))
        ++givenUp;
    if (recordChanger_)
        givenUp += recordChanger_->WaitForRuns(kStopWait);
    return givenUp;
}

const WorkerGate* DrawingWorkers::Gate(Worker w) const {
    switch (w) {
        case Worker::Bubbles:
            return bubbles_ ? &bubbles_->Gate() : nullptr;
        case Worker::Page:
            return page_ ? &page_->Gate() : nullptr;
        case Worker::Title:
            return scroller_ ? &scroller_->Gate() : nullptr;
    }
    // Reached only by a value that is none of the enumerators.
    return nullptr;
}

int DrawingWorkers::RecordChangerRuns() {
    return RecordChangerAnimator::RunningCount();
}

}  // namespace skin

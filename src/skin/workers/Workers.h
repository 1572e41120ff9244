#pragma once
// The drawing workers of the main window, seen from the window: the bubbles
// in the tubes, the record changer, the page drawer and the title scroller.
//
// Who owns what: the main window owns one DrawingWorkers, which owns the
// three long-lived worker objects and the record changer with its runs. Each
// worker thread shares ownership (std::shared_ptr) of everything it touches:
// its gate, its parameters, its cut frames, the screen surface, the workers'
// stop and the callbacks it was given. Every thread is told to stop and
// waited for before DrawingWorkers goes; one given up after the stop wait
// therefore never touches freed memory, and the callbacks handed to the page
// drawer must in turn hold shared ownership of what they use.
//
// Threads: every call below is made on the user-interface thread. The workers
// only draw: the bubbles, the record changer and the title onto the screen
// surface (three areas that never overlap), the page drawer into the back
// buffer through its drawPage callback. The bubbles also show their frames on
// the window through the window frames they are given, if any.
//
// Lock order: browse state, then back buffer (both taken inside drawPage),
// then screen surface; the title hand-over lock and the gates' locks are
// leaves and are never held while another lock is taken.
//
// The browse state is kept from the page drawer by the browse-state lock,
// which drawPage holds for a whole pass and the user-interface thread holds
// while it rewrites the list: the drawer never reads the state while it
// changes, and it is never held off while it owns a lock that the listing
// needs, so the listing does not suspend the drawer.

#include <QImage>
#include <QRect>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Surface.h"
#include "platform/WindowFrames.h"
#include "skin/SkinLayout.h"

namespace skin {

class BubbleAnimator;
class PageDrawer;
class TitleScroller;
class WorkerGate;
class RecordChangerAnimator;
struct TitleShared;

// The drawing workers' stop: false while they may draw, true once their
// owner has told them to end (DrawingWorkers::WakeForStop). Each worker
// thread holds shared ownership of it, so a thread given up at shutdown can
// still look at it after its DrawingWorkers has gone.
using StopSignal = std::shared_ptr<const std::atomic<bool>>;

// One frame of an animation strip, already clipped to the bitmap: `image`
// belongs at `offset` inside the frame's rectangle. A frame that lies
// wholly outside the bitmap has a null image and draws nothing.
struct StripFrame {
    QImage image;
    QPoint offset;
};
// Frames 0 .. frameCount - 1 of a strip of frameWidth x frameHeight frames,
// as deep copies. Frames past the bitmap's right edge are left out (the
// result may be shorter than frameCount; those frames draw nothing). With
// mirrored set each frame is flipped left to right, its offset with it.
std::vector<StripFrame> CutFrames(const BitmapSlot* bitmap, int frameWidth, int frameHeight,
                                  int frameCount, bool mirrored);
// The frame's rectangle at frameX, frameY, or an empty one when the skin's
// numbers do not fit the coordinate range.
QRect FrameTarget(int64_t frameX, int64_t frameY, int frameWidth, int frameHeight);

// Copies the frame 1:1 onto the screen surface into the frame rectangle
// `target`, under the surface's lock, then asks for an update of what
// changed. Frames outside the surface are clipped.
void CopyToScreen(Surface& screen, const StripFrame& frame, const QRect& target);
// Copies the rectangle sourceRect of source to the screen at `at`.
void CopyToScreen(Surface& screen, const QImage& source, const QRect& sourceRect, QPoint at);

struct PageDrawerParams {
    // Draws every card of the current page into the back buffer; it takes
    // the browse-state lock and then the back buffer's lock itself.
    std::function<void()> drawPage;
    // Has the given rectangle of the back buffer copied to the screen.
    std::function<void(const QRect&)> invalidate;
    QRect gridBounds;
};

struct TitleScrollerParams {
    int stripX = 0, stripY = 0, stripWidth = 0;
    SkinFont titleFont;
    QColor background = Qt::black;
    int clientWidth = 0;  // width of the strip image
    int scale = 1;        // picture scale of the strip, the screen surface's

    static TitleScrollerParams FromLayout(const SkinLayout& layout, int clientWidth);
};

class DrawingWorkers {
public:
    // The time each long-lived worker is waited for at shutdown.
    static constexpr std::chrono::milliseconds kStopWait{5000};

    explicit DrawingWorkers(std::shared_ptr<Surface> screen);
    // Ends whatever is still running, as WakeForStop and WaitForWorkers.
    ~DrawingWorkers();
    DrawingWorkers(const DrawingWorkers&) = delete;
    DrawingWorkers& operator=(const DrawingWorkers&) = delete;

    // Clears the stop, starts the bubbles (running) and the page drawer
    // (asleep until the first RedrawPage), and keeps the record changer's
    // parameters for every later run.
    void StartWorkers(const BubbleParams& bubbles, const RecordChangerParams& recordChanger,
                      PageDrawerParams page);
    // Starts the title scroller asleep and clears TitleHover.
    void StartTitleScroller(const TitleScrollerParams& params);

    // Bubbles run exactly while settings::options::Animations() is on, however often
    // this is called.
    void ApplyAnimationSwitch();
    // One run of the record changer on a thread of its own, which ends by
    // itself; runs may overlap, a few at a time.
    void StartRecordChanger();
    void RedrawPage();
    void WakeTitleScroller();
    // Hands a new title to the scroller (TitleText and TitleChanged together).
    void SetTitleText(const std::string& text);
    void SetTitleHover(bool on);
    int TitleLineHeight() const;

    // Pause the page drawer, then the bubbles; the resumption undoes both in
    // the reverse order, so each gets back the state it had.
    void PauseForMiniBar();
    void ResumeAfterMiniBar();
    // Nobody sees the tubes of a minimised or covered-up window, so the
    // bubbles sleep while it is not on the screen and go on where they were
    // when it comes back. Only a change touches the count, as for the switch.
    void SetWindowShown(bool shown);
    // The bubbles' pictures, numbered as they are shown through window
    // frames (the straight frames, then the mirrored ones); none before
    // StartWorkers.
    std::vector<QImage> BubblePictures() const;
    // From the next bubble frame on, the tubes are shown through `frames`,
    // which keeps the window system's copies of BubblePictures(), instead of
    // through update requests; null goes back to update requests.
    void ShowBubblesOn(std::shared_ptr<platform::WindowFrames> frames);

    // First half of the shutdown: the stop set, each long-lived worker woken
    // and every record-changer run told to end at its next frame.
    void WakeForStop();
    // Second half: waits for the bubbles, the page drawer and the title
    // scroller in that order, up to kStopWait each, then for the
    // record-changer runs, up to kStopWait in all. A thread that has not
    // ended is given up and left to end on its own. Returns how many were
    // given up.
    int WaitForWorkers();

    // For tests and diagnostics.
    bool Stopping() const { return stop_->load(); }
    enum class Worker { Bubbles, Page, Title };
    const WorkerGate* Gate(Worker w) const;  // null when not started
    static int RecordChangerRuns();          // runs still going, process-wide

private:
    std::shared_ptr<Surface> screen_;
    // Read by every worker thread; written only here, on the user-interface
    // thread.
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<TitleShared> title_;
    std::unique_ptr<BubbleAnimator> bubbles_;
    std::unique_ptr<PageDrawer> page_;
    std::unique_ptr<TitleScroller> scroller_;
    std::unique_ptr<RecordChangerAnimator> recordChanger_;
    bool bubblesPausedBySwitch_ = false;
    bool bubblesPausedWhileHidden_ = false;
};

}  // namespace skin

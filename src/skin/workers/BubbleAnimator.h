#pragma once
// The bubbles rising in the two side tubes.
//
// One thread for the life of the main window. It shares with the
// user-interface thread only its gate (suspend count, stop), the workers'
// stop, the screen surface and the window frames it is given; its frames are
// cut from the bitmap when it is created, left frames and their mirror
// images, and are never changed afterwards. It takes one lock at a time: the
// screen surface's for each copy, then (after letting go of it) the window
// frames' own to show the frame, and direct_lock only to take a reference to
// the window frames.
//
// Each frame goes into the screen surface, which the window repaints from
// whenever it is uncovered. While window frames are set, the window system
// shows the frame from its own copy of it and no repaint is asked for; the
// copy into the screen surface is then left pending there (one slot a tube),
// to be made only when something else takes the surface's lock. Window
// frames that can wait get the frames of the next kAhead at once, each
// behind a wait that the window system carries out, so an idle window costs
// the thread one wake-up and one write for five or six frames, and the
// window system one wake-up a frame; the screen surface then holds the last frame handed
// over, which is what the window shows once they have run out. A frame the
// window frames do not take is repainted as before.

#include <QImage>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Surface.h"
#include "platform/WindowFrames.h"
#include "skin/SkinLayout.h"
#include "skin/workers/WorkerGate.h"
#include "skin/workers/WorkerThread.h"
#include "skin/workers/Workers.h"

namespace skin {

class BubbleAnimator {
public:
    // Frames of one cycle, at most; a skin asking for more gets this many.
    static constexpr int kMaxFrames = 1000;
    // How far ahead of their time frames are handed to window frames that
    // can wait: about the built-in cycle of six frames of 50 ms.
    static constexpr std::chrono::milliseconds kAhead{300};

    // Starts the thread asleep; Gate().Resume() lets it run.
    BubbleAnimator(const BubbleParams& params, std::shared_ptr<Surface> screen, StopSignal stop);
    BubbleAnimator(const BubbleAnimator&) = delete;
    BubbleAnimator& operator=(const BubbleAnimator&) = delete;

    WorkerGate& Gate() { return *shared_->gate; }
    // The pictures the thread shows, numbered as it hands them to window
    // frames: the straight frames, then their mirror images.
    std::vector<QImage> Pictures() const;
    // Any thread: from the next frame on, frames are shown through these
    // (null: through update requests of the screen surface).
    void ShowOn(std::shared_ptr<platform::WindowFrames> frames);
    // Waits up to timeout for the thread; when it has not ended it is given
    // up (detached). True when it ended.
    bool WaitForEnd(std::chrono::milliseconds timeout);

private:
    struct Shared {
        std::shared_ptr<WorkerGate> gate;
        std::shared_ptr<Surface> screen;
        StopSignal stop;
        BubbleParams params;               // immutable; its bitmap pointer is not used
        std::vector<StripFrame> frames;    // immutable
        std::vector<StripFrame> mirrored;  // immutable
        std::mutex directLock;
        std::shared_ptr<platform::WindowFrames> direct;  // protected by directLock
    };
    static void Run(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_;
    WorkerThread thread_;  // last: it stops and waits for the thread first
};

}  // namespace skin

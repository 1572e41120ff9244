#include "app/BubbleFrames.h"

#include <QWindow>
#include <cmath>

#include "platform/WindowFrames.h"
#include "skin/workers/Workers.h"

namespace app {

void BubbleFrames::Update(QWindow& window, int scale, skin::DrawingWorkers& workers) {
    // The copies hold the pictures at the window's scale; on another screen
    // of another ratio the tubes are repainted (and drawn down) instead.
    const bool sameScale = std::abs(window.devicePixelRatio() - scale) < 1e-6;
    if (frames_ && sameScale)
        return;
    Drop(&workers);
    if (!sameScale)
        return;
    frames_ = platform::X11WindowFrames::ForWindow(window, scale, workers.BubblePictures());
    if (frames_)
        workers.ShowBubblesOn(frames_);
}

void BubbleFrames::Drop(skin::DrawingWorkers* workers) {
    if (!frames_)
        return;
    if (workers)
        workers->ShowBubblesOn(nullptr);
    // A frame under way when the copies go is repainted instead.
    frames_->Close();
    frames_.reset();
}

}  // namespace app

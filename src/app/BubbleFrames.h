#pragma once
// BubbleFrames: the window system's copies of the bubbles' pictures, which
// the drawing workers then show in the jukebox window instead of repainting
// its tubes. Made once the window is on the screen at the pictures' own
// scale, and given up before its native window goes. The window owns it;
// it runs on the user-interface thread.

#include <memory>

class QWindow;

namespace platform {
class X11WindowFrames;
}
namespace skin {
class DrawingWorkers;
}

namespace app {

class BubbleFrames {
public:
    // The window came on the screen (again): the copies are made when it
    // shows the pictures at their own scale and has none yet; on another
    // screen of another ratio they are given up, and the tubes are
    // repainted (and drawn down) instead.
    void Update(QWindow& window, int scale, skin::DrawingWorkers& workers);
    // The copies given up, the workers told first; workers may be null.
    void Drop(skin::DrawingWorkers* workers);

private:
    std::shared_ptr<platform::X11WindowFrames> frames_;  // null: the tubes are repainted
};

}  // namespace app

#pragma once
// JukeboxFace: the jukebox window's face as assistive technology reads it
// (see ui/FaceAccessible.h): the title that plays, the songs-left counter,
// the time, the volume slider, the buttons and the cards of the page. The
// window owns it, attaches it to itself, and hands it what it reads and the
// presses it runs; everything runs on the user-interface thread.

#include <functional>

#include "app/CardFocus.h"
#include "ui/FaceAccessible.h"

namespace core {
class Commands;
}
namespace library {
struct BrowseState;
}
namespace skin {
struct SkinLayout;
}

namespace app {

class JukeboxFace : public ui::AccessibleFace {
public:
    // What the face asks of the window beyond the presses: whether the
    // window takes actions (initialised and not yet shut down), and the
    // height of a line of the title strip (0 before the strip is drawn).
    struct Window {
        std::function<bool()> live;
        std::function<int()> titleLineHeight;
    };

    JukeboxFace(const skin::SkinLayout& layout, library::BrowseState& browse, core::Commands& core,
                const CardFocus& focus, FacePresses presses, Window window);

    int FacePartCount() const override;
    ui::FacePart FacePartAt(int index) const override;
    void RunFaceAction(int index, const QString& action) override;
    void SetFaceValue(int index, double value) override;

private:
    const skin::SkinLayout& layout_;
    library::BrowseState& browse_;
    core::Commands& core_;
    const CardFocus& focus_;
    FacePresses presses_;
    Window window_;
};

}  // namespace app

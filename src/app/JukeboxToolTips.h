#pragma once
// Tooltips of the jukebox face: the cards, the turntable and the number
// boxes, at the places the skin gives.

class QWidget;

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

// Installs them on window, as an event filter that is the window's child;
// the layout, the browse state and the core outlive the window.
void InstallToolTips(QWidget& window, const skin::SkinLayout& layout, library::BrowseState& browse,
                     const core::Commands& core);

}  // namespace app

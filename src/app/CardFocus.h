#pragma once
// CardFocus: the keyboard focus over the jukebox's painted face, which has
// no child widgets of its own. It is none, the cards (a card of the page), a
// button or the slider; Tab and Shift+Tab go round them, and the arrows,
// Enter, Shift+Enter, Space and Escape act on what has it. The focused part
// wears a mark, painted over the screen's picture by the window. The window
// owns it and hands it what it works on; everything runs on the
// user-interface thread.

#include <QRect>
#include <QRegion>
#include <functional>
#include <optional>
#include <string>

#include "ui/JukeboxInput.h"

class QKeyEvent;
class QPainter;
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

// What a press on the face does beyond the core's own commands, as the
// window runs it: a control pressed, and a whole folder queued from card k
// of the page (false when the card holds no folder on disk).
struct FacePresses {
    std::function<void(ui::HitTarget target)> runControl;
    std::function<bool(int card)> queueFolder;
};

class CardFocus {
public:
    // window is repainted where the mark moves and tells assistive
    // technology of the change; all of them outlive the focus.
    CardFocus(QWidget& window, const skin::SkinLayout& layout, library::BrowseState& browse,
              core::Commands& core, FacePresses presses);

    // Tab (next) or Shift+Tab: the next part of the face that the skin
    // shows. Always takes the key.
    bool TabTo(bool next);
    // The keys of the part that has the focus; returns whether the key was
    // taken. Without a focus none is.
    bool Key(const QKeyEvent& event);
    // Keeps the focused card on an entry of the page after the page or the
    // folder changed.
    void KeepOnPage();
    void PaintMark(QPainter& painter, const QRegion& region) const;

    std::optional<ui::HitTarget> Stop() const { return stop_; }
    bool OnCards() const { return stop_ == ui::HitTarget::Card; }
    int Card() const { return card_; }

private:
    void SetStop(std::optional<ui::HitTarget> stop, int card = 0);
    // The focused card moved by delta entries, paging as it leaves the page.
    void MoveCard(int delta);
    // The rectangle the mark goes round; empty without a focus.
    QRect Rect() const;

    QWidget& window_;
    const skin::SkinLayout& layout_;
    library::BrowseState& browse_;
    core::Commands& core_;
    FacePresses presses_;
    std::optional<ui::HitTarget> stop_;  // HitTarget::Card for the cards
    int card_ = 0;
    std::string folder_;  // the folder the focused card was in
};

}  // namespace app

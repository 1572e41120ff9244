// The keyboard focus over the jukebox's face, for those who browse without
// the mouse: Tab goes from nothing to the cards, then through the buttons
// and the slider and round again (Shift+Tab backwards). On the cards the
// arrows move card by card, the page following at its edges; Enter opens
// the card as a click does; Shift+Enter and the menu key queue a folder as a
// middle click does. On a button Enter or Space presses it; on the slider
// the arrows move the knob. Escape takes the focus away, after which every
// key means again what it means without a focus. The focused part wears a
// mark in the skin's own colours, drawn over the screen's picture.
#include "app/CardFocus.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <array>
#include <mutex>

#include "core/Commands.h"
#include "library/BrowseState.h"
#include "skin/SkinLayout.h"
#include "ui/FaceAccessible.h"

using ui::HitTarget;

namespace app {
namespace {

// The order of Tab.
constexpr std::array kTabOrder = {
    HitTarget::Card,           HitTarget::PreviousButton, HitTarget::PlayButton,
    HitTarget::PauseButton,    HitTarget::StopButton,     HitTarget::NextButton,
    HitTarget::UpButton,       HitTarget::LeftArrow,      HitTarget::RightArrow,
    HitTarget::VolumeTrack,    HitTarget::HelpButton,     HitTarget::OptionsButton,
    HitTarget::MinimiseButton, HitTarget::CloseButton,
};

// How far the knob moves for one arrow key: a tenth of its range, as a
// notch of the wheel.
constexpr int kKeyStepsAcrossKnob = 10;

}  // namespace

CardFocus::CardFocus(QWidget& window, const skin::SkinLayout& layout, library::BrowseState& browse,
                     core::Commands& core, FacePresses presses)
    : window_(window),
      layout_(layout),
      browse_(browse),
      core_(core),
      presses_(std::move(presses)) {}

bool CardFocus::TabTo(bool next) {
    const int n = static_cast<int>(kTabOrder.size());
    int at = -1;
    if (stop_)
        at = static_cast<int>(std::find(kTabOrder.begin(), kTabOrder.end(), *stop_) -
                              kTabOrder.begin());
    for (int step = 1; step <= n; ++step) {
        const int i =
            at < 0 ? (next ? step - 1 : n - step) : ((at + (next ? step : -step)) % n + n) % n;
        const HitTarget t = kTabOrder[i];
        const bool usable = t == HitTarget::Card ? skin::CardCount(layout_) > 0
                                                 : ui::ElementFor(layout_, t)->width > 1;
        if (usable) {
            SetStop(t, card_);
            KeepOnPage();
            return true;
        }
    }
    return true;
}

void CardFocus::SetStop(std::optional<HitTarget> stop, int card) {
    const QRect before = Rect();
    stop_ = stop;
    card_ = card;
    const QRect after = Rect();
    if (before != after) {
        window_.update(before);
        window_.update(after);
    }
    ui::NotifyFaceChanged(window_);
}

void CardFocus::KeepOnPage() {
    if (stop_ != HitTarget::Card)
        return;
    int card = card_;
    {
        std::lock_guard lock(browse_.lock);
        // In another folder the focus starts again on the first card.
        if (browse_.browseFolder != folder_)
            card = 0;
        folder_ = browse_.browseFolder;
        const int onPage =
            std::min(skin::CardCount(layout_), browse_.entryCount - browse_.pageOffset);
        card = std::clamp(card, 0, std::max(0, onPage - 1));
    }
    if (card != card_)
        SetStop(HitTarget::Card, card);
}

void CardFocus::MoveCard(int delta) {
    const int pageSize = skin::CardCount(layout_);
    int target = 0;
    {
        std::lock_guard lock(browse_.lock);
        if (browse_.entryCount == 0)
            return;
        const int entry = browse_.pageOffset + card_;
        target = std::clamp(entry + delta, 0, browse_.entryCount - 1);
    }
    // Whole pages, as the arrows of the face turn them, until the entry is
    // on the page (the last page ends with the last entry).
    for (int turns = 0; turns < 1000; ++turns) {
        int offset = 0;
        {
            std::lock_guard lock(browse_.lock);
            offset = browse_.pageOffset;
        }
        if (target < offset)
            core_.PageBy(false, false);
        else if (target >= offset + pageSize)
            core_.PageBy(true, false);
        else {
            SetStop(HitTarget::Card, target - offset);
            return;
        }
    }
}

bool CardFocus::Key(const QKeyEvent& event) {
    if (!stop_)
        return false;
    const int key = event.key();
    const bool shift = event.modifiers() & Qt::ShiftModifier;
    if (key == Qt::Key_Escape) {
        SetStop(std::nullopt);
        return true;
    }
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (*stop_ == HitTarget::Card) {
        const int rows = std::max(1, layout_.gridRows);
        // The cards run down the columns: up and down are the entry before
        // and after, left and right the neighbour in the next column.
        switch (key) {
            case Qt::Key_Up:
                MoveCard(-1);
                return true;
            case Qt::Key_Down:
                MoveCard(1);
                return true;
            case Qt::Key_Left:
                MoveCard(-rows);
                return true;
            case Qt::Key_Right:
                MoveCard(rows);
                return true;
            case Qt::Key_Menu:
                // The menu key's context menu event queues it (the window's
                // contextMenuEvent).
                return true;
            default:
                break;
        }
        if (enter && shift) {
            presses_.queueFolder(card_);
            return true;
        }
        if (enter) {
            core_.ClickCard(card_);
            KeepOnPage();
            return true;
        }
        return false;
    }
    if (*stop_ == HitTarget::VolumeTrack) {
        const skin::KnobRangeValue range = skin::KnobRange(layout_);
        const int step = std::max(1, (range.largest - range.smallest) / kKeyStepsAcrossKnob);
        switch (key) {
            case Qt::Key_Left:
            case Qt::Key_Down:
                core_.SetVolumeDial(layout_.volumeKnob.x - step);
                return true;
            case Qt::Key_Right:
            case Qt::Key_Up:
                core_.SetVolumeDial(layout_.volumeKnob.x + step);
                return true;
            case Qt::Key_Home:
                core_.SetVolumeDial(range.smallest);
                return true;
            case Qt::Key_End:
                core_.SetVolumeDial(range.largest);
                return true;
            default:
                return enter;  // the slider has nothing to press
        }
    }
    if ((enter || key == Qt::Key_Space) && !event.isAutoRepeat()) {
        presses_.runControl(*stop_);
        return true;
    }
    return false;
}

QRect CardFocus::Rect() const {
    if (!stop_)
        return {};
    if (*stop_ == HitTarget::Card)
        return skin::CardRect(layout_, card_);
    const skin::SkinElement* e = ui::ElementFor(layout_, *stop_);
    return e ? QRect(e->x, e->y, e->width, e->height) : QRect();
}

void CardFocus::PaintMark(QPainter& painter, const QRegion& region) const {
    const QRect r = Rect();
    if (r.width() < 6 || r.height() < 6 || !region.intersects(r))
        return;
    // Two rings: the card captions' colour outside, the title strip's
    // background inside, so that the mark shows on any face the skin gives.
    const skin::SkinFont& f = layout_.cardFont;
    const QColor outer(f.red & 0xff, f.green & 0xff, f.blue & 0xff);
    const QColor inner(layout_.titleBgRed & 0xff, layout_.titleBgGreen & 0xff,
                       layout_.titleBgBlue & 0xff);
    painter.save();
    painter.setClipRegion(region);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setBrush(Qt::NoBrush);
    QPen pen(outer, 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.drawRect(QRectF(r).adjusted(1, 1, -1, -1));
    painter.setPen(QPen(inner, 1));
    painter.drawRect(QRectF(r).adjusted(2.5, 2.5, -2.5, -2.5));
    painter.restore();
}

}  // namespace app

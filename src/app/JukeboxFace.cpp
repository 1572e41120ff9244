// The jukebox's face as assistive technology reads it: the title that
// plays, the songs-left counter, the time, the volume slider, the buttons
// and the cards of the page, in that order. Every name is the program's
// own; only the places come from the skin, so a skin can move a button but
// not rename it. The cards are named by their caption and their kind.
#include "app/JukeboxFace.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

#include "core/Commands.h"
#include "library/BrowseState.h"
#include "settings/OptionFlags.h"
#include "skin/CardRenderer.h"
#include "skin/Fonts.h"
#include "skin/SkinLayout.h"
#include "ui/JukeboxInput.h"

using ui::HitTarget;

namespace app {
namespace {

// Parts are numbered in one flat run: the four fixed ones at 0 to 3, the first group of buttons
// from kFirstButton (4), the cards from kFirstCard, then the remaining buttons. FacePartCount,
// FacePartAt and RunFaceAction each work out these ranges for themselves, so a part added or moved
// has to be followed in all three.
enum Fixed { kTitle, kCounter, kTime, kVolume, kFirstButton };

struct Button {
    HitTarget target;
    const char* name;
};
// The buttons before the cards, then those after them.
constexpr std::array kButtonsBefore = {
    Button{HitTarget::PreviousButton, "Previous"}, Button{HitTarget::PlayButton, "Play"},
    Button{HitTarget::PauseButton, "Pause"},       Button{HitTarget::StopButton, "Stop"},
    Button{HitTarget::NextButton, "Next"},         Button{HitTarget::UpButton, "Up"},
    Button{HitTarget::LeftArrow, "Previous page"}, Button{HitTarget::RightArrow, "Next page"},
};
// Their indices depend on the skin: with 6 cards on the page, Help is part 12 + 6 = 18.
constexpr std::array kButtonsAfter = {
    Button{HitTarget::HelpButton, "Help"},
    Button{HitTarget::OptionsButton, "Options"},
    Button{HitTarget::MinimiseButton, "Minimise"},
    Button{HitTarget::CloseButton, "Close"},
};
// The first card's index: 4 fixed parts and 8 buttons make it 12.
constexpr int kFirstCard = kFirstButton + static_cast<int>(kButtonsBefore.size());

const char* KindWord(skin::CardKind kind) {
    switch (kind) {
        case skin::CardKind::Folder:
            return "Album";
        case skin::CardKind::Playlist:
            return "Playlist";
        case skin::CardKind::File:
            return "Song";
        case skin::CardKind::Drive:
            return "Drive";
        default:
            return "";
    }
}

// A count of zero or below reads as no songs, so a negative counter is never spoken.
QString CounterName(int songsLeft) {
    if (songsLeft <= 0)
        return QStringLiteral("No songs left");
    if (songsLeft == 1)
        return QStringLiteral("1 song left");
    return QStringLiteral("%1 songs left").arg(songsLeft);
}

// Both the label offered by FacePartAt and the text RunFaceAction compares against, so the two
// cannot drift apart.
const QString kQueueAction = QStringLiteral("Queue");

}  // namespace

// The layout, browse state, core and focus are kept as references and must outlive the face; the
// callbacks are moved in and belong to it.
JukeboxFace::JukeboxFace(const skin::SkinLayout& layout, library::BrowseState& browse,
                         core::Commands& core, const CardFocus& focus, FacePresses presses,
                         Window window)
    : layout_(layout),
      browse_(browse),
      core_(core),
      focus_(focus),
      presses_(std::move(presses)),
      window_(std::move(window)) {}

// Blank cards are counted too, so the total follows the skin and not what the page holds: 12 + 6
// cards + 4 buttons gives 22.
int JukeboxFace::FacePartCount() const {
    return kFirstCard + skin::CardCount(layout_) + static_cast<int>(kButtonsAfter.size());
}

// Builds the part afresh from the current state at each call; nothing is cached between calls.
// Parts that cannot be seen are still returned, with shown off, so that the indices after them
// stay put.
ui::FacePart JukeboxFace::FacePartAt(int index) const {
    const skin::SkinLayout& l = layout_;
    const core::NowPlaying& now = core_.Now();
    const int cards = skin::CardCount(l);
    ui::FacePart part;
    // Fills in part for either group of buttons. Each target listed in the two arrays needs an
    // element from ElementFor, as the pointer is used directly.
    auto button = [&](const Button& b) {
        const skin::SkinElement* e = ui::ElementFor(l, b.target);
        part.role = QAccessible::Button;
        part.name = QString::fromLatin1(b.name);
        part.rect = QRect(e->x, e->y, e->width, e->height);
        // An element one pixel wide or high, or less, counts as absent from the skin.
        part.shown = e->width > 1 && e->height > 1;
        part.focusable = true;
        part.focused = focus_.Stop() == b.target;
        part.actions = {QAccessibleActionInterface::pressAction()};
        // The buttons that say how the song stands are checked while it does.
        part.checked = (b.target == HitTarget::PlayButton && now.active && !now.paused) ||
                       (b.target == HitTarget::PauseButton && now.active && now.paused);
    };
    switch (index) {
        case kTitle: {
            // The song's own title once its tags give one, else what the
            // strip shows of it.
            const std::string& title = !now.title.empty()        ? now.title
                                       : !now.stillTitle.empty() ? now.stillTitle
                                                                 : now.scrollTitle;
            part.role = QAccessible::StaticText;
            part.name =
                title.empty() ? QStringLiteral("Nothing playing") : skin::ToDisplayText(title);
            part.description = QStringLiteral("Now playing");
            part.rect =
                QRect(l.titleStripX, l.titleStripY, l.titleStripW, window_.titleLineHeight());
            part.shown = l.titleStripW > 0;
            return part;
        }
        case kCounter:
            part.role = QAccessible::StaticText;
            part.name = CounterName(now.counter);
            part.rect = QRect(l.trackBoxX, l.trackBoxY, l.trackBoxW, l.trackBoxH);
            return part;
        case kTime: {
            const QString text = QString::fromLatin1(now.timeText.c_str()).trimmed();
            part.role = QAccessible::StaticText;
            part.name =
                core_.ShowElapsed() ? QStringLiteral("Time played") : QStringLiteral("Time left");
            // The text is trimmed first, so a time of blanks alone leaves just the label.
            if (!text.isEmpty())
                part.name += ' ' + text;
            part.rect = QRect(l.timeBoxX, l.timeBoxY, l.timeBoxW, l.timeBoxH);
            // A press turns it between the time played and the time left.
            part.actions = {QAccessibleActionInterface::pressAction()};
            return part;
        }
        case kVolume: {
            const skin::SkinElement& e = l.volumeTrack;
            part.role = QAccessible::Slider;
            part.name = QStringLiteral("Volume");
            part.rect = QRect(e.x, e.y, e.width, e.height);
            part.shown = e.width > 1 && e.height > 1;
            part.focusable = true;
            part.focused = focus_.Stop() == HitTarget::VolumeTrack;
            // A share of 0 to 1 becomes a percentage with one decimal: 0.4567 gives 456.7, rounded
            // to 457, so 45.7. SetFaceValue takes the same 0 to 100 scale.
            part.value = std::round(now.volumeShare * 1000.0) / 10.0;
            return part;
        }
        default:
            break;
    }
    if (index < kFirstCard) {
        button(kButtonsBefore[index - kFirstButton]);
        return part;
    }
    // An index past the last button gives a hidden part instead of reading beyond the array.
    if (index >= kFirstCard + cards) {
        const int i = index - kFirstCard - cards;
        if (i < static_cast<int>(kButtonsAfter.size()))
            button(kButtonsAfter[i]);
        else
            part.shown = false;
        return part;
    }
    const int k = index - kFirstCard;
    skin::CardContent content;
    bool inFolder = false;
    {
        // The card and the folder are read under one lock, so both describe the same page; the
        // text is put together after the lock is released.
        std::lock_guard lock(browse_.lock);
        content = skin::CardContentFor(browse_, k, settings::options::ReplaceUnderscores());
        inFolder = !browse_.browseFolder.empty();
    }
    part.role = QAccessible::ListItem;
    part.rect = skin::CardRect(l, k);
    part.focusable = true;
    part.focused = focus_.OnCards() && focus_.Card() == k;
    // An empty place keeps its index and rectangle but gets no name and no actions.
    if (content.kind == skin::CardKind::Blank) {
        part.shown = false;
        return part;
    }
    part.name = skin::ToDisplayText(content.caption) + QStringLiteral(", ") +
                QString::fromLatin1(KindWord(content.kind));
    part.description = QString::fromLatin1(KindWord(content.kind));
    part.actions = {QAccessibleActionInterface::pressAction()};
    // Queue is offered only inside a folder: an empty browseFolder means the drive view, whose
    // cards can only be pressed.
    if (inFolder && content.kind == skin::CardKind::Folder)
        part.actions << kQueueAction;
    return part;
}

// Does nothing while the window takes no actions. The title, the counter and the volume match no
// branch, so an action on them has no effect.
void JukeboxFace::RunFaceAction(int index, const QString& action) {
    if (!window_.live())
        return;
    const int cards = skin::CardCount(layout_);
    if (index == kTime) {
        presses_.runControl(HitTarget::TimeBox);
    } else if (index >= kFirstButton && index < kFirstCard) {
        presses_.runControl(kButtonsBefore[index - kFirstButton].target);
    } else if (index >= kFirstCard && index < kFirstCard + cards) {
        const int k = index - kFirstCard;
        // Any action other than Queue counts as a press and works as a click on the card.
        if (action == kQueueAction)
            presses_.queueFolder(k);
        else
            core_.ClickCard(k);
    } else if (index >= kFirstCard + cards &&
               index < kFirstCard + cards + static_cast<int>(kButtonsAfter.size())) {
        presses_.runControl(kButtonsAfter[index - kFirstCard - cards].target);
    }
}

void JukeboxFace::SetFaceValue(int index, double value) {
    if (index == kVolume && window_.live())
        core_.SetVolumeShare(std::clamp(value, 0.0, 100.0) / 100.0);
}

}  // namespace app

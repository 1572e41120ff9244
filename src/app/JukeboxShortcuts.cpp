// The keys of the jukebox (Enter and Escape end it; the transport, seeking
// with Shift and an arrow, the paging keys and the letter jump), the mouse
// wheel over the cards and the volume slider, and a whole folder queued with
// a middle click (or Shift and a left click) on its card. None of them
// changes what the face's own controls do.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

#include "app/JukeboxDlg.h"
#include "platform/DriveMap.h"
#include "platform/RegularFile.h"
#include "skin/TextBoxes.h"

using ui::HitTarget;

namespace {

// How many wheel notches move the knob from one end of its range to the
// other: each notch moves it far enough to see.
constexpr int kWheelStepsAcrossKnob = 10;

bool IsFolderOnDisk(const std::string& programPath) {
    const std::optional<std::string> host = platform::drives::ToHostPath(programPath);
    return host && platform::KindOf(*host) == platform::FileKind::Folder;
}

}  // namespace

void CJukeboxDlg::keyPressEvent(QKeyEvent* event) {
    // What has the keyboard focus takes its keys first; without a focus on
    // the cards, Enter and Escape end the program and the arrows page.
    if (focus_.Key(*event))
        return;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Shift with an arrow seeks; a held one seeks on, as a held arrow pages on.
    if (const int seconds = ui::SeekSecondsFor(event->key(), event->modifiers())) {
        ui::RunSeekKey(jukebox_, seconds, true);
        return;
    }
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            accept();
            return;
        case Qt::Key_Escape:
            reject();
            return;
        case Qt::Key_Left:
        case Qt::Key_PageUp:
            jukebox_.PageBy(false, ctrl);
            return;
        case Qt::Key_Right:
        case Qt::Key_PageDown:
            jukebox_.PageBy(true, ctrl);
            return;
        case Qt::Key_Backspace:
            jukebox_.GoUp();
            return;
        default:
            break;
    }
    const ui::TransportKey key = ui::TransportKeyFor(event->key());
    if (key != ui::TransportKey::None) {
        // A held key repeats: the paging keys above page on, but a toggle
        // that repeated would flicker between playing and paused.
        if (!keyRepeats_.IsRepeat(*event))
            ui::RunTransportKey(jukebox_, key, true);
        return;
    }
    if (auto c = ui::LetterForKey(event->key(), event->modifiers() & Qt::KeypadModifier))
        jukebox_.JumpToLetter(*c);
    QDialog::keyPressEvent(event);
}

void CJukeboxDlg::wheelEvent(QWheelEvent* event) {
    const QPoint p = event->position().toPoint();
    const ui::Hit hit = ui::HitTest(*layout_, p.x(), p.y());
    const bool slider = hit.target == HitTarget::VolumeTrack;
    if (!slider && hit.target != HitTarget::Card) {
        wheel_.Reset();
        event->ignore();
        return;
    }
    if (slider != wheelOverSlider_) {
        wheel_.Reset();
        wheelOverSlider_ = slider;
    }
    // A wheel turned with Alt reports its turn across.
    const QPoint angle = event->angleDelta();
    const int notches = wheel_.Add(angle.y() != 0 ? angle.y() : angle.x());
    event->accept();
    if (notches == 0)
        return;
    if (slider) {
        const skin::KnobRangeValue range = skin::KnobRange(*layout_);
        const int step = std::max(1, (range.largest - range.smallest) / kWheelStepsAcrossKnob);
        jukebox_.SetVolumeDial(layout_->volumeKnob.x + notches * step);
        return;
    }
    // Away from the user pages back, as on a list; Ctrl moves by one card.
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    for (int i = 0; i < std::abs(notches); ++i) jukebox_.PageBy(notches < 0, ctrl);
}

bool CJukeboxDlg::QueueFolderClick(QMouseEvent* event) {
    const bool middle = event->button() == Qt::MiddleButton;
    const bool shiftLeft =
        event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier);
    if (!middle && !shiftLeft)
        return false;
    const QPoint p = event->position().toPoint();
    const ui::Hit hit = ui::HitTest(*layout_, p.x(), p.y());
    if (hit.target != HitTarget::Card || !QueueFolderCard(hit.card))
        return false;
    DrawPressed(hit, 1);
    pressed_ = hit;
    return true;
}

bool CJukeboxDlg::QueueFolderCard(int k) {
    std::string entry, folder;
    {
        std::lock_guard lock(browse_->lock);
        const int i = browse_->pageOffset + k;
        if (k < 0 || i >= browse_->entryCount)
            return false;
        entry = browse_->browseList[i];
        folder = browse_->browseFolder;
    }
    // Folder cards only: the drives of the drive view and the songs keep
    // their own clicks.
    if (folder.empty())
        return false;
    const std::string place = folder + entry;
    if (!IsFolderOnDisk(place))
        return false;
    jukebox_.QueueFolder(place + '\\', false);
    return true;
}

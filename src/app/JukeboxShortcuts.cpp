// Ways to work the jukebox besides the controls of its face: transport and
// paging keys, the mouse wheel over the cards and the volume slider, and a
// whole folder queued with a middle click (or Shift and a left click) on its
// card. None of them changes what the face's own controls do.
#include <sys/stat.h>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

#include "app/JukeboxDlg.h"
#include "library/Browse.h"
#include "platform/DriveMap.h"
#include "skin/TextBoxes.h"

using ui::HitTarget;

namespace {

// How many wheel notches move the knob from one end of its range to the
// other: each notch moves it far enough to see.
constexpr int kWheelStepsAcrossKnob = 10;

bool IsFolderOnDisk(const std::string& programPath) {
    auto host = drives::ToHostPath(programPath);
    struct stat info {};
    return host && ::stat(host->c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsRegularFile(const std::string& programPath) {
    auto host = drives::ToHostPath(programPath);
    struct stat info {};
    return host && ::stat(host->c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool EndsWithM3u(const std::string& name) {
    if (name.size() < 4)
        return false;
    std::string end = name.substr(name.size() - 4);
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    });
    return end == ".m3u";
}

}  // namespace

bool CJukeboxDlg::ShortcutKey(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_PageUp:
            PageBy(false, ctrl);
            return true;
        case Qt::Key_Right:
        case Qt::Key_PageDown:
            PageBy(true, ctrl);
            return true;
        case Qt::Key_Backspace:
            GoUpAndRedraw();
            return true;
        default:
            break;
    }
    const ui::TransportKey key = ui::TransportKeyFor(event->key());
    if (key == ui::TransportKey::None)
        return false;
    // A held key repeats: the paging keys above page on, but a toggle that
    // repeated would flicker between playing and paused.
    if (!keyRepeats_.IsRepeat(*event))
        ui::RunTransportKey(*this, key, true);
    return true;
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
        SetVolumeFromKnobX(layout_->volumeKnob.x + notches * step);
        return;
    }
    // Away from the user pages back, as on a list; Ctrl moves by one card.
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    for (int i = 0; i < std::abs(notches); ++i) PageBy(notches < 0, ctrl);
}

bool CJukeboxDlg::QueueFolderClick(QMouseEvent* event) {
    const bool middle = event->button() == Qt::MiddleButton;
    const bool shiftLeft =
        event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier);
    if (!middle && !shiftLeft)
        return false;
    const QPoint p = event->position().toPoint();
    const ui::Hit hit = ui::HitTest(*layout_, p.x(), p.y());
    if (hit.target != HitTarget::Card)
        return false;
    std::string entry, folder;
    {
        std::lock_guard lock(browse_->lock);
        const int i = browse_->pageOffset + hit.card;
        if (i >= browse_->entryCount)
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
    DrawPressed(hit, 1);
    pressed_ = hit;
    QueueFolderSongs(place + '\\');
    return true;
}

void CJukeboxDlg::QueueFolderSongs(const std::string& folder) {
    // The songs in the order the cards list them; subfolders are left out,
    // and playlists are not opened.
    library::BrowseState listing;
    int count = 0;
    {
        std::lock_guard lock(listing.lock);
        count = library::ListFolder(listing, folder);
    }
    for (int i = 0; i < count; ++i) {
        const std::string& name = listing.browseList[i];
        const std::string path = folder + name;
        if (EndsWithM3u(name) || !IsRegularFile(path))
            continue;
        playback_->OpenEntry(path, BrowseFolder());
    }
}

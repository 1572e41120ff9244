// What the desktop sees of the jukebox and may do with it: the transport,
// the volume as a share of the knob's range, the song that plays with its
// tags, and the news of every change of these.
//
// Everything here runs on the user-interface thread. The play state can
// change only in answer to input (mouse, keys, wheel, drops, in the jukebox
// or the MiniBar), to the player's news, to the timer, or to a call from
// the desktop; after each of these the view is compared with what the
// listener was last told, once the event has been handled.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cmath>

#include "app/EventHook.h"
#include "app/JukeboxDlg.h"
#include "platform/DriveMap.h"
#include "skin/workers/Workers.h"
#include "ui/MiniBarDlg.h"

namespace {

bool SameView(const desktop::NowPlaying& a, const desktop::NowPlaying& b) {
    return a.active == b.active && a.paused == b.paused && a.trackId == b.trackId &&
           a.hostPath == b.hostPath && a.displayName == b.displayName && a.title == b.title &&
           a.artist == b.artist && a.album == b.album && a.lengthUs == b.lengthUs;
}

bool CanChangeThePlay(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

}  // namespace

void CJukeboxDlg::WatchForDesktopChanges() {
    auto check = [this] {
        if (!desktopListener_ || desktopCheckQueued_)
            return;
        desktopCheckQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            desktopCheckQueued_ = false;
            CheckDesktopChange();
        });
    };
    qApp->installEventFilter(new EventHook(this, [check](QObject*, QEvent* event) {
        if (CanChangeThePlay(event->type()))
            check();
        return false;
    }));
    connect(player_.get(), &CMediaPlayer2::EndOfStream, this, check);
    connect(player_.get(), &CMediaPlayer2::DurationChanged, this, check);
    connect(player_.get(), &CMediaPlayer2::TagsChanged, this, check);
    connect(&timer_, &QTimer::timeout, this, check);
}

void CJukeboxDlg::CheckDesktopChange() {
    if (!desktopListener_)
        return;
    const desktop::NowPlaying now = Current();
    const double volume = Volume();
    if (SameView(now, desktopSeen_) && volume == desktopVolumeSeen_)
        return;
    desktopSeen_ = now;
    desktopVolumeSeen_ = volume;
    desktopListener_();
}

void CJukeboxDlg::SetChangeListener(std::function<void()> listener) {
    desktopListener_ = std::move(listener);
    desktopSeen_ = Current();
    desktopVolumeSeen_ = Volume();
}

std::string CJukeboxDlg::PlayingName() const {
    if (!playback_ || !playback_->SongActive())
        return {};
    const std::string& path = player_->FileName();
    const size_t k = path.rfind('\\');
    return k == std::string::npos ? path : path.substr(k + 1);
}

desktop::NowPlaying CJukeboxDlg::Current() const {
    desktop::NowPlaying now;
    if (!playback_ || !playback_->SongActive())
        return now;
    now.active = true;
    // A song loaded with autoplay off waits for the play button: to the
    // desktop it is paused, as Play starts it.
    now.paused = playback_->Paused() || player_->PlayState() != player::PlayState::Playing;
    const std::string& path = player_->FileName();
    // A track id per entry of the play list made current: the same while it
    // stays current, another for the next entry (or the same song again at
    // another place of the list).
    const std::string key = path + '\n' + std::to_string(playList_.Cursor());
    if (key != trackKey_) {
        trackKey_ = key;
        ++trackSerial_;
    }
    now.trackId = "t" + std::to_string(trackSerial_);
    now.hostPath = drives::ToHostPath(path).value_or(std::string());
    now.displayName = playback_->TitleText().empty() ? PlayingName() : playback_->TitleText();
    const player::SongTags& tags = player_->Tags();
    now.title = tags.title;
    now.artist = tags.artist;
    now.album = tags.album;
    if (player_->IsDurationValid())
        now.lengthUs = static_cast<std::int64_t>(std::llround(player_->Duration() * 1e6));
    return now;
}

std::int64_t CJukeboxDlg::PositionUs() const {
    if (!playback_ || !playback_->SongActive())
        return 0;
    return static_cast<std::int64_t>(std::llround(player_->CurrentPosition() * 1e6));
}

double CJukeboxDlg::Volume() const {
    const skin::KnobRangeValue range = skin::KnobRange(*layout_);
    if (range.largest <= range.smallest)
        return 0.0;
    const double share = static_cast<double>(layout_->volumeKnob.x - range.smallest) /
                         (range.largest - range.smallest);
    return std::clamp(share, 0.0, 1.0);
}

void CJukeboxDlg::SetVolume(double volume) {
    // The knob goes to the nearest pixel of its range; the volume follows
    // from the knob as for a click on the slider, and is saved at exit.
    const skin::KnobRangeValue range = skin::KnobRange(*layout_);
    const double share = std::clamp(volume, 0.0, 1.0);
    SetVolumeFromKnobX(range.smallest +
                       static_cast<int>(std::lround(share * (range.largest - range.smallest))));
    CheckDesktopChange();
}

void CJukeboxDlg::PlayPauseAction(bool withRecordChanger) {
    // While a song sounds or is paused the key pauses or resumes it; a song
    // waiting for the play button, or an idle jukebox, is started.
    if (playback_->Paused() ||
        (playback_->SongActive() && player_->PlayState() == player::PlayState::Playing))
        playback_->PauseAction();
    else
        playback_->PlayAction(withRecordChanger);
}

void CJukeboxDlg::Previous() {
    playback_->PreviousAction(true);
    CheckDesktopChange();
}

void CJukeboxDlg::Play() {
    playback_->PlayAction(true);
    CheckDesktopChange();
}

void CJukeboxDlg::Pause() {
    playback_->PauseAction();
    CheckDesktopChange();
}

void CJukeboxDlg::PlayPause() {
    PlayPauseAction(true);
    CheckDesktopChange();
}

void CJukeboxDlg::Stop() {
    playback_->StopAction();
    CheckDesktopChange();
}

void CJukeboxDlg::Next() {
    playback_->NextAction(true);
    CheckDesktopChange();
}

void CJukeboxDlg::Quit() {
    // A menu open over the jukebox or the MiniBar is closed first, as by a
    // click elsewhere; its own loop would otherwise go on waiting for a
    // choice that never comes.
    for (int guard = 0; guard < 16 && QApplication::activePopupWidget(); ++guard)
        QApplication::activePopupWidget()->close();
    // Dialogs opened over the jukebox (Options, the editor, About, a message)
    // are closed next, innermost first; each returns to its caller as with
    // Cancel. The MiniBar then ends as its close button ends it, which ends
    // the jukebox with the full shutdown; without it, the jukebox ends as
    // with the close command.
    for (int guard = 0; guard < 16; ++guard) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == this)
            break;
        if (CMiniBarDlg* bar = qobject_cast<CMiniBarDlg*>(modal)) {
            bar->EndLikeCloseButton();
            return;
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
    if (CMiniBarDlg* bar = OpenMiniBar()) {
        bar->EndLikeCloseButton();
        return;
    }
    reject();
}

#include "core/Jukebox.h"

#include <algorithm>
#include <cmath>

#include "library/Browse.h"
#include "platform/DriveMap.h"
#include "settings/OptionFlags.h"
#include "settings/SettingsTable.h"

namespace core {

Jukebox::Jukebox(std::unique_ptr<player::MediaPlayerApi> player,
                 std::function<player::SongTags()> tags, QObject* parent)
    : Commands(parent),
      player_(std::move(player)),
      tags_(std::move(tags)),
      playback_(*player_, playList_, *this),
      browse_(std::make_shared<library::BrowseState>()) {
    // Timer 666 of the original window: single shot, armed again by each tick.
    clock_.setSingleShot(true);
    connect(&clock_, &QTimer::timeout, this, &Jukebox::OnTick);
    // A dial of whole hundredths until the face gives its own.
    dial_.clamp = [](int place) { return std::clamp(place, -10000, 0); };
    dial_.volumeAt = [](int place) { return place; };
    dial_.shareAt = [](int place) { return (place + 10000) / 10000.0; };
    dial_.placeFor = [](double share) {
        return static_cast<int>(std::lround(share * 10000)) - 10000;
    };
    dial_.placeOf = [](int volume) { return volume; };
}

Jukebox::~Jukebox() {
    StopReading();
}

void Jukebox::StopReading() {
    pending_.clear();
    if (!reader_)
        return;
    stopReading_->store(true);
    // The read under way ends quickly, the ones queued are dropped, and
    // the thread is joined: nothing is handed back any more.
    reader_->PostLast([] {});
    reader_.reset();
    stopReading_ = std::make_shared<std::atomic<bool>>(false);
}

void Jukebox::Start(int cardsPerPage, VolumeDial dial) {
    const Batch batch(*this);
    cardsPerPage_ = std::max(1, cardsPerPage);
    dial_ = std::move(dial);
    {
        std::lock_guard lock(browse_->lock);
        library::StartBrowsing(*browse_, cardsPerPage_);
    }
    volume_ = static_cast<int>(settings::ReadVolume());
    volumePlace_ = dial_.placeOf(volume_);
    player_->SetVolume(volume_);
    clock_.start(kTimerPeriodMs);
    playback_.SetShowElapsed(settings::ReadSwitch(settings::kElapsedState));
    settings::options::LoadSwitches();
    playback_.SetShuffle(settings::ReadSwitch(settings::kShuffle));
    // The player's AutoStart follows the Autoplay switch from the start, so
    // that a switch stored as off is honoured before the Options dialog is
    // first closed.
    player_->SetAutoStart(settings::options::Autoplay());
    Publish();
}

void Jukebox::ShowIdle() {
    const Batch batch(*this);
    playback_.ShowNowPlaying("");
}

void Jukebox::SaveState() const {
    {
        std::lock_guard lock(browse_->lock);
        library::RememberOnShutdown(*browse_);  // "SongPath", then the folder's page
    }
    settings::WriteSwitch(settings::kElapsedState, playback_.ShowElapsed());
    settings::WriteVolume(volume_);
    SaveQueue();
}

void Jukebox::Shutdown() {
    clock_.stop();
    StopReading();
    player_->Stop();
    playList_.Clear();
}

void Jukebox::Previous(bool withRecordChanger) {
    const Batch batch(*this);
    playback_.PreviousAction(withRecordChanger);
    Publish();
}

void Jukebox::Play(bool withRecordChanger) {
    const Batch batch(*this);
    playback_.PlayAction(withRecordChanger);
    Publish();
}

void Jukebox::Pause() {
    const Batch batch(*this);
    playback_.PauseAction();
    Publish();
}

void Jukebox::Stop() {
    const Batch batch(*this);
    playback_.StopAction();
    Publish();
}

void Jukebox::Next(bool withRecordChanger) {
    const Batch batch(*this);
    playback_.NextAction(withRecordChanger);
    Publish();
}

void Jukebox::PlayPause(bool withRecordChanger) {
    const Batch batch(*this);
    // While a song sounds or is paused the key pauses or resumes it; a song
    // waiting for the play button, or an idle jukebox, is started.
    if (playback_.Paused() ||
        (playback_.SongActive() && player_->PlayState() == player::PlayState::Playing))
        playback_.PauseAction();
    else
        playback_.PlayAction(withRecordChanger);
    Publish();
}

void Jukebox::ReplaceQueue(const std::vector<std::string>& songs) {
    const Batch batch(*this);
    playback_.ReplaceQueue(songs);
    Publish();
}

void Jukebox::SetSwitches(const settings::options::SwitchValues& values) {
    const Batch batch(*this);
    settings::options::SaveSwitches(values);
    player_->SetAutoStart(settings::options::Autoplay());
    playback_.PrepareNext();
    Publish();
}

void Jukebox::SetRepeat(bool on) {
    const Batch batch(*this);
    settings::options::SaveSwitch(settings::options::Switch::RepeatPlay, on);
    playback_.PrepareNext();
    Publish();
}

void Jukebox::SetShuffle(bool on) {
    const Batch batch(*this);
    settings::WriteSwitch(settings::kShuffle, on);
    playback_.SetShuffle(on);
    Publish();
}

void Jukebox::SeekBy(std::int64_t offsetUs, bool withRecordChanger) {
    const Batch batch(*this);
    if (playback_.SeekBy(static_cast<double>(offsetUs) / 1e6, withRecordChanger))
        Sought();
    Publish();
}

void Jukebox::SeekTo(std::int64_t positionUs) {
    const Batch batch(*this);
    if (playback_.SeekTo(static_cast<double>(positionUs) / 1e6))
        Sought();
    Publish();
}

void Jukebox::Sought() {
    ++seeks_;
    seekedToUs_ = PositionUs();
}

void Jukebox::SetShowElapsed(bool on) {
    const Batch batch(*this);
    playback_.SetShowElapsed(on);
    ShowTime();
}

void Jukebox::SetVolumeDial(int place) {
    const Batch batch(*this);
    volumePlace_ = dial_.clamp(place);
    volume_ = dial_.volumeAt(volumePlace_);
    player_->SetVolume(volume_);
    Publish();
}

void Jukebox::SetVolumeShare(double share) {
    // The knob goes to the nearest place of its dial; the volume follows
    // from the knob as for a click on the slider.
    SetVolumeDial(dial_.placeFor(std::clamp(share, 0.0, 1.0)));
}

std::int64_t Jukebox::PositionUs() const {
    if (!playback_.SongActive())
        return 0;
    return static_cast<std::int64_t>(std::llround(player_->CurrentPosition() * 1e6));
}

std::string Jukebox::BrowseFolder() const {
    std::lock_guard lock(browse_->lock);
    return browse_->browseFolder;
}

void Jukebox::SongEnded(player::EndReason reason) {
    const Batch batch(*this);
    playback_.SongEnded(reason);
    Publish();
}

void Jukebox::NextSongStarted() {
    const Batch batch(*this);
    playback_.NextSongStarted();
    Publish();
}

void Jukebox::DurationChanged() {
    const Batch batch(*this);
    playback_.DurationChanged();
    Publish();
}

void Jukebox::TagsChanged() {
    Publish();
}

void Jukebox::OnTick() {
    const Batch batch(*this);
    playback_.OnTimer();
    clock_.start(kTimerPeriodMs);
    Publish();
}

void Jukebox::ShowTrackNumber(int n) {
    face_.counter = n;
    Publish();
}

void Jukebox::ShowLampAndStaticTitle(int formatCode, const std::string& titleText) {
    face_.formatCode = formatCode;
    face_.stillTitle = titleText;
    ++face_.lampShows;
    Publish();
}

void Jukebox::SetWindowTitle(const std::string& title) {
    face_.windowTitle = title;
    Publish();
}

void Jukebox::HandTitleToScroller(const std::string& titleText) {
    face_.scrollTitle = titleText;
    ++face_.titleHandOvers;
    Publish();
}

void Jukebox::StartRecordChanger() {
    ++face_.recordChangerRuns;
    Publish();
}

void Jukebox::ShowTime() {
    face_.timeText = playback_.TimeText();
    ++face_.timeShows;
    Publish();
}

void Jukebox::ShowWarning(const std::string& text) {
    // The face shows what the command has done so far while the message
    // waits for the user.
    PublishNow();
    emit Warning(text);
}

void Jukebox::AskForPageDraw() {
    ++face_.pageDraws;
    Publish();
}

void Jukebox::FillSong(NowPlaying& now) {
    now.active = false;
    now.paused = false;
    now.trackId.clear();
    now.hostPath.clear();
    now.fileName.clear();
    now.displayName.clear();
    now.title.clear();
    now.artist.clear();
    now.album.clear();
    now.lengthUs = -1;
    now.canSeek = false;
    if (!playback_.SongActive())
        return;
    now.active = true;
    // A song loaded with autoplay off waits for the play button: to the
    // desktop it is paused, as Play starts it.
    now.paused = playback_.Paused() || player_->PlayState() != player::PlayState::Playing;
    const std::string& path = playback_.CurrentPath();
    // A track id per entry of the play list made current: the same while it
    // stays current, another for the next entry (or the same song again at
    // another place of the list).
    const std::string key = path + '\n' + std::to_string(playList_.Cursor());
    if (key != trackKey_) {
        trackKey_ = key;
        ++trackSerial_;
    }
    now.trackId = "t" + std::to_string(trackSerial_);
    now.hostPath = platform::drives::ToHostPath(path).value_or(std::string());
    const size_t k = path.rfind('\\');
    now.fileName = k == std::string::npos ? path : path.substr(k + 1);
    now.displayName = playback_.TitleText().empty() ? now.fileName : playback_.TitleText();
    if (tags_) {
        const player::SongTags tags = tags_();
        now.title = tags.title;
        now.artist = tags.artist;
        now.album = tags.album;
    }
    if (player_->IsDurationValid())
        now.lengthUs = static_cast<std::int64_t>(std::llround(player_->Duration() * 1e6));
    now.canSeek = playback_.CanSeek();
}

void Jukebox::Publish() {
    if (batchDepth_ > 0) {
        publishPending_ = true;
        return;
    }
    PublishNow();
}

void Jukebox::PublishNow() {
    publishPending_ = false;
    NowPlaying next = face_;
    FillSong(next);
    next.volume = volume_;
    next.volumeDial = volumePlace_;
    next.volumeShare = std::clamp(dial_.shareAt(volumePlace_), 0.0, 1.0);
    next.seeks = seeks_;
    next.seekedToUs = seekedToUs_;
    next.shuffle = playback_.Shuffle();
    next.repeat = settings::options::RepeatPlay();
    if (next == now_)
        return;
    now_ = std::move(next);
    emit Changed(now_);
}

}  // namespace core

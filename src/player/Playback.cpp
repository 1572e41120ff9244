#include "player/Playback.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "platform/AsciiText.h"
#include "platform/MediaEndings.h"
#include "playlist/PlayList.h"
#include "settings/OptionFlags.h"

namespace player {
namespace {

// How many songs the player is told of ahead of the current one.
constexpr int kLookAhead = 8;

std::string LastFourLower(const std::string& text) {
    return platform::LowerAscii(text.size() > 4 ? text.substr(text.size() - 4) : text);
}

// Seconds as the player reports them, truncated to whole seconds. A value
// that is not a number, negative, or too large for an int is held in range
// rather than converted with undefined result.
int WholeSeconds(double seconds) {
    if (!(seconds > 0))
        return 0;
    if (seconds >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(seconds);
}

std::string MinutesSeconds(int seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

}  // namespace

CPlayback::CPlayback(MediaPlayerApi& player, CPlayList& playList, PlaybackDisplay& display)
    : player_(player), playList_(playList), display_(display), shuffle_(playList) {}

void CPlayback::ShowNowPlaying(const std::string& path) {
    titleText_.clear();
    if (path.empty()) {
        windowTitle_ = "Quaverly! (idle)";
        formatCode_ = 0;
    } else {
        const size_t k = path.rfind('\\');
        const std::string name = k == std::string::npos ? path : path.substr(k + 1);
        windowTitle_ = "Quaverly! - " + name;
        // The endings of today's songs go whole (".flac", ".opus", ".wv");
        // the others lose their last four characters, whatever they are.
        if (const size_t ending = platform::ModernSongEnding(name).size(); ending > 0)
            titleText_ = name.substr(0, name.size() - ending);
        else if (name.size() > 4)
            titleText_ = name.substr(0, name.size() - 4);
        const std::string ending = LastFourLower(windowTitle_);
        if (ending == ".wav" || ending == ".snd" || ending.substr(1) == ".au")
            formatCode_ = 1;
        else if (ending == ".mid" || ending == ".rmi" || ending == "midi")
            formatCode_ = 2;
        else if (ending == ".mp3")
            formatCode_ = 3;
        else if (ending == ".wma")
            formatCode_ = 4;
        // Any other ending keeps the lamp of the previous song.
    }
    display_.ShowLampAndStaticTitle(formatCode_, titleText_);
    display_.SetWindowTitle(windowTitle_);
    display_.HandTitleToScroller(titleText_);
}

void CPlayback::ReadDuration() {
    songSeconds_ = player_.IsDurationValid() ? WholeSeconds(player_.Duration()) : 0;
}

void CPlayback::StartSong(const std::string& path, HandOver how, double heldAt) {
    currentPath_ = path;
    ShowNowPlaying(path);
    switch (how) {
        case HandOver::Forced:
            player_.SetAutoStart(true);
            player_.SetFileName(path);
            player_.SetAutoStart(settings::options::Autoplay());
            break;
        case HandOver::Plain:
            player_.SetFileName(path);
            break;
        case HandOver::ThenPlay:
            player_.SetFileName(path);
            player_.Play();
            break;
        case HandOver::None:
            break;
        case HandOver::HeldAt:
            player_.LoadPausedAt(path, heldAt);
            break;
    }
    songActive_ = true;
    ReadDuration();
}

void CPlayback::CountFromCursor() {
    songsLeft_ = playList_.RemainingCount();
    display_.ShowTrackNumber(songsLeft_);
}

void CPlayback::PreviousAction(bool withRecordChanger) {
    if (!songActive_)
        return;
    player_.Stop();
    paused_ = false;
    const std::string p = playList_.PreviousPath();
    if (p.empty()) {
        // The cursor and SongsLeft stay: Play then goes on after the song
        // that was current.
        songActive_ = false;
        ShowNowPlaying("");
        PrepareNext();
        return;
    }
    consecutiveFailures_ = 0;
    if (withRecordChanger)
        display_.StartRecordChanger();
    CountFromCursor();
    StartSong(p, HandOver::Forced);
    PrepareNext();
}

void CPlayback::PlayAction(bool withRecordChanger) {
    if (paused_) {
        player_.Play();
        paused_ = false;
        return;
    }
    if (songActive_) {
        // A song loaded with autoplay off waits for this press.
        if (player_.PlayState() == PlayState::Stopped)
            player_.Play();
        return;
    }
    const std::string p = TakeNext();
    if (p.empty())
        return;
    consecutiveFailures_ = 0;
    if (withRecordChanger)
        display_.StartRecordChanger();
    StartSong(p, HandOver::ThenPlay);
    PrepareNext();
}

void CPlayback::PauseAction() {
    if (paused_) {
        player_.Play();
        paused_ = false;
    } else if (player_.PlayState() == PlayState::Playing) {
        player_.Pause();
        paused_ = true;
    }
}

void CPlayback::StopAction() {
    player_.Stop();
    paused_ = false;
    songActive_ = false;
    consecutiveFailures_ = 0;
    songsLeft_ = playList_.Count();
    playList_.SetCursor(0);
    display_.ShowTrackNumber(songsLeft_);
    ShowNowPlaying("");
    PrepareNext();
}

void CPlayback::NextAction(bool withRecordChanger) {
    if (!songActive_)
        return;
    --songsLeft_;
    if (songsLeft_ >= 1 || settings::options::RepeatPlay()) {
        consecutiveFailures_ = 0;
        if (withRecordChanger)
            display_.StartRecordChanger();
        const std::string p = TakeNext();
        CountFromCursor();
        if (!p.empty()) {
            // A paused song makes way for one that plays.
            paused_ = false;
            StartSong(p, HandOver::Forced);
        }
        PrepareNext();
        return;
    }
    player_.Stop();
    paused_ = false;
    songActive_ = false;
    songsLeft_ = playList_.Count();
    playList_.SetCursor(0);
    ShowNowPlaying("");
    display_.ShowTrackNumber(songsLeft_);
    ReadDuration();
    PrepareNext();
}

void CPlayback::SongEnded(EndReason reason) {
    const bool unplayable = reason == EndReason::CannotPlay;
    consecutiveFailures_ = unplayable ? consecutiveFailures_ + 1 : 0;
    --songsLeft_;
    if (songsLeft_ >= 1 || settings::options::RepeatPlay()) {
        // With repeat play on, a list in which nothing can be played would
        // go round for ever; once every song of it has failed in a row the
        // jukebox stops as the stop button stops it.
        if (unplayable && consecutiveFailures_ >= std::max(1, playList_.Count())) {
            StopAction();
            return;
        }
        display_.StartRecordChanger();
        const std::string p = TakeNext();
        CountFromCursor();
        // A song held paused (the one taken up from the last run) that
        // turns out to be unplayable gives way to the next, held at its
        // beginning in turn: nothing sounds before Play.
        const bool holdNext = unplayable && paused_;
        if (!p.empty())
            StartSong(p, holdNext ? HandOver::HeldAt : HandOver::Plain);
        PrepareNext();
        return;
    }
    consecutiveFailures_ = 0;
    paused_ = false;
    GoIdleAtTheEnd();
}

void CPlayback::NextSongStarted() {
    // The song that ended played; the one that started is the one prepared,
    // unless the play list changed in the last moments, in which case the
    // song the list now gives is handed over as at any song's end.
    const std::string started = preparedNext_;
    preparedNext_.clear();
    consecutiveFailures_ = 0;
    --songsLeft_;
    if (songsLeft_ >= 1 || settings::options::RepeatPlay()) {
        display_.StartRecordChanger();
        const std::string p = TakeNext();
        CountFromCursor();
        if (!p.empty())
            StartSong(p, p == started ? HandOver::None : HandOver::Plain);
        PrepareNext();
        return;
    }
    // The list ended meanwhile: stop what started, as at the end of the list.
    player_.Stop();
    GoIdleAtTheEnd();
}

void CPlayback::GoIdleAtTheEnd() {
    songActive_ = false;
    songsLeft_ = playList_.Count();
    playList_.SetCursor(0);
    ShowNowPlaying("");
    display_.ShowTrackNumber(songsLeft_);
    remainingText_ = "00:00";
    display_.ShowTime();
    PrepareNext();
}

void CPlayback::ReplaceQueue(const std::vector<std::string>& songs) {
    const int n = static_cast<int>(songs.size());
    int left = songsLeft_;
    int cursor = playList_.Cursor();
    if (playList_.Count() != n) {
        // Entries were deleted: the songs from the current one to the end
        // are counted anew, with a cursor that stood past the new end
        // brought back to it.
        if (cursor > n)
            cursor = n;
        left = cursor != 0 ? n - cursor + 1 : n;
    }
    playList_.Clear();
    for (const std::string& song : songs) playList_.Add(song);
    // A cursor at or past the end is refused and stays at 0.
    playList_.SetCursor(cursor);
    // The order edited is the one to keep.
    shuffle_.ListReplaced();
    songsLeft_ = left;
    display_.ShowTrackNumber(songsLeft_);
    // The song to follow without a gap may have moved or gone.
    PrepareNext();
}

std::string CPlayback::TakeNext() {
    const int cursor = playList_.Cursor();
    if (cursor == 0 || (cursor >= playList_.Count() && settings::options::RepeatPlay()))
        shuffle_.StartPass();
    return playList_.NextPath();
}

std::string CPlayback::PeekNext() {
    const int count = playList_.Count();
    if (count == 0)
        return "";
    if (playList_.Cursor() < count)
        return playList_.PathAt(playList_.Cursor());
    return settings::options::RepeatPlay() ? shuffle_.FirstOfNextPass() : "";
}

void CPlayback::PrepareNext() {
    // With autoplay off the next song loads and waits at the end of the
    // current one, so none is taken up without a gap.
    std::vector<std::string> upcoming;
    const bool repeat = settings::options::RepeatPlay();
    if (songActive_ && settings::options::Autoplay() && (songsLeft_ - 1 >= 1 || repeat)) {
        upcoming.push_back(PeekNext());
        // The songs after it, as far as the list and the counter say for
        // sure: a queue of short songs is read ahead faster than it is
        // heard. Going round, a new pass without shuffle repeats the list.
        const int count = playList_.Count();
        for (int i = 2; i <= kLookAhead && count > 0; ++i) {
            if (!(songsLeft_ - i >= 1 || repeat))
                break;
            const int at = playList_.Cursor() + i - 1;
            if (at < count) {
                upcoming.push_back(playList_.PathAt(at));
                continue;
            }
            if (!repeat || shuffle_.On() || shuffle_.FirstOfNextPass() != playList_.PathAt(0))
                break;
            upcoming.push_back(playList_.PathAt(at % count));
        }
        if (upcoming.front().empty())
            upcoming.clear();
    }
    // Told every time: a hand-over, a stop or an end makes the player forget it.
    preparedNext_ = upcoming.empty() ? std::string() : upcoming.front();
    player_.SetUpcoming(upcoming);
}

void CPlayback::ResumeQueue(const std::vector<std::string>& songs, int cursor, int songsLeft,
                            const std::string& current, double positionSeconds, int lengthSeconds) {
    playList_.Clear();
    for (const std::string& song : songs) playList_.Add(song);
    // SetCursor stops short of the end; the entry before the cursor taken
    // puts it anywhere up to the end.
    if (cursor > 0) {
        playList_.SetCursor(cursor - 1);
        playList_.NextPath();
    }
    consecutiveFailures_ = 0;
    paused_ = false;
    songActive_ = false;
    songsLeft_ = songsLeft;
    display_.ShowTrackNumber(songsLeft_);
    if (!current.empty()) {
        StartSong(current, HandOver::HeldAt, positionSeconds);
        paused_ = true;
        if (songSeconds_ == 0)
            songSeconds_ = std::max(0, lengthSeconds);
        const int secs = WholeSeconds(positionSeconds);
        elapsedText_ = MinutesSeconds(secs);
        remainingText_ = MinutesSeconds(std::max(0, songSeconds_ - secs));
        display_.ShowTime();
    }
    PrepareNext();
}

void CPlayback::OnTimer() {
    if (!songActive_)
        return;
    const int secs = WholeSeconds(player_.CurrentPosition());
    elapsedText_ = MinutesSeconds(secs);
    remainingText_ = MinutesSeconds(std::max(0, songSeconds_ - secs));
    display_.ShowTime();
}

bool CPlayback::CanSeek() const {
    return songActive_ && player_.PlayState() != PlayState::Stopped && player_.IsDurationValid() &&
           player_.Duration() > 0;
}

bool CPlayback::SeekTo(double seconds) {
    if (!CanSeek())
        return false;
    player_.SetCurrentPosition(std::max(0.0, seconds));
    OnTimer();
    // The player forgets a next song it had taken up already; the song
    // sought still ends into it without a gap.
    PrepareNext();
    return true;
}

bool CPlayback::SeekBy(double offsetSeconds, bool withRecordChanger) {
    if (!CanSeek())
        return false;
    const double target = player_.CurrentPosition() + offsetSeconds;
    if (target >= player_.Duration()) {
        NextAction(withRecordChanger);
        return false;
    }
    return SeekTo(target);
}

void CPlayback::SetShuffle(bool on) {
    shuffle_.Set(on);
    PrepareNext();
}

void CPlayback::DurationChanged() {
    if (songActive_)
        ReadDuration();
}

void CPlayback::QueueSongs(std::vector<std::string> songs) {
    if (!songs.empty())
        lastOpenedPath_ = songs.back();
    Enqueue(std::move(songs));
}

void CPlayback::Enqueue(std::vector<std::string> songs) {
    if (!songActive_) {
        playList_.Clear();
        shuffle_.ListReplaced();
        songsLeft_ = 0;
    }
    for (std::string& song : songs) {
        if (playList_.Add(std::move(song))) {
            ++songsLeft_;
            shuffle_.Added();
        }
    }
    display_.ShowTrackNumber(songsLeft_);
    if (songActive_) {
        PrepareNext();
        return;
    }
    const std::string p = TakeNext();
    if (p.empty())
        return;
    consecutiveFailures_ = 0;
    if (settings::options::Autoplay())
        display_.StartRecordChanger();
    StartSong(p, HandOver::Plain);
    PrepareNext();
}

}  // namespace player

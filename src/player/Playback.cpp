#include "player/Playback.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "platform/DriveMap.h"
#include "playlist/M3u.h"
#include "playlist/PlayList.h"
#include "playlist/PlaylistFormat.h"
#include "settings/OptionFlags.h"

namespace player {
namespace {

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string LastFourLower(const std::string& text) {
    return LowerAscii(text.size() > 4 ? text.substr(text.size() - 4) : text);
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
    : player_(player), playList_(playList), display_(display) {}

void CPlayback::ShowNowPlaying(const std::string& path) {
    titleText_.clear();
    if (path.empty()) {
        windowTitle_ = "Quaverly! (idle)";
        formatCode_ = 0;
    } else {
        const size_t k = path.rfind('\\');
        const std::string name = k == std::string::npos ? path : path.substr(k + 1);
        windowTitle_ = "Quaverly! - " + name;
        if (name.size() > 4)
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

void CPlayback::HandOverForced(const std::string& path) {
    player_.SetAutoStart(true);
    player_.SetFileName(path);
    player_.SetAutoStart(options::Autoplay());
}

void CPlayback::HandOverPlain(const std::string& path) {
    player_.SetFileName(path);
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
        return;
    }
    consecutiveFailures_ = 0;
    if (withRecordChanger)
        display_.StartRecordChanger();
    songsLeft_ = playList_.RemainingCount();
    display_.ShowTrackNumber(songsLeft_);
    ShowNowPlaying(p);
    HandOverForced(p);
    ReadDuration();
}

void CPlayback::PlayAction(bool withRecordChanger) {
    if (paused_) {
        player_.Play();
        paused_ = false;
        return;
    }
    if (songActive_) {
        // A song loaded with autoplay off waits for this press.
        if (player_.PlayState() == 0)
            player_.Play();
        return;
    }
    const std::string p = playList_.NextPath();
    if (p.empty())
        return;
    consecutiveFailures_ = 0;
    if (withRecordChanger)
        display_.StartRecordChanger();
    ShowNowPlaying(p);
    player_.SetFileName(p);
    player_.Play();
    songActive_ = true;
    ReadDuration();
}

void CPlayback::PauseAction() {
    if (paused_) {
        player_.Play();
        paused_ = false;
    } else if (player_.PlayState() == 2) {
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
}

void CPlayback::NextAction(bool withRecordChanger) {
    if (!songActive_)
        return;
    --songsLeft_;
    if (songsLeft_ >= 1 || options::RepeatPlay()) {
        consecutiveFailures_ = 0;
        if (withRecordChanger)
            display_.StartRecordChanger();
        const std::string p = playList_.NextPath();
        songsLeft_ = playList_.RemainingCount();
        display_.ShowTrackNumber(songsLeft_);
        if (!p.empty()) {
            ShowNowPlaying(p);
            HandOverForced(p);
            paused_ = false;
            songActive_ = true;
            ReadDuration();
        }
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
}

void CPlayback::SongEnded(long reason) {
    const bool unplayable = reason == kEndUnplayable;
    consecutiveFailures_ = unplayable ? consecutiveFailures_ + 1 : 0;
    --songsLeft_;
    if (songsLeft_ >= 1 || options::RepeatPlay()) {
        // With repeat play on, a list in which nothing can be played would
        // go round for ever; once every song of it has failed in a row the
        // jukebox stops as the stop button stops it.
        if (unplayable && consecutiveFailures_ >= std::max(1, playList_.Count())) {
            StopAction();
            return;
        }
        display_.StartRecordChanger();
        const std::string p = playList_.NextPath();
        songsLeft_ = playList_.RemainingCount();
        display_.ShowTrackNumber(songsLeft_);
        if (!p.empty()) {
            ShowNowPlaying(p);
            HandOverPlain(p);
            songActive_ = true;
            ReadDuration();
        }
        return;
    }
    songActive_ = false;
    consecutiveFailures_ = 0;
    songsLeft_ = playList_.Count();
    playList_.SetCursor(0);
    ShowNowPlaying("");
    display_.ShowTrackNumber(songsLeft_);
    remainingText_ = "00:00";
    display_.ShowTime();
}

void CPlayback::OnTimer() {
    if (!songActive_)
        return;
    const int secs = WholeSeconds(player_.CurrentPosition());
    elapsedText_ = MinutesSeconds(secs);
    remainingText_ = MinutesSeconds(std::max(0, songSeconds_ - secs));
    display_.ShowTime();
}

void CPlayback::DurationChanged() {
    if (songActive_)
        ReadDuration();
}

void CPlayback::OpenEntry(const std::string& path, const std::string& browseFolder) {
    std::string r = path;
    lastOpenedPath_ = r;
    if (r.size() < 2 || r[1] != ':')
        r = browseFolder + r;
    const auto format = playlist::PlaylistFormatOf(r);
    std::vector<std::string> songs;
    if (format != playlist::PlaylistFormat::None) {
        // The file is read before the queue is touched: a playlist that
        // cannot be opened leaves the queue, and the counter showing it, as
        // they were.
        const auto host = drives::ToHostPath(r);
        const auto bytes = host ? playlist::ReadFileBytes(*host) : std::nullopt;
        if (!bytes) {
            display_.ShowWarning(playlist::CannotOpenMessage(format));
            return;
        }
        songs = playlist::ReadPlaylistSongs(format, *bytes, r, browseFolder,
                                            playlist::CachedProgramPathExists());
    } else {
        songs.push_back(r);
    }
    if (!songActive_) {
        playList_.Clear();
        songsLeft_ = 0;
    }
    for (const std::string& song : songs) {
        if (playList_.Add(song))
            ++songsLeft_;
    }
    display_.ShowTrackNumber(songsLeft_);
    if (songActive_)
        return;
    const std::string p = playList_.NextPath();
    if (p.empty())
        return;
    consecutiveFailures_ = 0;
    if (options::Autoplay())
        display_.StartRecordChanger();
    ShowNowPlaying(p);
    player_.SetFileName(p);
    songActive_ = true;
    ReadDuration();
}

}  // namespace player

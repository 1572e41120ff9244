#pragma once
// core::Commands: the one entry through which the jukebox is worked and
// watched. The buttons, keys and wheel of the window, the MiniBar, the
// playlist editor, the Options, a second start's hand-over and the desktop's
// media player service all call these commands; after every change the
// jukebox emits Changed with what it now shows (NowPlaying), and each view
// compares that with what it last showed. core::Jukebox is the one real
// implementation; tests of a single window stand in for it.
//
// User-interface thread only.

#include <QObject>
#include <cstdint>
#include <string>
#include <vector>

#include "core/NowPlaying.h"
#include "settings/OptionFlags.h"

class CPlayList;

namespace core {

class Commands : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The transport. withRecordChanger is false for the MiniBar's buttons.
    virtual void Previous(bool withRecordChanger = true) = 0;
    virtual void Play(bool withRecordChanger = true) = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void Next(bool withRecordChanger = true) = 0;
    // One key for both: pauses (or resumes) a song that sounds or is
    // paused; starts one that waits for Play, or the play list.
    virtual void PlayPause(bool withRecordChanger = true) = 0;

    // A song or a playlist file (m3u, m3u8, pls, XSPF) by program path, completed
    // with the folder shown unless it starts with a drive letter and colon.
    // A playlist is read apart; its songs are queued once it has been, and
    // whatever is opened meanwhile is queued behind them.
    virtual void OpenEntry(const std::string& programPath) = 0;
    // Absolute host paths from the desktop (a second start, the media
    // player service, a drop) in their order: songs and playlists as
    // OpenEntry; a folder goes on the cards and its songs are queued.
    virtual void OpenPaths(const std::vector<std::string>& hostPaths) = 0;
    // A folder's songs (program path ending in a backslash) in the order
    // its cards list them: its media files, without its playlists and
    // subfolders. With showIt the cards go to the folder first.
    virtual void QueueFolder(const std::string& folder, bool showIt) = 0;
    // The playlist editor's OK: songs replace the play list, and the
    // counter and the cursor follow the edit; the song that plays goes on.
    virtual void ReplaceQueue(const std::vector<std::string>& songs) = 0;
    // The Options' OK: the six option switches are set and stored, and
    // those that decide how songs are taken (autoplay, repeat play) are
    // applied to the song that plays and the one to follow.
    virtual void SetSwitches(const settings::options::SwitchValues& values) = 0;
    // Repeat play and shuffle from elsewhere (the right-click menu, the
    // desktop), each stored at once.
    virtual void SetRepeat(bool on) = 0;
    virtual void SetShuffle(bool on) = 0;

    // Seeking in the song that plays or is paused, while Now().canSeek: by
    // an offset (before its start goes to the start, to or past its end is
    // the next button), or to a place from its start. Nothing otherwise.
    virtual void SeekBy(std::int64_t offsetUs, bool withRecordChanger = true) = 0;
    virtual void SeekTo(std::int64_t positionUs) = 0;

    // The cards: a click on the card at index on the page (enters a folder
    // or drive, opens a song or playlist), the up button, paging by a page
    // or by one card, the letter jump, and a redraw of the page.
    virtual void ClickCard(int index) = 0;
    virtual void GoUp() = 0;
    virtual void PageBy(bool forward, bool byOneCard) = 0;
    virtual void JumpToLetter(char c) = 0;
    virtual void RedrawPage() = 0;

    // The time display: elapsed or remaining time.
    virtual void SetShowElapsed(bool on) = 0;
    void ToggleTimeDisplay() { SetShowElapsed(!ShowElapsed()); }
    // The volume from the knob's place on its dial, or from a share of it.
    virtual void SetVolumeDial(int place) = 0;
    virtual void SetVolumeShare(double share) = 0;

    // Asks whoever shows the jukebox to bring it to the front, or to end
    // the program as the close command does.
    void Raise() { emit RaiseAsked(); }
    void Quit() { emit QuitAsked(); }

    // What the views read.
    virtual const NowPlaying& Now() const = 0;
    virtual std::int64_t PositionUs() const = 0;  // 0 while no song is loaded
    virtual const CPlayList& PlayList() const = 0;
    virtual int SongsLeft() const = 0;
    virtual bool ShowElapsed() const = 0;
    virtual std::string ElapsedText() const = 0;
    virtual std::string RemainingText() const = 0;
    virtual std::string LastOpenedPath() const = 0;
    virtual std::string BrowseFolder() const = 0;  // program path, "" for the drive view

signals:
    void Changed(const core::NowPlaying& now);
    // A message for the user (a playlist that cannot be opened), when the
    // playlist has been read.
    void Warning(const std::string& text);
    void RaiseAsked();
    void QuitAsked();
};

}  // namespace core

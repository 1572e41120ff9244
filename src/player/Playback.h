#pragma once
// Playback sequencing: songs taken from the play list one at a time and
// handed to the player, the five transport actions, the end of a song, the
// opening of songs and m3u files, and the now-playing display.
//
// Everything here runs on the user-interface thread: the buttons (main
// window and MiniBar), the timer, and the player's notifications, which the
// player delivers queued, never from inside one of its own calls. The only
// value another thread reads is the title, which the display hands to the
// title scroller under the scroller's own lock.

#include <atomic>
#include <string>
#include <vector>

#include "player/MediaPlayerApi.h"
#include "player/ShuffleOrder.h"

class CPlayList;

namespace player {

// What the sequencing shows. The main window implements it over its
// surfaces; tests record the calls.
class PlaybackDisplay {
public:
    virtual ~PlaybackDisplay() = default;
    // n in TrackNumberBox, on screen and in the back buffer (0 is blank).
    virtual void ShowTrackNumber(int n) = 0;
    // FormatLamp's frame formatCode on screen, then into the back buffer;
    // then the title text, still, into the back buffer's title strip.
    virtual void ShowLampAndStaticTitle(int formatCode, const std::string& titleText) = 0;
    virtual void SetWindowTitle(const std::string& title) = 0;
    // Hands the text to the title scroller: sets TitleChanged and wakes it.
    virtual void HandTitleToScroller(const std::string& titleText) = 0;
    virtual void StartRecordChanger() = 0;
    // CPlayback::TimeText() in TimeBox (and the MiniBar's copy).
    virtual void ShowTime() = 0;
    // A message box with no owner, caption "Quaverly!", a warning icon, OK.
    virtual void ShowWarning(const std::string& text) = 0;
};

class CPlayback {
public:
    CPlayback(MediaPlayerApi& player, CPlayList& playList, PlaybackDisplay& display);

    // Shows path as the current song, or the idle state for "".
    void ShowNowPlaying(const std::string& path);
    // SongSeconds from the player: its duration when valid, else 0.
    void ReadDuration();

    // The transport buttons. The MiniBar passes withRecordChanger = false.
    void PreviousAction(bool withRecordChanger = true);
    void PlayAction(bool withRecordChanger = true);
    void PauseAction();
    void StopAction();
    void NextAction(bool withRecordChanger = true);

    // The player's EndOfStream. A run of unplayable songs as long as the
    // play list stops the jukebox rather than going round for ever.
    void SongEnded(EndReason reason = EndReason::ReachedEnd);
    // The player took up the prepared next song without a gap and it has
    // started: everything a song's end does, except handing the song over.
    void NextSongStarted();
    // Tells the player which song to take up without a gap when the current
    // one ends: the one SongEnded would hand over, while autoplay is on.
    // The actions keep it current; call it after changing the play list
    // from outside, or the autoplay or repeat play switch: both are read
    // here, each time.
    void PrepareNext();
    // The playlist editor's OK: songs replace the play list, and the
    // counter and the cursor follow the edit. After reordering alone the
    // counter stays and so does the cursor, unless it stood after the last
    // entry; after deletions the counter is counted anew from the cursor
    // (held within the list). The song to follow without a gap is chosen
    // anew. The song being played is not touched: it plays on, and
    // SongActive and Paused stay as they are.
    void ReplaceQueue(const std::vector<std::string>& songs);
    // A queue of an earlier run taken up again: songs become the play list
    // with the cursor and the counter as they were, and current, when not
    // empty, the current song, held paused at positionSeconds so that Play
    // goes on from there; the time display shows that point at once, its
    // remaining time from lengthSeconds until the player knows the length.
    // An empty current leaves the jukebox idle on that list.
    void ResumeQueue(const std::vector<std::string>& songs, int cursor, int songsLeft,
                     const std::string& current, double positionSeconds, int lengthSeconds);
    // The once-a-second tick: elapsed and remaining time while a song is active.
    void OnTimer();

    // Whether the current song can be sought in: it plays or is paused, and
    // its length is known.
    bool CanSeek() const;
    // Moves the current song to a place, seconds from its start, when it
    // can be sought; the time display follows at once, and the song to
    // follow without a gap is told to the player again. Returns whether it
    // moved.
    bool SeekTo(double seconds);
    // Seeks by an offset from where the song is: back past its start goes
    // to the start, forward to or past its end is the next button. Returns
    // whether the song moved (false for the next button).
    bool SeekBy(double offsetSeconds, bool withRecordChanger = true);

    // Shuffle (see ShuffleOrder): the songs still to come play in an order
    // of chance, each once per pass; the counter counts down as ever.
    void SetShuffle(bool on);
    bool Shuffle() const { return shuffle_.On(); }
    // The player learned the current song's length after the hand-over.
    void DurationChanged();

    // Queues a sound file, or the songs of a playlist file (m3u, m3u8 or
    // pls), and starts the first one when nothing is active. path is a
    // program path, completed with browseFolder unless it starts with a
    // drive letter and colon. A playlist file that cannot be opened is
    // reported and changes nothing else.
    void OpenEntry(const std::string& path, const std::string& browseFolder);
    // OpenEntry in two steps, for a caller that reads playlists apart from
    // the user-interface thread: NoteOpened when the entry is opened,
    // ReadEntry on any thread (it touches nothing of the sequencing), then
    // FinishOpen with what it found, in the order the entries were opened.
    void NoteOpened(const std::string& path) { lastOpenedPath_ = path; }
    struct OpenedEntry {
        std::vector<std::string> songs;  // to queue, when warning is empty
        std::string warning;             // a playlist that could not be opened
    };
    // Whether opening path reads a file (a playlist) rather than queuing it.
    static bool NeedsReading(const std::string& path, const std::string& browseFolder);
    // stop, when given, is read before each existence check: once set, the
    // rest of the playlist is taken as missing, for an owner going away.
    static OpenedEntry ReadEntry(const std::string& path, const std::string& browseFolder,
                                 const std::atomic<bool>* stop = nullptr);
    void FinishOpen(OpenedEntry entry);
    // Queues songs (program paths) as OpenEntry queues a playlist's: when
    // nothing is active they become the play list, and the first in the
    // order of play starts (any of them, with shuffle on). The last of them
    // counts as the entry last opened, as if each had been opened in turn.
    void QueueSongs(std::vector<std::string> songs);

    bool SongActive() const { return songActive_; }
    bool Paused() const { return paused_; }
    int SongsLeft() const { return songsLeft_; }
    int SongSeconds() const { return songSeconds_; }
    const std::string& ElapsedText() const { return elapsedText_; }
    const std::string& RemainingText() const { return remainingText_; }
    bool ShowElapsed() const { return showElapsed_; }
    void SetShowElapsed(bool on) { showElapsed_ = on; }
    // ElapsedText when ShowElapsed is set, else RemainingText.
    const std::string& TimeText() const { return showElapsed_ ? elapsedText_ : remainingText_; }
    int FormatCode() const { return formatCode_; }
    const std::string& TitleText() const { return titleText_; }
    const std::string& WindowTitle() const { return windowTitle_; }
    const std::string& LastOpenedPath() const { return lastOpenedPath_; }
    // The song last made current (by a hand-over or without a gap); it
    // stays while the jukebox is idle, when SongActive is false.
    const std::string& CurrentPath() const { return currentPath_; }

private:
    // How a song reaches the player when it becomes the current one.
    enum class HandOver {
        Forced,    // AutoStart on around the hand-over, so that it sounds at once
        Plain,     // it starts by itself only while AutoStart is on
        ThenPlay,  // plainly, then Play, whatever AutoStart says
        None,      // the player already took it up without a gap
        HeldAt,    // held paused at a point, whatever AutoStart says
    };
    // Makes path the current song: the now-playing display, the hand-over,
    // SongActive, and its length. Every way a song starts comes here; the
    // record changer, the counter and the song to follow without a gap are
    // the caller's, as they differ from one way to another.
    void StartSong(const std::string& path, HandOver how, double heldAt = 0);
    // What OpenEntry and QueueSongs do with the songs they queue.
    void Enqueue(std::vector<std::string> songs);
    // SongsLeft from the play list's cursor, shown in TrackNumberBox.
    void CountFromCursor();
    // The end of the play list: nothing sounds, the whole list is left with
    // the cursor at its top, and the displays say so.
    void GoIdleAtTheEnd();
    // The play list's NextPath, with a new pass mixed first when shuffle
    // is on and the list is taken from its top or goes round.
    std::string TakeNext();
    // The path TakeNext would give, without moving the cursor.
    std::string PeekNext();

    MediaPlayerApi& player_;
    CPlayList& playList_;
    PlaybackDisplay& display_;

    bool songActive_ = false;
    bool paused_ = false;
    int songsLeft_ = 0;
    int songSeconds_ = 0;
    std::string elapsedText_ = "     ";
    std::string remainingText_ = "     ";
    bool showElapsed_ = false;
    int formatCode_ = 0;
    std::string titleText_;
    std::string windowTitle_;
    std::string lastOpenedPath_;
    std::string currentPath_;
    // Unplayable songs reported one after another since the last song that
    // played, or since the user last started one.
    int consecutiveFailures_ = 0;
    // The song the player was last told to take up without a gap.
    std::string preparedNext_;
    ShuffleOrder shuffle_;
};

}  // namespace player

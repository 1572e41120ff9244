#pragma once
// core::Jukebox: the jukebox itself, apart from any window. It owns the
// player, the play list, the sequencing, the browse state, the volume and
// the time display's clock, and it is the only thing that changes them.
//
// Every way of working the jukebox (the face's buttons and keys, the wheel,
// the MiniBar, the playlist editor, the Options, a second start's hand-over,
// the desktop's media player service) calls one of its commands. After each
// change it makes a new NowPlaying and emits Changed with it; the window,
// the MiniBar and the media player service are views that compare it with
// what they last showed. A message the sequencing has for the user (a
// playlist that cannot be opened) comes as Warning, once the playlist has
// been read; the window shows it. Raise and Quit are asked of whoever shows the
// jukebox, through RaiseAsked and QuitAsked.
//
// Threads: everything here runs on the user-interface thread but the
// reading of playlists. The browse state is shared with the page drawer,
// which reads it under its lock; the core changes it only under that lock.
// A playlist opened is read, and each of its songs looked for, on the
// reader thread (reader_), which touches nothing of the jukebox: it hands
// what it found back to this thread as a queued call, where the songs go
// to the play list in one step. What is opened meanwhile (a song, another
// playlist, a folder) waits in pending_ behind it, so everything is queued
// in the order it was opened, as if each had been read at once. The
// destructor stops the reader before anything else goes: a read under way
// takes the rest of its songs as missing, and no result is delivered.

#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Commands.h"
#include "core/NowPlaying.h"
#include "library/BrowseState.h"
#include "player/MediaPlayerApi.h"
#include "player/Playback.h"
#include "player/PlayerWorker.h"
#include "player/SongTags.h"
#include "playlist/PlayList.h"

namespace core {

// How the volume knob's place on its dial gives the volume: the face's
// slider knows its own range. Each place maps to one volume and one share
// of the dial; a share maps to the nearest place.
struct VolumeDial {
    std::function<int(int place)> clamp;
    std::function<int(int place)> volumeAt;     // hundredths of a decibel
    std::function<double(int place)> shareAt;   // 0.0 .. 1.0
    std::function<int(double share)> placeFor;  // nearest place
    std::function<int(int volume)> placeOf;     // where a stored volume puts the knob
};

class Jukebox : public Commands, private player::PlaybackDisplay {
    Q_OBJECT
public:
    // The timer that drives the time display.
    static constexpr int kTimerPeriodMs = 990;

    // player plays the songs; tags, when given, reads the current song's
    // tags from it.
    explicit Jukebox(std::unique_ptr<player::MediaPlayerApi> player,
                     std::function<player::SongTags()> tags = {}, QObject* parent = nullptr);
    ~Jukebox() override;
    Jukebox(const Jukebox&) = delete;
    Jukebox& operator=(const Jukebox&) = delete;

    // The start: the folder stored (or the nearest one still there) with
    // cardsPerPage cards to a page, the stored volume on the dial, the time
    // display's stored state, the option switches and the clock. Call once,
    // before the first command.
    void Start(int cardsPerPage, VolumeDial dial);
    // The idle display of the start: no song, the lamp off, the title
    // strip empty. Call once the views are listening.
    void ShowIdle();
    // What the shutdown saves: the folder shown and its page, the time
    // display's state and the volume in the settings, and the queue in its
    // own file while "Resume Queue" is on (core/QueueFile.h); with the
    // setting off a queue saved earlier is taken away. Settings that are
    // only read (a database the user may not write) leave the file as it is.
    void SaveState() const;
    // The queue saved at the last shutdown taken up again, while "Resume
    // Queue" is on: the play list, the cursor and the counter as they were,
    // and the song that was current paused at its point (see PlanResume).
    // A queue file that cannot be read changes nothing. Call once, after
    // ShowIdle and before any command.
    void ResumeQueue();
    // The end: the clock stops, nothing plays, the play list is emptied.
    void Shutdown();

    // Commands (see core/Commands.h).
    void Previous(bool withRecordChanger = true) override;
    void Play(bool withRecordChanger = true) override;
    void Pause() override;
    void Stop() override;
    void Next(bool withRecordChanger = true) override;
    void PlayPause(bool withRecordChanger = true) override;
    void OpenEntry(const std::string& programPath) override;
    void OpenPaths(const std::vector<std::string>& hostPaths) override;
    void QueueFolder(const std::string& folder, bool showIt) override;
    void ReplaceQueue(const std::vector<std::string>& songs) override;
    void SetSwitches(const settings::options::SwitchValues& values) override;
    void SetRepeat(bool on) override;
    void SetShuffle(bool on) override;
    void SeekBy(std::int64_t offsetUs, bool withRecordChanger = true) override;
    void SeekTo(std::int64_t positionUs) override;
    void ClickCard(int index) override;
    void GoUp() override;
    void PageBy(bool forward, bool byOneCard) override;
    void JumpToLetter(char c) override;
    void RedrawPage() override;
    void SetShowElapsed(bool on) override;
    void SetVolumeDial(int place) override;
    void SetVolumeShare(double share) override;
    const NowPlaying& Now() const override { return now_; }
    std::int64_t PositionUs() const override;
    const CPlayList& PlayList() const override { return playList_; }
    int SongsLeft() const override { return playback_.SongsLeft(); }
    bool ShowElapsed() const override { return playback_.ShowElapsed(); }
    std::string ElapsedText() const override { return playback_.ElapsedText(); }
    std::string RemainingText() const override { return playback_.RemainingText(); }
    std::string LastOpenedPath() const override { return playback_.LastOpenedPath(); }
    std::string BrowseFolder() const override;

    // The browse state, for the page drawer (read under its lock).
    const std::shared_ptr<library::BrowseState>& Browse() const { return browse_; }
    int CardsPerPage() const { return cardsPerPage_; }
    player::MediaPlayerApi& Player() { return *player_; }
    player::CPlayback& Sequencing() { return playback_; }

    // The player's news, as it arrives on the user-interface thread.
    void SongEnded(player::EndReason reason);
    void NextSongStarted();
    void DurationChanged();
    void TagsChanged();

private:
    // PlaybackDisplay: what the sequencing shows becomes part of NowPlaying.
    void ShowTrackNumber(int n) override;
    void ShowLampAndStaticTitle(int formatCode, const std::string& titleText) override;
    void SetWindowTitle(const std::string& title) override;
    void HandTitleToScroller(const std::string& titleText) override;
    void StartRecordChanger() override;
    void ShowTime() override;
    void ShowWarning(const std::string& text) override;

    void OnTick();
    void SaveQueue() const;
    // Opens an entry in the order of opening (see the threads above).
    void Open(const std::string& path, const std::string& browseFolder);
    // Queues what was opened behind whatever is still being read.
    void QueueInOrder(player::CPlayback::OpenedEntry opened);
    // The reader's result for the entry of serial, on this thread.
    void Read(std::uint64_t serial, player::CPlayback::OpenedEntry opened);
    // Hands every entry at the head of pending_ that is ready to the
    // sequencing, in order.
    void QueueWhatIsReady();
    // Stops the reader and forgets every entry still pending.
    void StopReading();
    // The changes one command makes reach the views once, when it is done:
    // a folder of five thousand songs queued is one change, not ten
    // thousand. Each command holds one while it runs.
    class Batch {
    public:
        explicit Batch(Jukebox& jukebox) : jukebox_(jukebox) { ++jukebox_.batchDepth_; }
        ~Batch() {
            if (--jukebox_.batchDepth_ == 0 && jukebox_.publishPending_)
                jukebox_.PublishNow();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Jukebox& jukebox_;
    };
    // Makes NowPlaying anew and tells the views when it differs: at once,
    // or, while a command runs, once it is done.
    void Publish();
    void PublishNow();
    void FillSong(NowPlaying& now);
    void AskForPageDraw();
    // A seek was made: the views are told where it went.
    void Sought();

    std::unique_ptr<player::MediaPlayerApi> player_;
    std::function<player::SongTags()> tags_;
    CPlayList playList_;
    player::CPlayback playback_;
    std::shared_ptr<library::BrowseState> browse_;
    VolumeDial dial_;
    int cardsPerPage_ = 1;
    QTimer clock_;
    NowPlaying face_;  // the face's part, as the sequencing last showed it
    NowPlaying now_;   // what the views were last told
    int volume_ = 0;
    int volumePlace_ = 0;
    std::uint64_t seeks_ = 0;
    std::int64_t seekedToUs_ = 0;
    int batchDepth_ = 0;
    bool publishPending_ = false;
    // The serial that gives each song made current a track id of its own.
    int trackSerial_ = 0;
    std::string trackKey_;
    // Entries opened and not queued yet, oldest first.
    struct PendingOpen {
        std::uint64_t serial = 0;
        bool ready = false;
        player::CPlayback::OpenedEntry opened;
    };
    std::deque<PendingOpen> pending_;
    std::uint64_t openSerial_ = 0;
    bool queuing_ = false;  // within QueueWhatIsReady (a warning's own loop)
    // Read by the reader before each song it looks for.
    std::shared_ptr<std::atomic<bool>> stopReading_ = std::make_shared<std::atomic<bool>>(false);
    // Made for the first playlist; last, so it goes first.
    std::unique_ptr<player::PlayerWorker> reader_;
};

// The jukebox playing through GStreamer, as the program runs it. Should
// GStreamer not stop within teardownBound at the end, onTeardownHang runs.
std::unique_ptr<Jukebox> MakeJukebox(std::chrono::milliseconds teardownBound,
                                     std::function<void()> onTeardownHang);

}  // namespace core

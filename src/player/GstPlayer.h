#pragma once
// GstPlayer: the jukebox's media player, one GStreamer playbin3 for the
// whole life of the main window, audio only.
//
// Threads. Every member is called on the user-interface thread and both
// signals are emitted there, and none of them waits: whatever may block
// (state changes, which open files and join streaming threads, and the
// duration probe) runs as a task on the player's worker thread
// (PlayerWorker), in the order the calls were made. The user-interface
// thread keeps the song's state itself (song_) and answers PlayState from it; it
// only asks the pipeline for the position and the length, which never
// wait. GStreamer's threads and the worker only post news, which
// GstBusBridge carries to the user-interface thread tagged with the
// generation of the song they belong to; a song handed over with
// SetFileName (and every Stop or replay) starts a new generation, so
// nothing a previous song posted late can end the current one.
//
// What is shared: playbin_ and audioSink_ are replaced only by the worker,
// under pipelineMutex_ (GStreamer objects are thread-safe); probe_ is the worker's;
// openHook_ is set before the first hand-over and only read after it. The
// songs to follow (upcoming_) are shared with the streaming thread that runs
// playbin's about-to-finish and with the checker thread, under nextMutex_,
// which is held only to read or write upcoming_ and, in about-to-finish, to set
// the uri: no file is ever looked at under it. The checker (a thread of its
// own, so that a next song on a slow drive holds up nothing else) looks at
// the next song's file before about-to-finish may take it up. The two mute
// flags are atomics shared with the audio sink's streaming thread;
// aboutToFinishLoad_ is an atomic written by about-to-finish's thread and
// seeksDone_ one written by the worker; progress_ is written by the threads
// it counts. Every other member belongs to the
// user-interface thread.
//
// Songs that cannot be played (missing, not a regular file, empty, corrupt,
// of no known type, or whose loading stops getting anywhere) end like any
// other song,
// with EndOfStream(CannotPlay), always from the event loop and never from inside
// SetFileName, so that the sequencing can go on with the next song without
// recursing.

#include "player/LoadProgress.h"
#include "player/MediaPlayerApi.h"
#include "player/SongTags.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

typedef struct _GstElement GstElement;

namespace player {
struct BusNote;
class DurationProbe;
class GstBusBridge;
class PlayerWorker;

class GstPlayer : public QObject, public player::MediaPlayerApi {
    Q_OBJECT
public:
    // Renders into the sink QUAVERLY_AUDIO_SINK describes, else autoaudiosink.
    explicit GstPlayer(QObject* parent = nullptr);
    // Renders into the sink of a gst-launch description ("fakesink
    // sync=true"); autoaudiosink when it is empty or cannot be built, and a
    // silent clocked sink when there is no sound device at all.
    explicit GstPlayer(const std::string& sinkDescription, QObject* parent = nullptr);
    ~GstPlayer() override;

    // Hands over the song at a program path (C:\Music\a.mp3) and returns at
    // once; it loads in the background and starts when AutoStart is on.
    // Its length follows with DurationChanged once it is known.
    void SetFileName(const std::string& programPath) override;
    // Hands over the song as SetFileName does, without starting it, and
    // has the worker take it to the point once it has loaded.
    void LoadPausedAt(const std::string& programPath, double positionSeconds) override;
    // The program path last handed over.
    const std::string& FileName() const { return song_.fileName; }
    void SetAutoStart(bool on) override { autoStart_ = on; }
    bool AutoStart() const override { return autoStart_; }
    // Starts a loaded song, resumes a paused one, replays one that ended.
    void Play() override;
    void Pause() override;
    // Silences the song and rewinds it; Play starts it from the beginning.
    void Stop() override;
    player::PlayState PlayState() const override { return song_.state; }
    double CurrentPosition() const override;
    // Seeks in a song that plays or is paused; nothing for one that is
    // stopped, loading or over. Once about-to-finish has come for the song,
    // a seek alone would leave playbin with nothing to follow it (or with a
    // next song taken up too early), so the song is loaded afresh at the
    // place instead, and the next song is forgotten.
    void SetCurrentPosition(double seconds) override;
    bool IsDurationValid() const override { return song_.duration.has_value(); }
    double Duration() const override { return song_.duration.value_or(0.0); }
    // Hundredths of a decibel, 0 for full volume; values above 0 are taken
    // as 0 and values below -10000 as -10000.
    void SetVolume(long hundredthsOfDb) override;
    long Volume() const { return volume_.load(); }
    // Kept ready for playbin's about-to-finish, which asks for it on a
    // streaming thread; NextSongStarted follows when it starts to play.
    // Its file is looked at first, off this thread (about-to-finish waits
    // up to a second for that); when that is not done by then, or it does
    // not look playable, it is not taken up and the current song ends as
    // always. A different one asked for after about-to-finish
    // took one up withdraws that one: it is not heard, and the current song
    // ends with EndOfStream(ReachedEnd) when it starts, so that the
    // sequencing hands over the song it wants now.
    void SetNextFileName(const std::string& programPath) override;
    // The songs to follow one after another: about-to-finish takes up the
    // first not yet taken each time, so that a queue of songs shorter than
    // what playbin reads ahead still plays without gaps. A list that
    // differs from the songs already taken up withdraws the first that
    // differs, as above.
    void SetUpcoming(const std::vector<std::string>& programPaths) override;
    // The linear gain GStreamer applies (1.0 at 0 dB, 0.01 at -40 dB).
    double StreamVolume() const;
    // What the current song's tags said so far; empty right after SetFileName.
    const player::SongTags& Tags() const { return song_.tags; }
    // Whether the current song has finished loading.
    bool Loaded() const { return song_.load.prerolled; }

    // Runs with the host path of each song handed over (on the worker
    // thread) and of each next song (on the checker thread), just before its
    // file is first looked at. Set it before the first hand-over; tests use
    // it to stand for a slow or hung file system.
    void SetOpenHook(std::function<void(const std::string& hostPath)> hook);
    // How many ends of stream the pipeline has sent towards the
    // user-interface thread so far, whether or not they have been handled
    // there yet; tests that keep that thread busy wait on it.
    uint64_t EndsQueued() const;
    // Waits until the worker, and the checker, have done everything asked
    // of them so far.
    void WaitForWorker();
    // What the destructor does when GStreamer does not stop within bound:
    // by default it waits as long as it takes; the program instead says so
    // and ends, its settings already saved.
    void SetTeardownBound(std::chrono::milliseconds bound, std::function<void()> onHang) {
        teardownBound_ = bound;
        onTeardownHang_ = std::move(onHang);
    }

    // The pipeline, for diagnostics.
    // The pipeline, for diagnostics: the one of the moment (a song that
    // failed makes the player start a fresh one, see QuietAfterFailure).
    GstElement* Pipeline() const;
    // How many elements the pipeline holds, all levels counted.
    size_t PipelineElementCount() const;

signals:
    // The current song is over: ReachedEnd when it played to its end,
    // CannotPlay when it could not be played at all or broke off.
    void EndOfStream(player::EndReason reason);
    // The media player control of the original platform forwarded keys
    // typed while it had the focus. This player has no window and never
    // takes the keyboard, so nothing emits it; it stays for the connections
    // that expect it.
    void KeyPress(short character);
    // The length of the current song became known, or changed, after
    // SetFileName returned.
    void DurationChanged();
    // The song set with SetNextFileName started to play straight after the
    // one before, which ended without an EndOfStream; FileName() is now its
    // path.
    void NextSongStarted();
    // The current song's tags told something new (see Tags()).
    void TagsChanged();

private:
    // The member function PlayState hides the type's own name in here.
    using State = player::PlayState;

    // A new pipeline on the audio sink, attached to the bridge.
    GstElement* NewPipeline(GstElement* sink);
    // Worker thread: the steps of a hand-over, a rewind and the end.
    // startAt: seconds into the song to go on from, 0 for its beginning.
    void LoadOnWorker(uint64_t generation, const std::string& hostPath, double startAt = 0);
    void RewindOnWorker(uint64_t generation, bool settle);
    void SeekOnWorker(uint64_t generation, double seconds);
    void StartProbeOnWorker(const std::string& hostPath);
    void RemoveLeftovers();
    // Waits, within a bound, for a state change still going on to finish.
    void Settle();
    void QuietAfterFailure();  // worker only
    // Ends the current song as one that could not be played.
    void Fail();
    // Runs while playing: a song that stands still too long is broken off.
    void CheckForStall();
    void OnBusNote(const player::BusNote& note);
    void ReportEnd(player::EndReason reason);
    // Asks the pipeline for the length; true when it is new or different.
    bool RefreshDuration();
    // Whether audio caps reached the sink: the song has a sound stream.
    bool SinkHasAudio() const;
    // Queues a state change on the worker.
    void SetStateOnWorker(int gstState);
    // Queues a task for the song of the moment: one a later hand-over has
    // made pointless is skipped when its turn comes.
    void PostForSong(std::function<void()> task);
    // Starts the bound on loading the current song, unless the loading
    // cannot begin yet (the registry is still being completed).
    void StartPrerollWatch();
    // Runs while a song loads: one whose loading has got nowhere for the
    // bound is unplayable.
    void CheckLoading();
    // Checker thread: whether the next song's file may be taken up.
    void CheckNextOnChecker(uint64_t serial, const std::string& hostPath);
    // The next song taken up was withdrawn and has now started, silenced:
    // the current song is over, and the pipeline is stopped.
    void EndWithdrawnNext();
    // The next song taken up broke before it started, and took what was
    // left of the current one with it: that is loaded again from where it
    // broke off.
    void ResumeAfterBrokenNext();
    // Forgets the next song, and any silencing asked for it.
    void ForgetNext();
    // Audio sink's streaming thread: silences a withdrawn next song.
    static int OnSinkData(void* pad, void* info, void* self);
    // Loads the current song afresh under the given generation: after a
    // switch without a gap, or once about-to-finish has set the next uri,
    // a rewind would not bring it back.
    void ReloadCurrent(uint64_t generation, double startAt = 0);
    // Loads the song that got nowhere once more, on a fresh pipeline.
    void RestartLoad();
    // Streaming thread: playbin has read the current song and asks for more.
    static void OnAboutToFinish(GstElement* playbin, void* self);
    // The stream with the given group id started.
    void OnStreamStarted(uint32_t group);
    // Whether about-to-finish has already taken up the next song.
    bool NextTaken();
    // Streaming thread, in about-to-finish for the given load: waits,
    // within a bound, until the song has put out its stream; false when it
    // did not, or the load is over.
    bool WaitForOutput(GstElement* playbin, uint64_t load);

    // The pipeline, owned. Replaced only by the worker, after a song failed,
    // under pipelineMutex_; the worker reads it freely, every other thread
    // takes a reference under the lock (HoldPipeline).
    GstElement* playbin_ = nullptr;
    mutable std::mutex pipelineMutex_;
    GstElement* HoldPipeline() const;
    // Takes the pipeline down and puts a fresh one in its place. Worker only.
    void RenewPipeline();
    // Nothing the pipeline posts reaches the bridge any more.
    void DetachBus(GstElement* pipeline);
    // A reference of our own, inside playbin_; replaced, with the pipeline,
    // only by the worker under pipelineMutex_ (AbandonPipeline).
    GstElement* audioSink_ = nullptr;
    std::string sinkDescription_;  // set in the constructor
    unsigned long sinkProbe_ = 0;  // the worker's: OnSinkData on audioSink_
    // A new audio sink of the description, with OnSinkData on it.
    GstElement* NewSink();
    // Worker: lets go of a pipeline that could not be taken down, and goes
    // on with a fresh one.
    void AbandonPipeline();
    std::unique_ptr<player::GstBusBridge> bridge_;
    std::unique_ptr<player::DurationProbe> probe_;      // the worker's; of the current song
    std::function<void(const std::string&)> openHook_;  // the worker's
    bool autoStart_ = true;
    // What the user-interface thread knows of the current song. A hand-over
    // (SetFileName) and the start of the next song without a gap each begin
    // a new one; the parts below begin afresh on their own.
    struct SongState {
        std::string fileName{};  // the program path handed over
        std::string hostPath{};
        State state = State::Stopped;
        bool loaded = false;   // it is loading or loaded
        bool probing = false;  // its length is being measured
        std::optional<double> duration{};
        bool durationExact = false;  // measured by the probe; playbin's estimates are ignored
        player::SongTags tags{};
        mutable double lastPosition = 0.0;
        // Where a song handed over held paused stands until it first plays
        // (LoadPausedAt); the pipeline may not have got there yet.
        std::optional<double> heldAt{};
        // The pipeline's load of the song; loading it afresh begins a new
        // one (ReloadCurrent).
        struct Load {
            bool prerolled = false;           // it finished loading
            std::optional<uint32_t> group{};  // the group id of its stream
            bool switched = false;            // it was taken up without a gap
            // After a switch, the position playbin still gives for the song
            // before.
            mutable std::optional<double> staleEnd{};
        } load{};
        // The place last sought, which CurrentPosition gives until the
        // worker has got there (seeksDone_ reaches serial).
        struct Seek {
            uint64_t serial = 0;
            double seconds = 0.0;
        } seek{};
        // One run of the song up to its end; playing it again, a stop, or
        // going on after a broken next song begins a new one.
        struct Run {
            bool ended = false;        // it played to its end; Play starts it again
            bool endReported = false;  // EndOfStream was sent in this generation
        } run{};
    };
    SongState song_;
    std::atomic<long> volume_{0};
    // Hand-overs asked for so far; the worker's tasks for an earlier one are
    // skipped.
    std::atomic<uint64_t> loads_{0};
    std::chrono::milliseconds teardownBound_{0};
    std::function<void()> onTeardownHang_;  // set here, read by the worker for a fresh pipeline
    QTimer prerollWatch_;                   // bounds the loading of a song
    player::LoadProgress progress_;
    // How the loading of the current song has got on, since the watch
    // started (StartPrerollWatch).
    struct LoadWatch {
        player::LoadProgress::Sample lastProgress;
        std::chrono::steady_clock::time_point quietSince;
        std::chrono::steady_clock::time_point started;
        bool restarted = false;  // the song's load was started once more
    };
    LoadWatch loadWatch_;
    // The worker completes the registry of a first start before it loads
    // any song (see player/PluginRegistry.h).
    bool registryPending_ = false;
    QTimer stallWatch_;  // looks for a playing song that stands still
    // Where the playing song was last seen, and for how long it has stood
    // there.
    struct StallWatch {
        int64_t position = -1;
        std::chrono::milliseconds stillFor{0};
    };
    StallWatch stall_;
    struct NextSong {
        std::string programPath;
        std::string hostPath;
        uint64_t serial = 0;     // which request of SetNextFileName it is
        bool checked = false;    // the checker found it fit to be taken up
        bool looked = false;     // the checker is done with it, fit or not
        bool taken = false;      // about-to-finish set it as the uri
        bool withdrawn = false;  // taken, then another was asked for
    };
    std::mutex nextMutex_;
    // The songs to follow, in their order: those taken up and not yet
    // started first, then those still to be taken up. Protected by
    // nextMutex_.
    std::deque<NextSong> upcoming_;
    // Wakes an about-to-finish that waits for a song still being set up, or
    // for the checker (see OnAboutToFinish); notified whenever upcoming_,
    // loads_ or closing_ change.
    std::condition_variable nextChanged_;
    std::atomic<bool> closing_{false};  // the destructor has begun
    // The worker is taking the pipeline down: about-to-finish sets no
    // next song meanwhile (set under nextMutex_).
    std::atomic<bool> takingDown_{false};
    // Worker: takes the pipeline down to READY or NULL (see
    // detail::TakeDown); no next song is taken up while it does. False when
    // it could not be; a fresh one has then taken its place, unless the
    // player is closing.
    bool TakeDownPipeline(int gstState);
    // The load (loads_) in which about-to-finish last took up a song; set
    // on the streaming thread.
    std::atomic<uint64_t> switchedLoad_{0};
    void NotifyNext();
    uint64_t nextSerial_ = 0;
    // Set while a taken next song is withdrawn: the sink drops its samples
    // from its stream start on (muting_) until the pipeline is stopped.
    std::atomic<bool> muteNext_{false};
    std::atomic<bool> muting_{false};
    // The load (loads_) for which playbin last asked for the next song; set
    // on the streaming thread. playbin asks only once per song, even when
    // the song is sought back afterwards.
    std::atomic<uint64_t> aboutToFinishLoad_{0};
    // Seeks asked for, and the last one the worker has carried out.
    uint64_t seeksAsked_ = 0;
    std::atomic<uint64_t> seeksDone_{0};

    // playbin's answer to a position query.
    std::optional<double> RawPosition() const;
    // Declared last: destroyed first, so that their threads have finished
    // every task before anything a task uses goes away.
    std::unique_ptr<player::PlayerWorker> worker_;
    std::unique_ptr<player::PlayerWorker> checker_;
};

}  // namespace player

// GstPlayer, the hand-over and the transport: construction and
// teardown, SetFileName, play, pause, stop, the position and the volume,
// and the news from the pipeline (OnBusNote). The pipeline itself is in
// GstPlayerPipeline.cpp, the loading in GstPlayerLoad.cpp and the next
// song in GstPlayerNext.cpp.
#include "player/GstPlayer.h"

#include "platform/AsciiText.h"
#include "platform/DriveMap.h"
#include "player/AudioSink.h"
#include "player/DurationProbe.h"
#include "player/GstBusBridge.h"
#include "player/GstPlayerParts.h"
#include "player/PlayerWorker.h"
#include "player/PluginRegistry.h"

#include <gst/audio/streamvolume.h>
#include <gst/gst.h>

#include <algorithm>
#include <future>

namespace player {
namespace {

constexpr long kMinVolume = -10000;

// Whether a file's name ends as MPEG audio does (.mp3, .mp2), in any case.
bool IsMpegAudioName(const std::string& path) {
    return platform::EndsWithNoCase(path, ".mp3") || platform::EndsWithNoCase(path, ".mp2");
}

}  // namespace

GstPlayer::GstPlayer(QObject* parent) : GstPlayer(player::AudioSinkFromEnvironment(), parent) {}

GstPlayer::GstPlayer(const std::string& sinkDescription, QObject* parent) : QObject(parent) {
    prerollWatch_.setInterval(detail::kLoadCheck);
    connect(&prerollWatch_, &QTimer::timeout, this, &GstPlayer::CheckLoading);

    stallWatch_.setInterval(detail::kStallCheck);
    connect(&stallWatch_, &QTimer::timeout, this, &GstPlayer::CheckForStall);
    if (!player::InitGStreamer())
        return;
    bridge_ = std::make_unique<player::GstBusBridge>(
        this, [this](const player::BusNote& note) { OnBusNote(note); });
    bridge_->SetTagHandler([this](const player::SongTags& tags) {
        if (song_.tags.Merge(tags))
            emit TagsChanged();
    });
    bridge_->SetStreamThreadHook(
        [this](bool entered) { entered ? progress_.Enter() : progress_.Leave(); });
    sinkDescription_ = sinkDescription;
    audioSink_ = NewSink();
    playbin_ = NewPipeline(audioSink_);
    if (!playbin_)
        return;
    worker_ = std::make_unique<player::PlayerWorker>();
    checker_ = std::make_unique<player::PlayerWorker>();
    // The worker loads every song, so its own reading and computing count
    // as the loading's progress too.
    worker_->Post([this] { progress_.Enter(); });
    if (player::RegistryIsPartial()) {
        // A first start knows only the start-up plugins. The whole registry
        // comes first on the worker, so no song is loaded, and nothing
        // plays, while GStreamer scans; a song handed over meanwhile waits
        // for it, and its loading is timed from the end of the scan.
        registryPending_ = true;
        // The checker, too, looks at no next song before the scan is done:
        // without the decoders every song would look unplayable.
        auto scanned = std::make_shared<std::promise<void>>();
        checker_->Post([done = scanned->get_future().share()] { done.wait(); });
        worker_->Post([this, scanned] {
            player::CompleteRegistry();
            scanned->set_value();
            QMetaObject::invokeMethod(
                this,
                [this] {
                    registryPending_ = false;
                    if (song_.loaded && !song_.load.prerolled)
                        StartPrerollWatch();
                },
                Qt::QueuedConnection);
        });
    }
}

GstPlayer::~GstPlayer() {
    // What is still queued is of no use any more: no next song is looked
    // at, and no song is loaded, on the way out; an about-to-finish waiting
    // for a next song gives up.
    closing_.store(true);
    NotifyNext();
    if (checker_)
        checker_->PostLast([] {});
    if (worker_) {
        // The probe reports through the bridge, so it goes first; NULL then
        // stops every streaming thread, so no sync handler runs any more.
        worker_->PostLast([this] {
            probe_.reset();
            TakeDownPipeline(GST_STATE_NULL);
            DetachBus(playbin_);
        });
        if (onTeardownHang_ && !worker_->DrainFor(teardownBound_))
            onTeardownHang_();
        worker_.reset();
    }
    if (playbin_)
        gst_object_unref(playbin_);
    if (audioSink_)
        gst_object_unref(audioSink_);
}

void GstPlayer::SetOpenHook(std::function<void(const std::string&)> hook) {
    openHook_ = std::move(hook);
}

uint64_t GstPlayer::EndsQueued() const {
    return bridge_ ? bridge_->EndsQueued() : 0;
}

void GstPlayer::WaitForWorker() {
    if (worker_)
        worker_->Drain();
    if (checker_)
        checker_->Drain();
}

void GstPlayer::SetFileName(const std::string& programPath) {
    song_ = SongState{.fileName = programPath};
    ForgetNext();
    prerollWatch_.stop();
    stallWatch_.stop();
    if (!worker_) {
        QMetaObject::invokeMethod(
            this, [this] { ReportEnd(player::EndReason::CannotPlay); }, Qt::QueuedConnection);
        return;
    }
    const uint64_t generation = bridge_->Advance();
    const std::optional<std::string> host = platform::drives::ToHostPath(programPath);
    if (!host) {
        bridge_->PostFor(player::BusNote::Kind::Error, generation);
        return;
    }
    song_.hostPath = *host;
    song_.loaded = true;
    StartPrerollWatch();
    ++loads_;
    NotifyNext();
    PostForSong([this, generation, path = *host] { LoadOnWorker(generation, path); });
    if (autoStart_)
        Play();
}

void GstPlayer::Play() {
    if (!worker_ || !song_.loaded || song_.state == State::Playing)
        return;
    if (song_.run.ended) {
        // Playing again is a new run of the song, and its end is news again.
        const uint64_t generation = bridge_->Advance();
        if (song_.load.switched) {
            ReloadCurrent(generation);
        } else {
            PostForSong([this, generation] { RewindOnWorker(generation, false); });
        }
        song_.run = {};
    }
    SetStateOnWorker(GST_STATE_PLAYING);
    song_.state = State::Playing;
    song_.heldAt.reset();
    stall_ = {};
    stallWatch_.start();
}

void GstPlayer::Pause() {
    if (!worker_ || song_.state != State::Playing)
        return;
    stallWatch_.stop();
    SetStateOnWorker(GST_STATE_PAUSED);
    song_.state = State::Paused;
}

void GstPlayer::Stop() {
    stallWatch_.stop();
    if (!worker_ || !song_.loaded) {
        song_.state = State::Stopped;
        return;
    }
    const uint64_t generation = bridge_->Advance();
    // When about-to-finish has already set the next song's uri, or the song
    // was taken up without a gap, rewinding is not enough: the song is
    // loaded afresh.
    const bool reload = NextTaken() || song_.load.switched;
    ForgetNext();
    if (reload) {
        ReloadCurrent(generation);
    } else {
        PostForSong([this, generation] { RewindOnWorker(generation, true); });
    }
    song_.run = {};
    song_.state = State::Stopped;
    song_.lastPosition = 0.0;
}

void GstPlayer::SetCurrentPosition(double seconds) {
    if (!worker_ || !song_.loaded || !song_.load.prerolled || song_.state == State::Stopped)
        return;
    if (!(seconds > 0))
        seconds = 0;
    if (song_.duration)
        seconds = std::min(seconds, *song_.duration);
    // What the pipeline posted before this is news of the place left.
    const uint64_t generation = bridge_->Advance();
    song_.seek = {++seeksAsked_, seconds};
    song_.lastPosition = seconds;
    stall_ = {};
    if (NextTaken() || song_.load.switched || aboutToFinishLoad_.load() == loads_.load()) {
        ForgetNext();
        ReloadCurrent(generation, seconds);
        if (song_.state == State::Playing)
            SetStateOnWorker(GST_STATE_PLAYING);
    } else {
        PostForSong([this, generation, seconds] { SeekOnWorker(generation, seconds); });
    }
    // Posted whether or not a later hand-over skips the seek.
    worker_->Post([this, serial = song_.seek.serial] { seeksDone_.store(serial); });
}

double GstPlayer::CurrentPosition() const {
    if (song_.heldAt && song_.state == State::Paused)
        return *song_.heldAt;
    // A stopped song is at its beginning, even while the worker is still
    // rewinding it; one that ended stays at its end.
    if (song_.state == State::Stopped && !song_.run.ended)
        return 0.0;
    if (!song_.loaded)
        return song_.lastPosition;
    // A song sought is at the place asked for until the worker has got there.
    if (song_.seek.serial > seeksDone_.load())
        return song_.lastPosition = song_.seek.seconds;
    if (const std::optional<double> raw = RawPosition()) {
        std::optional<double>& staleEnd = song_.load.staleEnd;
        if (staleEnd && *raw >= *staleEnd - 0.001)
            return song_.lastPosition = 0.0;
        staleEnd.reset();
        song_.lastPosition = *raw;
    }
    return song_.lastPosition;
}

void GstPlayer::SetVolume(long hundredthsOfDb) {
    volume_ = std::clamp(hundredthsOfDb, kMinVolume, 0L);
    GstElement* pipeline = HoldPipeline();
    if (!pipeline)
        return;
    gst_stream_volume_set_volume(GST_STREAM_VOLUME(pipeline), GST_STREAM_VOLUME_FORMAT_DB,
                                 static_cast<double>(volume_.load()) / 100.0);
    gst_object_unref(pipeline);
}

double GstPlayer::StreamVolume() const {
    GstElement* pipeline = HoldPipeline();
    if (!pipeline)
        return 0.0;
    const double gain =
        gst_stream_volume_get_volume(GST_STREAM_VOLUME(pipeline), GST_STREAM_VOLUME_FORMAT_LINEAR);
    gst_object_unref(pipeline);
    return gain;
}

std::optional<double> GstPlayer::RawPosition() const {
    GstElement* pipeline = HoldPipeline();
    gint64 position = 0;
    const bool known = pipeline && gst_element_query_position(pipeline, GST_FORMAT_TIME, &position);
    if (pipeline)
        gst_object_unref(pipeline);
    if (!known || position < 0)
        return std::nullopt;
    return static_cast<double>(position) / GST_SECOND;
}

void GstPlayer::SetStateOnWorker(int gstState) {
    PostForSong(
        [this, gstState] { gst_element_set_state(playbin_, static_cast<GstState>(gstState)); });
}

void GstPlayer::PostForSong(std::function<void()> task) {
    // A burst of hand-overs (the next button held, a desktop asking for the
    // next song three hundred times) leaves only the last one to load.
    worker_->Post([this, load = loads_.load(), task = std::move(task)] {
        if (load == loads_.load())
            task();
    });
}

void GstPlayer::ReportEnd(player::EndReason reason) {
    if (song_.run.endReported)
        return;
    song_.run.endReported = true;
    emit EndOfStream(reason);
}

void GstPlayer::OnBusNote(const player::BusNote& note) {
    using Kind = player::BusNote::Kind;
    switch (note.kind) {
        case Kind::EndOfStream:
            ForgetNext();
            stallWatch_.stop();
            song_.state = State::Stopped;
            song_.run.ended = true;
            ReportEnd(player::EndReason::ReachedEnd);
            break;
        case Kind::Error:
            if (NextTaken()) {
                // The current song was read to its end, and the next one,
                // taken up without a gap, broke before it started; playbin3
                // drops what was still queued of the current one. That one
                // is loaded again and goes on from where it broke off, to
                // its end, which ends it as always; the next is handed over
                // again, and fails, in its own turn.
                ForgetNext();
                ResumeAfterBrokenNext();
                break;
            }
            // Whatever broke, this song is over; the pipeline is kept
            // quiet until the next one is handed over.
            Fail();
            break;
        case Kind::AsyncDone:
            if (song_.loaded && !song_.load.prerolled) {
                prerollWatch_.stop();
                song_.load.prerolled = true;
                // A file with no sound in it (a picture, a video without an
                // audio track) prerolls without any audio reaching the sink,
                // and would then "play" for ever without an end.
                if (!SinkHasAudio()) {
                    Fail();
                    break;
                }
                // Streams without a length in their header (most mp3 files)
                // are measured; the length follows with DurationChanged.
                // MPEG audio is always measured: what playbin knows of its
                // length at this point, when it knows anything (it may have
                // parsed a few frames already on a busy machine), is an
                // estimate from the bit rate.
                if (IsMpegAudioName(song_.hostPath) || !RefreshDuration()) {
                    song_.probing = true;
                    PostForSong([this, path = song_.hostPath] { StartProbeOnWorker(path); });
                    break;
                }
                emit DurationChanged();
                break;
            }
            if (song_.loaded && RefreshDuration())
                emit DurationChanged();
            break;
        case Kind::DurationChanged:
            // MPEG audio is measured once it has prerolled; what the decoder
            // tells before that is an estimate from the bit rate, which the
            // measured length would then replace.
            if (song_.loaded && !(IsMpegAudioName(song_.hostPath) && !song_.load.prerolled) &&
                RefreshDuration())
                emit DurationChanged();
            break;
        case Kind::DurationProbed:
            if (!song_.loaded || song_.durationExact || !song_.probing)
                break;
            song_.probing = false;
            if (note.value > 0) {
                song_.duration = note.value;
                song_.durationExact = true;
                emit DurationChanged();
            } else if (RefreshDuration()) {
                emit DurationChanged();  // the probe failed; playbin's estimate will do
            }
            break;
        case Kind::StreamStarted:
            if (song_.loaded)
                OnStreamStarted(static_cast<uint32_t>(note.value));
            break;
    }
}

}  // namespace player

// GstPlayer's loading, progress and failure: the worker's steps of a
// hand-over and a rewind, the watch on a load that gets nowhere and on a
// song that stands still, the length, and the end of a song that cannot be
// played.
#include "player/GstPlayer.h"

#include "player/DurationProbe.h"
#include "player/GstBusBridge.h"
#include "player/GstPlayerParts.h"
#include "player/PlayableCheck.h"
#include "player/PlayerWorker.h"

#include <gst/gst.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace player {
namespace {

// How long the worker lets a preroll or a rewind settle before it goes on.
constexpr GstClockTime kSettleBound = 3 * GST_SECOND;
constexpr auto kQuietAfterFailure = std::chrono::milliseconds(150);

}  // namespace

void GstPlayer::StartPrerollWatch() {
    if (registryPending_)
        return;
    const player::LoadProgress::Sample sample = progress_.Take();
    const auto now = std::chrono::steady_clock::now();
    loadWatch_ = LoadWatch{sample, now, now};
    prerollWatch_.start();
}

void GstPlayer::CheckLoading() {
    if (!song_.loaded || song_.load.prerolled) {
        prerollWatch_.stop();
        return;
    }
    // A song still loading may be on a slow drive, or be slow to set up; one
    // whose loading gets nowhere (a WAV header without any samples, a hung
    // file system) ends as unplayable, and so does one that never finishes.
    const auto now = std::chrono::steady_clock::now();
    const player::LoadProgress::Sample sample = progress_.Take();
    if (sample.MovedOnFrom(loadWatch_.lastProgress)) {
        loadWatch_.lastProgress = sample;
        loadWatch_.quietSince = now;
    }
    if (now - loadWatch_.quietSince >= detail::kPrerollBound ||
        now - loadWatch_.started >= detail::kLoadBound) {
        Fail();
    } else if (!loadWatch_.restarted && now - loadWatch_.quietSince >= detail::kQuietBeforeReload) {
        loadWatch_.restarted = true;
        RestartLoad();
    }
}

void GstPlayer::LoadOnWorker(uint64_t generation, const std::string& hostPath, double startAt) {
    // READY joins the previous song's streaming threads; only after that can
    // no more of its messages be posted, and the new generation begin. A
    // preroll still going on is let finish first, within the bound: playbin3
    // can deadlock when it is sent to READY in the middle of one.
    probe_.reset();
    Settle();
    TakeDownPipeline(GST_STATE_READY);
    muting_.store(false);
    RemoveLeftovers();
    bridge_->StampFrom(generation);
    if (openHook_)
        openHook_(hostPath);
    gchar* uri =
        player::IsRegularFile(hostPath) ? gst_filename_to_uri(hostPath.c_str(), nullptr) : nullptr;
    if (!uri) {
        bridge_->PostFor(player::BusNote::Kind::Error, generation);
        return;
    }
    g_object_set(playbin_, "uri", uri, nullptr);
    g_free(uri);
    // The user-interface thread learns of the end of the preroll from
    // ASYNC_DONE. The worker still waits for it here, within a bound:
    // playbin3 can deadlock when it is sent to READY while it is still
    // finding out the type of a file. When GStreamer posts an error as well,
    // whichever note comes first ends the song and the other finds it
    // reported.
    if (gst_element_set_state(playbin_, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE ||
        gst_element_get_state(playbin_, nullptr, nullptr, kSettleBound) ==
            GST_STATE_CHANGE_FAILURE) {
        QuietAfterFailure();
        bridge_->PostFor(player::BusNote::Kind::Error, generation);
        return;
    }
    if (startAt > 0) {
        gst_element_seek_simple(
            playbin_, GST_FORMAT_TIME,
            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
            static_cast<gint64>(startAt * GST_SECOND));
        Settle();
    }
}

void GstPlayer::QuietAfterFailure() {
    // When a file turns out to be no sound, playbin3's type finding may
    // still be announcing what it found on its own thread; a state change
    // that meets that announcement deadlocks inside GStreamer (seen here
    // with a picture named .wma). Those threads are given a moment to
    // finish before the pipeline is taken down; everything queued for the
    // worker waits behind this, the window does not.
    std::this_thread::sleep_for(kQuietAfterFailure);
    // A pipeline that failed is not used again: playbin3 (1.22) can keep
    // the output of a stream that broke while it was being set up, and the
    // next song then aborts the process inside playbin3 ("reconfigure_output:
    // assertion failed", seen after the first bytes of a FLAC file named
    // .mp3). A fresh one costs a millisecond.
    RenewPipeline();
}

void GstPlayer::Settle() {
    gst_element_get_state(playbin_, nullptr, nullptr, kSettleBound);
}

void GstPlayer::RewindOnWorker(uint64_t generation, bool settle) {
    if (settle) {
        gst_element_set_state(playbin_, GST_STATE_PAUSED);
        Settle();
    }
    // The flushing seek throws away whatever the old position had queued,
    // an end of stream included; once it returns, nothing posted can be
    // news of the run before.
    gst_element_seek_simple(playbin_, GST_FORMAT_TIME,
                            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH), 0);
    bridge_->StampFrom(generation);
    Settle();
    // A probe that finished just before had its news dropped with the old
    // generation; tell it again.
    if (probe_ && probe_->Finished())
        bridge_->PostFor(player::BusNote::Kind::DurationProbed, generation,
                         probe_->Result().value_or(0.0));
}

void GstPlayer::SeekOnWorker(uint64_t generation, double seconds) {
    // Stamped before the seek, unlike a rewind: an end the pipeline posts
    // while the seek goes on may be the end of the new place (a place at the
    // very end of the song), and must not be lost. An end of the place left
    // that slips in is the song ending as it was sought.
    bridge_->StampFrom(generation);
    gst_element_seek_simple(playbin_, GST_FORMAT_TIME,
                            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                            static_cast<gint64>(seconds * GST_SECOND));
    Settle();
    if (probe_ && probe_->Finished())
        bridge_->PostFor(player::BusNote::Kind::DurationProbed, generation,
                         probe_->Result().value_or(0.0));
}

void GstPlayer::StartProbeOnWorker(const std::string& hostPath) {
    player::GstBusBridge* bridge = bridge_.get();
    probe_.reset();
    // The news goes out under the stamp of the moment it is found, which is
    // always a generation of this song: a new hand-over ends the probe
    // before it moves the stamp on.
    probe_ =
        std::make_unique<player::DurationProbe>(hostPath, [bridge](std::optional<double> length) {
            bridge->PostFor(player::BusNote::Kind::DurationProbed, bridge->Stamp(),
                            length.value_or(0.0));
        });
}

void GstPlayer::ReloadCurrent(uint64_t generation, double startAt) {
    song_.load = {};
    StartPrerollWatch();
    ++loads_;
    NotifyNext();
    PostForSong([this, generation, startAt, path = song_.hostPath] {
        if (startAt > 0)
            TakeDownPipeline(GST_STATE_NULL);  // see ResumeAfterBrokenNext
        LoadOnWorker(generation, path, startAt);
    });
}

void GstPlayer::RestartLoad() {
    // The quiet time is not started again: a song that gets nowhere on the
    // fresh pipeline either still ends as unplayable at the bound.
    const uint64_t generation = bridge_->Advance();
    ++loads_;
    NotifyNext();
    PostForSong([this, generation, path = song_.hostPath] {
        RenewPipeline();
        LoadOnWorker(generation, path);
    });
    if (song_.state == State::Playing)
        SetStateOnWorker(GST_STATE_PLAYING);
}

void GstPlayer::Fail() {
    if (worker_)
        worker_->Post([this] { QuietAfterFailure(); });
    song_.state = State::Stopped;
    song_.loaded = false;
    stallWatch_.stop();
    prerollWatch_.stop();
    ReportEnd(player::EndReason::CannotPlay);
}

void GstPlayer::CheckForStall() {
    if (song_.state != State::Playing || !song_.load.prerolled) {
        stall_.stillFor = std::chrono::milliseconds{0};
        return;
    }
    const int64_t position = static_cast<int64_t>(RawPosition().value_or(-1.0) * GST_SECOND);
    if (position != stall_.position) {
        stall_ = StallWatch{position};
        return;
    }
    stall_.stillFor += detail::kStallCheck;
    // Playing without moving on for this long, the song will not end by
    // itself; it ends as one that could not be played.
    if (stall_.stillFor >= detail::kStallBound)
        Fail();
}

bool GstPlayer::RefreshDuration() {
    // While the probe measures the song, playbin's estimates are not taken.
    if (song_.durationExact || song_.probing)
        return false;
    GstElement* pipeline = HoldPipeline();
    gint64 length = 0;
    const bool known = pipeline && gst_element_query_duration(pipeline, GST_FORMAT_TIME, &length);
    if (pipeline)
        gst_object_unref(pipeline);
    if (!known || length <= 0)
        return false;
    const double seconds = static_cast<double>(length) / GST_SECOND;
    if (song_.duration && std::abs(*song_.duration - seconds) < 0.001)
        return false;
    song_.duration = seconds;
    return true;
}

void GstPlayer::LoadPausedAt(const std::string& programPath, double positionSeconds) {
    const bool autoStart = autoStart_;
    autoStart_ = false;
    SetFileName(programPath);
    autoStart_ = autoStart;
    if (!song_.loaded)
        return;  // its end is on its way
    // The pipeline stays in PAUSED after the load; the worker takes it to
    // the point straight after, before any Play can reach it.
    song_.state = State::Paused;
    const double at = std::isfinite(positionSeconds) && positionSeconds > 0 ? positionSeconds : 0;
    song_.heldAt = at;
    song_.lastPosition = at;
    if (at > 0)
        PostForSong([this, at] {
            gst_element_seek_simple(
                playbin_, GST_FORMAT_TIME,
                static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                static_cast<gint64>(at * GST_SECOND));
            Settle();
        });
}

}  // namespace player

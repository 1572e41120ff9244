// GstPlayer's next song, played without a gap: what SetNextFileName
// keeps ready, the checker that looks at its file, playbin's
// about-to-finish on a streaming thread that takes it up, and the switch to
// it, or its withdrawal, once its stream starts.
#include "player/GstPlayer.h"

#include "platform/DriveMap.h"
#include "player/GstBusBridge.h"
#include "player/GstPlayerParts.h"
#include "player/PlayableCheck.h"
#include "player/PlayerWorker.h"

#include <gst/gst.h>

#include <algorithm>
#include <chrono>

namespace player {
namespace {

// How long the checker gives the next song's file to show what it holds.
constexpr std::chrono::milliseconds kCheckBound{3000};

}  // namespace

void GstPlayer::SetNextFileName(const std::string& programPath) {
    const std::optional<std::string> host =
        programPath.empty() ? std::nullopt : platform::drives::ToHostPath(programPath);
    uint64_t serial = 0;
    {
        std::lock_guard lock(nextMutex_);
        // Once about-to-finish has taken one up, that one comes next, unless
        // another is asked for now: then it is withdrawn, and silenced when
        // it starts.
        if (next_.taken) {
            next_.withdrawn = programPath != next_.programPath;
            muteNext_.store(next_.withdrawn);
            return;
        }
        if (programPath == next_.programPath)
            return;  // already prepared, or being looked at
        serial = ++nextSerial_;
        next_ = NextSong{programPath, host.value_or(""), serial};
    }
    if (host && checker_)
        checker_->Post([this, serial, path = *host] { CheckNextOnChecker(serial, path); });
}

void GstPlayer::CheckNextOnChecker(uint64_t serial, const std::string& hostPath) {
    {
        std::lock_guard lock(nextMutex_);
        if (next_.serial != serial)
            return;  // another was asked for meanwhile
    }
    if (openHook_)
        openHook_(hostPath);
    const bool playable = player::LooksPlayable(hostPath, kCheckBound);
    std::lock_guard lock(nextMutex_);
    if (next_.serial == serial)
        next_.checked = playable;
}

bool GstPlayer::NextTaken() {
    std::lock_guard lock(nextMutex_);
    return next_.taken;
}

void GstPlayer::ForgetNext() {
    std::lock_guard lock(nextMutex_);
    next_ = NextSong{};
    muteNext_.store(false);
}

void GstPlayer::OnAboutToFinish(GstElement* playbin, void* self) {
    auto* player = static_cast<GstPlayer*>(self);
    player->aboutToFinishLoad_.store(player->loads_.load());
    // While the current song is still being set up, playbin3 (1.22) does
    // not survive a switch to a next song that then fails; that song is
    // handed over at the end as always.
    if (!detail::HasOutput(playbin))
        return;
    std::lock_guard lock(player->nextMutex_);
    NextSong& next = player->next_;
    // Without a next song, or with one not yet looked at or found unfit,
    // nothing is set: the current song ends as always, and the sequencing
    // goes on.
    if (next.taken || !next.checked)
        return;
    gchar* uri = gst_filename_to_uri(next.hostPath.c_str(), nullptr);
    if (!uri)
        return;
    g_object_set(playbin, "uri", uri, nullptr);
    g_free(uri);
    next.taken = true;
}

int GstPlayer::OnSinkData(void*, void* data, void* self) {
    auto* player = static_cast<GstPlayer*>(self);
    auto* info = static_cast<GstPadProbeInfo*>(data);
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
        if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_STREAM_START &&
            player->muteNext_.load())
            player->muting_.store(true);
        return GST_PAD_PROBE_OK;
    }
    return player->muting_.load() ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
}

void GstPlayer::OnStreamStarted(uint32_t group) {
    if (!song_.load.group || !NextTaken()) {
        song_.load.group = group;
        return;
    }
    if (group == *song_.load.group)
        return;
    song_.load.group = group;
    bool withdrawn = muting_.load();
    {
        std::lock_guard lock(nextMutex_);
        withdrawn = withdrawn || next_.withdrawn;
    }
    if (withdrawn) {
        EndWithdrawnNext();
        return;
    }
    std::string programPath;
    std::string hostPath;
    {
        std::lock_guard lock(nextMutex_);
        programPath = std::move(next_.programPath);
        hostPath = std::move(next_.hostPath);
        next_ = NextSong{};
        muteNext_.store(false);
    }
    // playbin starts the position again at the new song, but for a moment
    // after the stream start it still answers with the end of the song
    // before; until it moves below that, the new song is at its beginning.
    std::optional<double> staleEnd = RawPosition();
    if (staleEnd && *staleEnd < song_.duration.value_or(0.0) / 2)
        staleEnd.reset();  // it has already started again
    // The next song goes on in the state, and on the load, of the one
    // before; its run and all that is known of it begin afresh. playbin may
    // still answer with the length of the song before; the probe measures
    // the new one.
    song_ = SongState{.fileName = std::move(programPath),
                      .hostPath = std::move(hostPath),
                      .state = song_.state,
                      .loaded = song_.loaded,
                      .probing = true,
                      .load = {.prerolled = song_.load.prerolled,
                               .group = song_.load.group,
                               .switched = true,
                               .staleEnd = staleEnd}};
    PostForSong([this, path = song_.hostPath] { StartProbeOnWorker(path); });
    emit NextSongStarted();
}

void GstPlayer::EndWithdrawnNext() {
    ForgetNext();
    // What the withdrawn song posts from now on is news of nobody; the
    // pipeline holds it, so Play would load the current song afresh.
    const uint64_t generation = bridge_->Advance();
    PostForSong([this, generation] {
        gst_element_set_state(playbin_, GST_STATE_READY);
        muting_.store(false);
        bridge_->StampFrom(generation);
    });
    stallWatch_.stop();
    song_.state = State::Stopped;
    song_.load.switched = true;
    // The new generation is a new run, which has ended.
    song_.run = SongState::Run{.ended = true};
    ReportEnd(player::EndReason::ReachedEnd);
}

void GstPlayer::ResumeAfterBrokenNext() {
    // playbin3 is not fit for another song after a failed switch until it
    // went all the way down, hence NULL before the reload.
    const double at = CurrentPosition();
    const uint64_t generation = bridge_->Advance();
    song_.run = {};
    ReloadCurrent(generation, std::max(at, 0.001));
    if (song_.state == State::Playing)
        SetStateOnWorker(GST_STATE_PLAYING);
}

}  // namespace player

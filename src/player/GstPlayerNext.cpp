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
#include <cstdio>
#include <cstring>

#include <pthread.h>

namespace player {
namespace {

// How long the checker gives the next song's file to show what it holds.
constexpr std::chrono::milliseconds kCheckBound{3000};
// How long about-to-finish waits for the checker to be done with the next
// song.
constexpr std::chrono::milliseconds kLookBound{1000};
// How long it waits for a song still being set up to put out its stream.
constexpr std::chrono::milliseconds kOutputBound{1000};
constexpr std::chrono::milliseconds kOutputPoll{2};

}  // namespace

void GstPlayer::SetNextFileName(const std::string& programPath) {
    SetUpcoming(programPath.empty() ? std::vector<std::string>{}
                                    : std::vector<std::string>{programPath});
}

void GstPlayer::SetUpcoming(const std::vector<std::string>& programPaths) {
    std::vector<std::pair<uint64_t, std::string>> toCheck;
    {
        std::lock_guard lock(nextMutex_);
        size_t i = 0;
        // Those about-to-finish has taken up come next, unless the list
        // now says otherwise: the first that differs is withdrawn, and
        // silenced when it starts, and nothing more is taken up after it.
        for (; i < upcoming_.size() && upcoming_[i].taken; ++i) {
            NextSong& taken = upcoming_[i];
            taken.withdrawn = i >= programPaths.size() || programPaths[i] != taken.programPath;
            if (i == 0)
                muteNext_.store(taken.withdrawn);
            if (taken.withdrawn) {
                upcoming_.resize(i + 1);
                break;
            }
        }
        if (i == upcoming_.size() || !upcoming_[i].withdrawn) {
            // The rest is kept as far as it agrees, and what differs is
            // looked at afresh.
            size_t same = i;
            while (same < upcoming_.size() && same < programPaths.size() &&
                   upcoming_[same].programPath == programPaths[same])
                ++same;
            upcoming_.resize(same);
            for (size_t k = same; k < programPaths.size(); ++k) {
                const std::optional<std::string> host =
                    programPaths[k].empty() ? std::nullopt
                                            : platform::drives::ToHostPath(programPaths[k]);
                NextSong song{programPaths[k], host.value_or(""), ++nextSerial_};
                // Nothing to look at: about-to-finish need not wait for it.
                song.looked = !host;
                if (host)
                    toCheck.emplace_back(song.serial, *host);
                upcoming_.push_back(std::move(song));
            }
        }
    }
    nextChanged_.notify_all();
    if (!checker_)
        return;
    for (auto& [serial, path] : toCheck)
        checker_->Post(
            [this, serial, path = std::move(path)] { CheckNextOnChecker(serial, path); });
}

void GstPlayer::CheckNextOnChecker(uint64_t serial, const std::string& hostPath) {
    auto find = [this, serial]() -> NextSong* {
        for (NextSong& song : upcoming_)
            if (song.serial == serial)
                return &song;
        return nullptr;
    };
    {
        std::lock_guard lock(nextMutex_);
        if (!find())
            return;  // another was asked for meanwhile
    }
    if (openHook_)
        openHook_(hostPath);
    const bool playable = player::LooksPlayable(hostPath, kCheckBound);
    {
        std::lock_guard lock(nextMutex_);
        NextSong* song = find();
        if (!song)
            return;
        song->checked = playable;
        song->looked = true;
    }
    nextChanged_.notify_all();
}

bool GstPlayer::TakeDownPipeline(int gstState) {
    // The source of a next song is made while about-to-finish sets its
    // uri, under the lock: once the flag is up, none is being made and no
    // more will be.
    {
        std::lock_guard lock(nextMutex_);
        takingDown_.store(true);
    }
    nextChanged_.notify_all();
    const bool done = detail::TakeDownWithin(playbin_, gstState, detail::kTakeDownBound);
    if (!done) {
        if (closing_.load())  // on the way out it is simply let go
            std::fputs("quaverly: the sound system did not stop in time; ending without it\n",
                       stderr);
        else
            AbandonPipeline();
    }
    takingDown_.store(false);
    return done;
}

void GstPlayer::NotifyNext() {
    // Taken and let go, so that a waiter that has just found nothing
    // changed is already waiting when it is woken.
    { std::lock_guard lock(nextMutex_); }
    nextChanged_.notify_all();
}

bool GstPlayer::NextTaken() {
    std::lock_guard lock(nextMutex_);
    return !upcoming_.empty() && upcoming_.front().taken;
}

void GstPlayer::ForgetNext() {
    {
        std::lock_guard lock(nextMutex_);
        upcoming_.clear();
        muteNext_.store(false);
    }
    nextChanged_.notify_all();
}

bool GstPlayer::WaitForOutput(GstElement* playbin, uint64_t load) {
    if (detail::HasOutput(playbin))
        return true;
    // Once a song has been taken up in this load, the pipeline has been
    // set up already: what it lacks now is an output decodebin3 is making
    // again for the song taken up (another decoder), on this very thread
    // maybe, so waiting would only hold it up.
    if (switchedLoad_.load() == load)
        return true;
    // The first song of a load: playbin asks from the thread that reads the
    // song, while the output is made on another, unless that is this one.
    char name[16] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) == 0 &&
        std::strncmp(name, "multiqueue", 10) == 0)
        return false;
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + kOutputBound;
    while (!detail::HasOutput(playbin)) {
        if (closing_.load() || takingDown_.load() || loads_.load() != load || Clock::now() >= until)
            return false;
        std::unique_lock lock(nextMutex_);
        nextChanged_.wait_for(lock, kOutputPoll);
    }
    return true;
}

void GstPlayer::OnAboutToFinish(GstElement* playbin, void* self) {
    auto* player = static_cast<GstPlayer*>(self);
    const uint64_t load = player->loads_.load();
    player->aboutToFinishLoad_.store(load);
    // A short song is read to its end while it is still being set up, and
    // playbin asks for the next song only once. While the current song is
    // still being set up, playbin3 (1.22) does not survive a switch to a
    // next song that then fails: the streaming thread waits here for the
    // song's stream, within a bound (what is decoded meanwhile plays on),
    // and when it does not come the next song is handed over at the end as
    // always.
    if (!player->WaitForOutput(playbin, load))
        return;
    std::unique_lock lock(player->nextMutex_);
    const auto until = std::chrono::steady_clock::now() + kLookBound;
    for (;;) {
        if (player->closing_.load() || player->takingDown_.load() || player->loads_.load() != load)
            return;
        // The first song not yet taken up; none after one withdrawn.
        auto it = std::find_if(player->upcoming_.begin(), player->upcoming_.end(),
                               [](const NextSong& song) { return !song.taken; });
        if (std::any_of(player->upcoming_.begin(), it,
                        [](const NextSong& song) { return song.withdrawn; }))
            return;
        // Without a next song, or with one found unfit, nothing is set: the
        // current song ends as always, and the sequencing goes on.
        if (it == player->upcoming_.end() || (it->looked && !it->checked))
            return;
        if (it->checked) {
            gchar* uri = gst_filename_to_uri(it->hostPath.c_str(), nullptr);
            if (!uri)
                return;
            g_object_set(playbin, "uri", uri, nullptr);
            g_free(uri);
            it->taken = true;
            player->switchedLoad_.store(load);
            return;
        }
        // The checker is still looking at it: that takes a few
        // milliseconds, and the song before plays on meanwhile.
        if (player->nextChanged_.wait_until(lock, until) == std::cv_status::timeout)
            return;
    }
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
        withdrawn = withdrawn || upcoming_.front().withdrawn;
    }
    if (withdrawn) {
        EndWithdrawnNext();
        return;
    }
    std::string programPath;
    std::string hostPath;
    {
        std::lock_guard lock(nextMutex_);
        programPath = std::move(upcoming_.front().programPath);
        hostPath = std::move(upcoming_.front().hostPath);
        upcoming_.pop_front();
        // One withdrawn further on is silenced from its own start on.
        muteNext_.store(!upcoming_.empty() && upcoming_.front().withdrawn);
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
    // A song that started is news of a pipeline that moves on, whatever
    // the position says: through some sinks a run of very short songs
    // gives the same position at every look.
    stall_ = {};
    emit NextSongStarted();
}

void GstPlayer::EndWithdrawnNext() {
    ForgetNext();
    // What the withdrawn song posts from now on is news of nobody; the
    // pipeline holds it, so Play would load the current song afresh.
    const uint64_t generation = bridge_->Advance();
    PostForSong([this, generation] {
        TakeDownPipeline(GST_STATE_READY);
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

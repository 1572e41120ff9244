#include "player/MediaPlayer2.h"

#include "platform/DriveMap.h"
#include "player/AudioSink.h"
#include "player/DurationProbe.h"
#include "player/GstBusBridge.h"
#include "player/PlayableCheck.h"
#include "player/PlayerWorker.h"
#include "player/PluginRegistry.h"

#include <gst/audio/streamvolume.h>
#include <gst/gst.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <thread>
#include <vector>

namespace {

// How long the worker lets a preroll or a rewind settle before it goes on.
constexpr GstClockTime kSettleBound = 3 * GST_SECOND;
constexpr auto kQuietAfterFailure = std::chrono::milliseconds(150);
// How long the loading of a song may get nowhere at all before the song
// counts as unplayable: a local file loads in milliseconds, a drive that has
// to spin up answers in a few seconds, and slow loading that still reads or
// computes is waited for, up to the outer bound.
constexpr std::chrono::milliseconds kPrerollBound{5000};
constexpr std::chrono::milliseconds kLoadCheck{250};
// A load that has got nowhere for this long is started once more, on a
// fresh pipeline, within the same bound: playbin3 (1.22) now and then stops
// a raw stream's first buffer on its way into decodebin3 on a busy machine,
// and its streaming threads then all wait with the file already read.
constexpr std::chrono::milliseconds kQuietBeforeReload{1500};
constexpr std::chrono::milliseconds kLoadBound{60000};
// How long the checker gives the next song's file to show what it holds.
constexpr std::chrono::milliseconds kCheckBound{3000};

// How often, and for how long, a playing song may stand still at one
// position before it counts as broken off.
constexpr std::chrono::milliseconds kStallCheck{500};
constexpr std::chrono::milliseconds kStallBound{8000};

// The General MIDI sound font of Debian's fluid-soundfont-gm, with the
// system's default link to a sound font as the second choice.
constexpr const char* kSoundFonts[] = {"/usr/share/sounds/sf2/FluidR3_GM.sf2",
                                       "/usr/share/sounds/sf2/default-GM.sf2"};

constexpr long kMinVolume = -10000;

// Clears the named bits of playbin's "flags": we want sound only, so no
// video, subtitles or visualisation are ever decoded.
void KeepAudioOnly(GstElement* playbin) {
    GParamSpec* flagsProperty = g_object_class_find_property(G_OBJECT_GET_CLASS(playbin), "flags");
    auto* flagsClass = G_FLAGS_CLASS(g_type_class_ref(flagsProperty->value_type));
    guint flags = 0;
    g_object_get(playbin, "flags", &flags, nullptr);
    for (const char* nick : {"video", "text", "vis"}) {
        if (GFlagsValue* v = g_flags_get_value_by_nick(flagsClass, nick))
            flags &= ~v->value;
    }
    if (GFlagsValue* v = g_flags_get_value_by_nick(flagsClass, "audio"))
        flags |= v->value;
    // Volume applied by playbin itself, so that it works on every sink.
    if (GFlagsValue* v = g_flags_get_value_by_nick(flagsClass, "soft-volume"))
        flags |= v->value;
    g_object_set(playbin, "flags", flags, nullptr);
    g_type_class_unref(flagsClass);
}

// Whether a file's name ends as MPEG audio does (.mp3, .mp2), in any case.
bool IsMpegAudioName(const std::string& path) {
    if (path.size() < 4)
        return false;
    std::string ending = path.substr(path.size() - 4);
    for (char& c : ending) c = static_cast<char>(g_ascii_tolower(c));
    return ending == ".mp3" || ending == ".mp2";
}

bool FactoryIs(GstElement* element, const char* name) {
    GstElementFactory* factory = gst_element_get_factory(element);
    return factory && g_strcmp0(GST_OBJECT_NAME(factory), name) == 0;
}

// Runs on a streaming thread for every element playbin creates. The MIDI
// synthesiser needs a sound font to make any sound; it is given one here,
// before it first opens.
void OnElementSetup(GstElement*, GstElement* element, gpointer) {
    if (!FactoryIs(element, "fluiddec"))
        return;
    for (const char* font : kSoundFonts) {
        if (g_file_test(font, G_FILE_TEST_IS_REGULAR)) {
            g_object_set(element, "soundfont", font, nullptr);
            return;
        }
    }
}

// Whether playbin's decodebin3 has put out a decoded stream yet.
bool HasOutput(GstElement* playbin) {
    bool found = false;
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(playbin));
    GValue item = G_VALUE_INIT;
    while (!found && gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        if (FactoryIs(element, "decodebin3")) {
            GST_OBJECT_LOCK(element);
            found = element->numsrcpads > 0;
            GST_OBJECT_UNLOCK(element);
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return found;
}

}  // namespace

CMediaPlayer2::CMediaPlayer2(QObject* parent)
    : CMediaPlayer2(player::AudioSinkFromEnvironment(), parent) {}

CMediaPlayer2::CMediaPlayer2(const std::string& sinkDescription, QObject* parent)
    : QObject(parent) {
    prerollWatch_.setInterval(kLoadCheck);
    connect(&prerollWatch_, &QTimer::timeout, this, &CMediaPlayer2::CheckLoading);

    stallWatch_.setInterval(kStallCheck);
    connect(&stallWatch_, &QTimer::timeout, this, &CMediaPlayer2::CheckForStall);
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
    audioSink_ = player::MakeAudioSink(player::SinkFallback::Silent, sinkDescription);
    if (audioSink_) {
        if (GstPad* pad = gst_element_get_static_pad(audioSink_, "sink")) {
            gst_pad_add_probe(pad,
                              static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER |
                                                           GST_PAD_PROBE_TYPE_BUFFER_LIST |
                                                           GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                              reinterpret_cast<GstPadProbeCallback>(&CMediaPlayer2::OnSinkData),
                              this, nullptr);
            gst_object_unref(pad);
        }
    }
    playbin_ = NewPipeline();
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

void CMediaPlayer2::StartPrerollWatch() {
    if (registryPending_)
        return;
    const player::LoadProgress::Sample sample = progress_.Take();
    const auto now = std::chrono::steady_clock::now();
    loadWatch_ = LoadWatch{sample, now, now};
    prerollWatch_.start();
}

void CMediaPlayer2::CheckLoading() {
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
    if (now - loadWatch_.quietSince >= kPrerollBound || now - loadWatch_.started >= kLoadBound) {
        Fail();
    } else if (!loadWatch_.restarted && now - loadWatch_.quietSince >= kQuietBeforeReload) {
        loadWatch_.restarted = true;
        RestartLoad();
    }
}

CMediaPlayer2::~CMediaPlayer2() {
    // What is still queued is of no use any more: no next song is looked
    // at, and no song is loaded, on the way out.
    if (checker_)
        checker_->PostLast([] {});
    if (worker_) {
        // The probe reports through the bridge, so it goes first; NULL then
        // stops every streaming thread, so no sync handler runs any more.
        worker_->PostLast([this] {
            probe_.reset();
            gst_element_set_state(playbin_, GST_STATE_NULL);
            GstBus* bus = gst_element_get_bus(playbin_);
            bridge_->Detach(bus);
            gst_object_unref(bus);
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

GstElement* CMediaPlayer2::NewPipeline() {
    // playbin3 rather than the older playbin: reused from song to song, the
    // older one now and then loses the first buffer of an AIFF file (its
    // parser's pad is not linked in time) and then never prerolls, and it
    // crashed on a picture handed over as a song.
    GstElement* playbin = gst_element_factory_make("playbin3", "quaverly-player");
    if (!playbin)
        return nullptr;
    gst_object_ref_sink(playbin);
    KeepAudioOnly(playbin);
    if (audioSink_)
        g_object_set(playbin, "audio-sink", audioSink_, nullptr);
    g_signal_connect(playbin, "element-setup", G_CALLBACK(&OnElementSetup), nullptr);
    g_signal_connect(playbin, "about-to-finish", G_CALLBACK(&CMediaPlayer2::OnAboutToFinish), this);
    GstBus* bus = gst_element_get_bus(playbin);
    bridge_->Attach(bus);
    gst_object_unref(bus);
    gst_stream_volume_set_volume(GST_STREAM_VOLUME(playbin), GST_STREAM_VOLUME_FORMAT_DB,
                                 static_cast<double>(volume_.load()) / 100.0);
    return playbin;
}

GstElement* CMediaPlayer2::HoldPipeline() const {
    std::lock_guard lock(pipelineMutex_);
    return playbin_ ? GST_ELEMENT(gst_object_ref(playbin_)) : nullptr;
}

GstElement* CMediaPlayer2::Pipeline() const {
    std::lock_guard lock(pipelineMutex_);
    return playbin_;
}

void CMediaPlayer2::RenewPipeline() {
    gst_element_set_state(playbin_, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(playbin_);
    bridge_->Detach(bus);
    gst_object_unref(bus);
    // The sink goes over to the fresh pipeline; it leaves the old one now,
    // whoever still holds that.
    if (GstObject* parent = audioSink_ ? gst_object_get_parent(GST_OBJECT(audioSink_)) : nullptr) {
        gst_bin_remove(GST_BIN(parent), audioSink_);
        gst_object_unref(parent);
    }
    GstElement* old = playbin_;
    GstElement* fresh = NewPipeline();
    if (!fresh) {
        // Without a fresh one the old one goes on as it can.
        return;
    }
    {
        std::lock_guard lock(pipelineMutex_);
        playbin_ = fresh;
    }
    gst_object_unref(old);
}

void CMediaPlayer2::SetOpenHook(std::function<void(const std::string&)> hook) {
    openHook_ = std::move(hook);
}

uint64_t CMediaPlayer2::EndsQueued() const {
    return bridge_ ? bridge_->EndsQueued() : 0;
}

void CMediaPlayer2::WaitForWorker() {
    if (worker_)
        worker_->Drain();
    if (checker_)
        checker_->Drain();
}

size_t CMediaPlayer2::PipelineElementCount() const {
    GstElement* pipeline = HoldPipeline();
    if (!pipeline)
        return 0;
    size_t count = 0;
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(pipeline));
    GValue item = G_VALUE_INIT;
    bool done = false;
    while (!done) {
        switch (gst_iterator_next(it, &item)) {
            case GST_ITERATOR_OK:
                ++count;
                g_value_reset(&item);
                break;
            case GST_ITERATOR_RESYNC:
                count = 0;
                gst_iterator_resync(it);
                break;
            default:
                done = true;
                break;
        }
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    gst_object_unref(pipeline);
    return count;
}

void CMediaPlayer2::RemoveLeftovers() {
    // decodebin3 (GStreamer 1.22) puts an identity element in front of each
    // new input and never takes the one of the previous song out again: a
    // pipeline reused for ten thousand songs would hold ten thousand of
    // them, each state change would walk through all of them, and their
    // memory would never come back. In READY no input is linked, so every
    // identity of decodebin3 whose input is unlinked is such a leftover.
    std::vector<GstElement*> leftovers;
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(playbin_));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        auto* parent = GST_ELEMENT_PARENT(element);
        if (FactoryIs(element, "identity") && parent && FactoryIs(parent, "decodebin3")) {
            GstPad* input = gst_element_get_static_pad(element, "sink");
            if (input && !gst_pad_is_linked(input))
                leftovers.push_back(GST_ELEMENT(gst_object_ref(element)));
            if (input)
                gst_object_unref(input);
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    for (GstElement* element : leftovers) {
        gst_element_set_state(element, GST_STATE_NULL);
        if (GstObject* parent = gst_object_get_parent(GST_OBJECT(element))) {
            gst_bin_remove(GST_BIN(parent), element);
            gst_object_unref(parent);
        }
        gst_object_unref(element);
    }
}

bool CMediaPlayer2::SinkHasAudio() const {
    GstPad* pad = audioSink_ ? gst_element_get_static_pad(audioSink_, "sink") : nullptr;
    if (!pad)
        return true;  // a sink we cannot look into is trusted
    GstCaps* caps = gst_pad_get_current_caps(pad);
    gst_object_unref(pad);
    if (!caps)
        return false;
    gst_caps_unref(caps);
    return true;
}

void CMediaPlayer2::SetStateOnWorker(int gstState) {
    PostForSong(
        [this, gstState] { gst_element_set_state(playbin_, static_cast<GstState>(gstState)); });
}

void CMediaPlayer2::PostForSong(std::function<void()> task) {
    // A burst of hand-overs (the next button held, a desktop asking for the
    // next song three hundred times) leaves only the last one to load.
    worker_->Post([this, load = loads_.load(), task = std::move(task)] {
        if (load == loads_.load())
            task();
    });
}

void CMediaPlayer2::SetNextFileName(const std::string& programPath) {
    const std::optional<std::string> host =
        programPath.empty() ? std::nullopt : drives::ToHostPath(programPath);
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

void CMediaPlayer2::CheckNextOnChecker(uint64_t serial, const std::string& hostPath) {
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

bool CMediaPlayer2::NextTaken() {
    std::lock_guard lock(nextMutex_);
    return next_.taken;
}

void CMediaPlayer2::ForgetNext() {
    std::lock_guard lock(nextMutex_);
    next_ = NextSong{};
    muteNext_.store(false);
}

void CMediaPlayer2::OnAboutToFinish(GstElement* playbin, void* self) {
    auto* player = static_cast<CMediaPlayer2*>(self);
    // While the current song is still being set up, playbin3 (1.22) does
    // not survive a switch to a next song that then fails; that song is
    // handed over at the end as always.
    if (!HasOutput(playbin))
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

int CMediaPlayer2::OnSinkData(void*, void* data, void* self) {
    auto* player = static_cast<CMediaPlayer2*>(self);
    auto* info = static_cast<GstPadProbeInfo*>(data);
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
        if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_STREAM_START &&
            player->muteNext_.load())
            player->muting_.store(true);
        return GST_PAD_PROBE_OK;
    }
    return player->muting_.load() ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
}

void CMediaPlayer2::OnStreamStarted(uint32_t group) {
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

void CMediaPlayer2::EndWithdrawnNext() {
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

std::optional<double> CMediaPlayer2::RawPosition() const {
    GstElement* pipeline = HoldPipeline();
    gint64 position = 0;
    const bool known = pipeline && gst_element_query_position(pipeline, GST_FORMAT_TIME, &position);
    if (pipeline)
        gst_object_unref(pipeline);
    if (!known || position < 0)
        return std::nullopt;
    return static_cast<double>(position) / GST_SECOND;
}

void CMediaPlayer2::SetFileName(const std::string& programPath) {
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
    const std::optional<std::string> host = drives::ToHostPath(programPath);
    if (!host) {
        bridge_->PostFor(player::BusNote::Kind::Error, generation);
        return;
    }
    song_.hostPath = *host;
    song_.loaded = true;
    StartPrerollWatch();
    ++loads_;
    PostForSong([this, generation, path = *host] { LoadOnWorker(generation, path); });
    if (autoStart_)
        Play();
}

void CMediaPlayer2::LoadOnWorker(uint64_t generation, const std::string& hostPath, double startAt) {
    // READY joins the previous song's streaming threads; only after that can
    // no more of its messages be posted, and the new generation begin. A
    // preroll still going on is let finish first, within the bound: playbin3
    // can deadlock when it is sent to READY in the middle of one.
    probe_.reset();
    Settle();
    gst_element_set_state(playbin_, GST_STATE_READY);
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

void CMediaPlayer2::QuietAfterFailure() {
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

void CMediaPlayer2::Settle() {
    gst_element_get_state(playbin_, nullptr, nullptr, kSettleBound);
}

void CMediaPlayer2::RewindOnWorker(uint64_t generation, bool settle) {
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

void CMediaPlayer2::StartProbeOnWorker(const std::string& hostPath) {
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

void CMediaPlayer2::Play() {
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
    stall_ = {};
    stallWatch_.start();
}

void CMediaPlayer2::ReloadCurrent(uint64_t generation, double startAt) {
    song_.load = {};
    StartPrerollWatch();
    ++loads_;
    PostForSong([this, generation, startAt, path = song_.hostPath] {
        if (startAt > 0)
            gst_element_set_state(playbin_, GST_STATE_NULL);  // see ResumeAfterBrokenNext
        LoadOnWorker(generation, path, startAt);
    });
}

void CMediaPlayer2::RestartLoad() {
    // The quiet time is not started again: a song that gets nowhere on the
    // fresh pipeline either still ends as unplayable at the bound.
    const uint64_t generation = bridge_->Advance();
    ++loads_;
    PostForSong([this, generation, path = song_.hostPath] {
        RenewPipeline();
        LoadOnWorker(generation, path);
    });
    if (song_.state == State::Playing)
        SetStateOnWorker(GST_STATE_PLAYING);
}

void CMediaPlayer2::ResumeAfterBrokenNext() {
    // playbin3 is not fit for another song after a failed switch until it
    // went all the way down, hence NULL before the reload.
    const double at = CurrentPosition();
    const uint64_t generation = bridge_->Advance();
    song_.run = {};
    ReloadCurrent(generation, std::max(at, 0.001));
    if (song_.state == State::Playing)
        SetStateOnWorker(GST_STATE_PLAYING);
}

void CMediaPlayer2::Pause() {
    if (!worker_ || song_.state != State::Playing)
        return;
    stallWatch_.stop();
    SetStateOnWorker(GST_STATE_PAUSED);
    song_.state = State::Paused;
}

void CMediaPlayer2::Stop() {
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

void CMediaPlayer2::Fail() {
    if (worker_)
        worker_->Post([this] { QuietAfterFailure(); });
    song_.state = State::Stopped;
    song_.loaded = false;
    stallWatch_.stop();
    prerollWatch_.stop();
    ReportEnd(player::EndReason::CannotPlay);
}

void CMediaPlayer2::CheckForStall() {
    if (song_.state != State::Playing || !song_.load.prerolled) {
        stall_.stillFor = std::chrono::milliseconds{0};
        return;
    }
    const int64_t position = static_cast<int64_t>(RawPosition().value_or(-1.0) * GST_SECOND);
    if (position != stall_.position) {
        stall_ = StallWatch{position};
        return;
    }
    stall_.stillFor += kStallCheck;
    // Playing without moving on for this long, the song will not end by
    // itself; it ends as one that could not be played.
    if (stall_.stillFor >= kStallBound)
        Fail();
}

double CMediaPlayer2::CurrentPosition() const {
    // A stopped song is at its beginning, even while the worker is still
    // rewinding it; one that ended stays at its end.
    if (song_.state == State::Stopped && !song_.run.ended)
        return 0.0;
    if (!song_.loaded)
        return song_.lastPosition;
    if (const std::optional<double> raw = RawPosition()) {
        std::optional<double>& staleEnd = song_.load.staleEnd;
        if (staleEnd && *raw >= *staleEnd - 0.001)
            return song_.lastPosition = 0.0;
        staleEnd.reset();
        song_.lastPosition = *raw;
    }
    return song_.lastPosition;
}

void CMediaPlayer2::SetVolume(long hundredthsOfDb) {
    volume_ = std::clamp(hundredthsOfDb, kMinVolume, 0L);
    GstElement* pipeline = HoldPipeline();
    if (!pipeline)
        return;
    gst_stream_volume_set_volume(GST_STREAM_VOLUME(pipeline), GST_STREAM_VOLUME_FORMAT_DB,
                                 static_cast<double>(volume_.load()) / 100.0);
    gst_object_unref(pipeline);
}

double CMediaPlayer2::StreamVolume() const {
    GstElement* pipeline = HoldPipeline();
    if (!pipeline)
        return 0.0;
    const double gain =
        gst_stream_volume_get_volume(GST_STREAM_VOLUME(pipeline), GST_STREAM_VOLUME_FORMAT_LINEAR);
    gst_object_unref(pipeline);
    return gain;
}

bool CMediaPlayer2::RefreshDuration() {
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

void CMediaPlayer2::ReportEnd(player::EndReason reason) {
    if (song_.run.endReported)
        return;
    song_.run.endReported = true;
    emit EndOfStream(reason);
}

void CMediaPlayer2::OnBusNote(const player::BusNote& note) {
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
            if (song_.loaded && RefreshDuration())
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

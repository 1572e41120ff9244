#include "player/MediaPlayer2.h"

#include "platform/DriveMap.h"
#include "player/AudioSink.h"
#include "player/DurationProbe.h"
#include "player/GstBusBridge.h"
#include "player/PlayerCheck.h"

#include <gst/audio/streamvolume.h>
#include <gst/gst.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// How long a hand-over or a rewind may wait for the pipeline to settle. A
// local file prerolls in milliseconds; a slow drive may take longer, and the
// song then simply goes on loading in the background.
constexpr GstClockTime kSettleBound = 3 * GST_SECOND;
// How long a hand-over waits for the duration probe. It normally finishes in
// milliseconds; a very long file finishes later and DurationChanged follows.
constexpr std::chrono::milliseconds kProbeBound{500};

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

// Runs on a streaming thread for every element playbin creates. The MIDI
// synthesiser needs a sound font to make any sound; it is given one here,
// before it first opens.
void OnElementSetup(GstElement*, GstElement* element, gpointer) {
    GstElementFactory* factory = gst_element_get_factory(element);
    if (!factory || g_strcmp0(GST_OBJECT_NAME(factory), "fluiddec") != 0)
        return;
    for (const char* font : kSoundFonts) {
        if (g_file_test(font, G_FILE_TEST_IS_REGULAR)) {
            g_object_set(element, "soundfont", font, nullptr);
            return;
        }
    }
}

// Only regular files go to GStreamer: opening a FIFO blocks until someone
// writes to it, and a folder or a device is never a song.
bool IsRegularFile(const std::string& hostPath) {
    struct stat info {};
    return ::stat(hostPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

CMediaPlayer2::CMediaPlayer2(QObject* parent)
    : CMediaPlayer2(player::AudioSinkFromEnvironment(), parent) {}

CMediaPlayer2::CMediaPlayer2(const std::string& sinkDescription, QObject* parent)
    : QObject(parent) {
    if (!player::InitGStreamer())
        return;
    // playbin3 rather than the older playbin: reused from song to song, the
    // older one now and then loses the first buffer of an AIFF file (its
    // parser's pad is not linked in time) and then never prerolls, and it
    // crashed on a picture handed over as a song.
    playbin_ = gst_element_factory_make("playbin3", "quaverly-player");
    if (!playbin_)
        return;
    gst_object_ref_sink(playbin_);
    KeepAudioOnly(playbin_);
    audioSink_ = player::MakeAudioSink(player::SinkFallback::Silent, sinkDescription);
    if (audioSink_)
        g_object_set(playbin_, "audio-sink", audioSink_, nullptr);
    g_signal_connect(playbin_, "element-setup", G_CALLBACK(&OnElementSetup), nullptr);
    GstBus* bus = gst_element_get_bus(playbin_);
    bridge_ = std::make_unique<player::GstBusBridge>(
        bus, this, [this](const player::BusNote& note) { OnBusNote(note); });
    gst_object_unref(bus);
    bridge_->SetTagHandler([this](const player::SongTags& tags) {
        if (tags_.Merge(tags))
            emit TagsChanged();
    });
    SetVolume(volume_);
}

CMediaPlayer2::~CMediaPlayer2() {
    if (!playbin_)
        return;
    // The probe reports through the bridge, so it goes first. NULL stops
    // every streaming thread, so the bridge's sync handler cannot run any
    // more when the bridge goes.
    probe_.reset();
    gst_element_set_state(playbin_, GST_STATE_NULL);
    bridge_.reset();
    if (audioSink_)
        gst_object_unref(audioSink_);
    gst_object_unref(playbin_);
}

int CMediaPlayer2::Preroll() {
    if (gst_element_set_state(playbin_, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
        return GST_STATE_CHANGE_FAILURE;
    return gst_element_get_state(playbin_, nullptr, nullptr, kSettleBound);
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

bool CMediaPlayer2::ChangeState(int gstState) {
    if (gst_element_set_state(playbin_, static_cast<GstState>(gstState)) ==
        GST_STATE_CHANGE_FAILURE)
        return false;
    return gst_element_get_state(playbin_, nullptr, nullptr, kSettleBound) !=
           GST_STATE_CHANGE_FAILURE;
}

void CMediaPlayer2::SetFileName(const std::string& programPath) {
    fileName_ = programPath;
    probe_.reset();
    durationExact_ = false;
    state_ = State::Stopped;
    loaded_ = false;
    ended_ = false;
    endReported_ = false;
    duration_.reset();
    lastPosition_ = 0.0;
    tags_ = {};
    if (!playbin_) {
        QMetaObject::invokeMethod(
            this, [this] { ReportEnd(kCannotPlay); }, Qt::QueuedConnection);
        return;
    }
    // READY joins the previous song's streaming threads; only after that can
    // no more of its messages be posted, and the new generation begin.
    gst_element_set_state(playbin_, GST_STATE_READY);
    bridge_->Advance();

    const std::optional<std::string> host = drives::ToHostPath(programPath);
    if (!host || !IsRegularFile(*host)) {
        bridge_->Post(player::BusNote::Kind::Error);
        return;
    }
    gchar* uri = gst_filename_to_uri(host->c_str(), nullptr);
    if (!uri) {
        bridge_->Post(player::BusNote::Kind::Error);
        return;
    }
    g_object_set(playbin_, "uri", uri, nullptr);
    g_free(uri);

    const int preroll = Preroll();
    // A file with no sound in it (a picture, a video without an audio
    // track) prerolls without any audio reaching the sink, and would then
    // "play" for ever without an end.
    if (preroll == GST_STATE_CHANGE_FAILURE ||
        (preroll == GST_STATE_CHANGE_SUCCESS && !SinkHasAudio())) {
        // When GStreamer has posted an error as well, whichever note comes
        // first ends the song and the other finds it reported.
        gst_element_set_state(playbin_, GST_STATE_READY);
        bridge_->Post(player::BusNote::Kind::Error);
        return;
    }
    loaded_ = true;
    if (!RefreshDuration())
        StartProbe(*host);
    if (autoStart_)
        Play();
}

void CMediaPlayer2::Play() {
    if (!playbin_ || !loaded_ || state_ == State::Playing)
        return;
    if (ended_) {
        // Playing again is a new run of the song, and its end is news again.
        gst_element_seek_simple(playbin_, GST_FORMAT_TIME,
                                static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH), 0);
        bridge_->Advance();
        endReported_ = false;
        ended_ = false;
    }
    gst_element_set_state(playbin_, GST_STATE_PLAYING);
    state_ = State::Playing;
}

void CMediaPlayer2::Pause() {
    if (!playbin_ || state_ != State::Playing)
        return;
    gst_element_set_state(playbin_, GST_STATE_PAUSED);
    state_ = State::Paused;
}

void CMediaPlayer2::Stop() {
    if (!playbin_ || !loaded_) {
        state_ = State::Stopped;
        return;
    }
    ChangeState(GST_STATE_PAUSED);
    // The flushing seek throws away whatever the old position had queued,
    // an end of stream included; once it returns, a new generation makes
    // sure that no message posted before it is taken as news of the song.
    gst_element_seek_simple(playbin_, GST_FORMAT_TIME,
                            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH), 0);
    bridge_->Advance();
    endReported_ = false;
    ended_ = false;
    state_ = State::Stopped;
    lastPosition_ = 0.0;
    RefreshDuration();
    // A probe that finished just before the new generation began had its
    // news dropped with the old generation; ask it again.
    if (probe_)
        bridge_->Post(player::BusNote::Kind::DurationProbed);
}

long CMediaPlayer2::PlayState() const {
    switch (state_) {
        case State::Playing:
            return 2;
        case State::Paused:
            return 1;
        case State::Stopped:
            return 0;
    }
    return 0;
}

double CMediaPlayer2::CurrentPosition() const {
    if (!playbin_ || !loaded_)
        return 0.0;
    gint64 position = 0;
    if (gst_element_query_position(playbin_, GST_FORMAT_TIME, &position) && position >= 0)
        lastPosition_ = static_cast<double>(position) / GST_SECOND;
    return lastPosition_;
}

void CMediaPlayer2::SetVolume(long hundredthsOfDb) {
    volume_ = std::clamp(hundredthsOfDb, kMinVolume, 0L);
    if (!playbin_)
        return;
    gst_stream_volume_set_volume(GST_STREAM_VOLUME(playbin_), GST_STREAM_VOLUME_FORMAT_DB,
                                 static_cast<double>(volume_) / 100.0);
}

double CMediaPlayer2::StreamVolume() const {
    if (!playbin_)
        return 0.0;
    return gst_stream_volume_get_volume(GST_STREAM_VOLUME(playbin_),
                                        GST_STREAM_VOLUME_FORMAT_LINEAR);
}

bool CMediaPlayer2::RefreshDuration() {
    if (durationExact_)
        return false;
    gint64 length = 0;
    if (!gst_element_query_duration(playbin_, GST_FORMAT_TIME, &length) || length <= 0)
        return false;
    const double seconds = static_cast<double>(length) / GST_SECOND;
    if (duration_ && std::abs(*duration_ - seconds) < 0.001)
        return false;
    duration_ = seconds;
    return true;
}

void CMediaPlayer2::StartProbe(const std::string& hostPath) {
    player::GstBusBridge* bridge = bridge_.get();
    probe_ = std::make_unique<player::DurationProbe>(
        hostPath, [bridge] { bridge->Post(player::BusNote::Kind::DurationProbed); });
    probe_->Wait(kProbeBound);
    TakeProbeResult();
}

bool CMediaPlayer2::TakeProbeResult() {
    if (!probe_ || durationExact_)
        return false;
    const std::optional<double> length = probe_->Result();
    if (!length)
        return false;
    duration_ = *length;
    durationExact_ = true;
    return true;
}

void CMediaPlayer2::ReportEnd(long reason) {
    if (endReported_)
        return;
    endReported_ = true;
    emit EndOfStream(reason);
}

void CMediaPlayer2::OnBusNote(const player::BusNote& note) {
    using Kind = player::BusNote::Kind;
    switch (note.kind) {
        case Kind::EndOfStream:
            state_ = State::Stopped;
            ended_ = true;
            ReportEnd(kReachedEnd);
            break;
        case Kind::Error:
            // Whatever broke, this song is over; the pipeline is kept
            // quiet until the next one is handed over.
            gst_element_set_state(playbin_, GST_STATE_READY);
            state_ = State::Stopped;
            loaded_ = false;
            ReportEnd(kCannotPlay);
            break;
        case Kind::DurationChanged:
        case Kind::AsyncDone:
            if (loaded_ && RefreshDuration())
                emit DurationChanged();
            break;
        case Kind::DurationProbed:
            if (loaded_ && TakeProbeResult())
                emit DurationChanged();
            break;
    }
}

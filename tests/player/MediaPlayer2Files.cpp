#include "MediaPlayer2Files.h"

#include "support/SoundFiles.h"
#include "support/TestSupport.h"

#include <gst/gst.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace playertest {
namespace {

std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::string Be32(uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}
std::string Le32(uint32_t v) {
    return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

}  // namespace

bool MakeTone(const std::string& path, double seconds) {
    // Buffers of 1024 samples: the WMA encoder crashes on some larger ones.
    // A crashed gst-launch waits for a debugger, hence the timeout.
    const std::string source =
        "timeout 60 gst-launch-1.0 -q audiotestsrc num-buffers=" +
        std::to_string(static_cast<int>(std::lround(seconds * 44100 / 1024))) +
        " samplesperbuffer=1024 ! audio/x-raw,rate=44100,channels=1 ! ";
    std::string command;
    if (EndsWith(path, ".mp3"))
        command = source + "lamemp3enc ! filesink location=" + Quoted(path);
    else if (EndsWith(path, ".wma"))
        command =
            source + "audioconvert ! avenc_wmav2 ! asfmux ! filesink location=" + Quoted(path);
    else
        return testsupport::MakeTone(path, {.seconds = seconds, .hz = 440, .rate = 22050});
    return testsupport::Run(command + " >/dev/null 2>&1") == 0;
}

std::string MidiBytes() {
    // Format 0, one track, 96 ticks a beat: a piano (program 0) plays middle
    // C for 96 ticks, which at the default 120 beats a minute is 0.5 s.
    const std::string events = std::string("\x00\xC0\x00", 3) +      // program change
                               std::string("\x00\x90\x3C\x64", 4) +  // note on
                               std::string("\x60\x80\x3C\x40", 4) +  // note off after 96 ticks
                               std::string("\x00\xFF\x2F\x00", 4);   // end of track
    return std::string("MThd") + Be32(6) + std::string("\x00\x00\x00\x01\x00\x60", 6) + "MTrk" +
           Be32(static_cast<uint32_t>(events.size())) + events;
}

std::string RmidBytes() {
    std::string smf = MidiBytes();
    std::string data = "data" + Le32(static_cast<uint32_t>(smf.size())) + smf;
    if (data.size() % 2)
        data += '\0';
    return "RIFF" + Le32(static_cast<uint32_t>(4 + data.size())) + "RMID" + data;
}

double WavRms(const std::string& path) {
    const std::string bytes = testsupport::ReadFile(path);
    size_t at = 12;  // after "RIFF", size, "WAVE"
    while (at + 8 <= bytes.size()) {
        uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        if (bytes.compare(at, 4, "data") == 0) {
            const size_t begin = at + 8;
            const size_t end = std::min(bytes.size(), begin + size);
            double sum = 0;
            size_t count = 0;
            for (size_t i = begin; i + 1 < end; i += 2, ++count) {
                int16_t sample = 0;
                std::memcpy(&sample, bytes.data() + i, 2);
                sum += double(sample) * sample;
            }
            return count ? std::sqrt(sum / static_cast<double>(count)) : -1.0;
        }
        at += 8 + size + (size % 2);
    }
    return -1.0;
}

std::string WavFileSink(const std::string& path) {
    return "audioconvert ! audio/x-raw,format=S16LE ! wavenc ! filesink location=\"" + path + "\"";
}

bool MakeToneAt(const std::string& path, double seconds, int hz) {
    return testsupport::MakeTone(path, {.seconds = seconds, .hz = hz, .rate = 44100, .bits = 16});
}

std::string UnknownCodecWav() {
    const std::string data(44100 * 2, '\x11');
    const std::string fmt = std::string("\x77\x77\x01\x00", 4) + Le32(44100) + Le32(88200) +
                            std::string("\x02\x00\x10\x00", 4);
    const std::string body = "WAVEfmt " + Le32(static_cast<uint32_t>(fmt.size())) + fmt + "data" +
                             Le32(static_cast<uint32_t>(data.size())) + data;
    return "RIFF" + Le32(static_cast<uint32_t>(body.size())) + body;
}

std::string ToneTap::Sink() {
    // The sink's own hand-off comes as it renders a buffer, in time, and
    // not for the buffer it holds while a song waits to be played.
    return "audioconvert ! audioresample ! audio/x-raw,format=S16LE,rate=44100,channels=1 ! "
           "fakesink name=tone-tap sync=true signal-handoffs=true";
}

void ToneTap::Attach(GstElement* pipeline) {
    // The sink joins the pipeline only when a song first loads; it is
    // playbin's from the start.
    GstElement* sink = nullptr;
    g_object_get(pipeline, "audio-sink", &sink, nullptr);
    GstElement* tap =
        sink && GST_IS_BIN(sink) ? gst_bin_get_by_name(GST_BIN(sink), "tone-tap") : nullptr;
    if (sink)
        gst_object_unref(sink);
    if (!tap)
        return;
    g_signal_connect(tap, "handoff", G_CALLBACK(&ToneTap::OnHandoff), this);
    gst_object_unref(tap);
}

void ToneTap::OnHandoff(GstElement* sink, GstBuffer* buffer, GstPad* pad, void* self) {
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return;
    const size_t count = map.size / 2;
    std::vector<int16_t> samples(count);
    std::memcpy(samples.data(), map.data, count * 2);
    gst_buffer_unmap(buffer, &map);
    auto* tap = static_cast<ToneTap*>(self);
    // When the sink's clock has the buffer sound: its running time in the
    // segment it came in, from the time the pipeline last started playing.
    // A song taken up without a gap goes on in the running time of the one
    // before; one loaded afresh starts at the moment of its start.
    double due = -1;
    if (GstEvent* event = gst_pad_get_sticky_event(pad, GST_EVENT_SEGMENT, 0)) {
        const GstSegment* segment = nullptr;
        gst_event_parse_segment(event, &segment);
        const guint64 running =
            gst_segment_to_running_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
        if (running != GST_CLOCK_TIME_NONE)
            due = static_cast<double>(gst_element_get_base_time(sink) + running) / GST_SECOND;
        gst_event_unref(event);
    }
    // Too few samples for a pitch: the odd short piece at a song's edge.
    if (count < 441) {
        std::lock_guard lock(tap->mutex_);
        tap->timeline_.push_back({0.0, static_cast<double>(count) / 44100.0, due});
        return;
    }
    // A pure tone crosses zero twice a period; silence hardly moves.
    int crossings = 0;
    int peak = 0;
    for (size_t i = 1; i < count; ++i) {
        if ((samples[i - 1] < 0) != (samples[i] < 0))
            ++crossings;
        peak = std::max(peak, std::abs(int(samples[i])));
    }
    const double seconds = static_cast<double>(count) / 44100.0;
    const double hz = peak < 1000 ? 0.0 : crossings / 2.0 / seconds;
    std::lock_guard lock(tap->mutex_);
    tap->pieces_.push_back({hz, seconds});
    tap->timeline_.push_back({hz, seconds, due});
}

namespace {
int Nearest(double hz, const std::vector<int>& tones) {
    int best = 0;
    for (int t : tones)
        if (best == 0 || std::abs(hz - t) < std::abs(hz - best))
            best = t;
    return best;
}
}  // namespace

std::vector<std::string> ToneTap::Heard(const std::vector<int>& tones) const {
    std::vector<std::pair<int, double>> runs;
    {
        std::lock_guard lock(mutex_);
        for (const Piece& p : pieces_) {
            if (p.hz <= 0)
                continue;
            const int tone = Nearest(p.hz, tones);
            if (runs.empty() || runs.back().first != tone)
                runs.push_back({tone, 0.0});
            runs.back().second += p.seconds;
        }
    }
    std::vector<std::string> heard;
    for (const auto& [tone, seconds] : runs) {
        char text[32];
        std::snprintf(text, sizeof text, "%d:%.1f", tone, seconds);
        heard.push_back(text);
    }
    return heard;
}

void ToneTap::Clear() {
    std::lock_guard lock(mutex_);
    pieces_.clear();
    timeline_.clear();
}

std::vector<ToneTap::Sounded> ToneTap::Timeline(const std::vector<int>& tones) const {
    std::vector<Sounded> sounded;
    std::lock_guard lock(mutex_);
    for (const Timed& t : timeline_) {
        const int tone = t.hz > 0 ? Nearest(t.hz, tones) : sounded.empty() ? 0 : sounded.back().hz;
        if (sounded.empty() || sounded.back().hz != tone)
            sounded.push_back({tone, t.due, t.due, 0.0});
        Sounded& s = sounded.back();
        s.to = std::max(s.to, t.due + t.seconds);
        s.seconds += t.seconds;
    }
    return sounded;
}

double ToneTap::SecondsOf(int hz, const std::vector<int>& tones) const {
    std::lock_guard lock(mutex_);
    double seconds = 0;
    for (const Piece& p : pieces_)
        if (p.hz > 0 && Nearest(p.hz, tones) == hz)
            seconds += p.seconds;
    return seconds;
}

}  // namespace playertest

#include "MediaPlayer2Files.h"

#include "support/TestSupport.h"

#include <cmath>
#include <cstdint>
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
    const std::string length = std::to_string(seconds);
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
    else if (EndsWith(path, ".snd") || EndsWith(path, ".au"))
        command = "sox -n -r 22050 -c 1 -t au " + Quoted(path) + " synth " + length + " sine 440";
    else if (EndsWith(path, ".aifc"))
        command = "sox -n -r 22050 -c 1 -t aifc " + Quoted(path) + " synth " + length + " sine 440";
    else
        command = "sox -n -r 22050 -c 1 " + Quoted(path) + " synth " + length + " sine 440";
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

}  // namespace playertest

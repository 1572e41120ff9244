#include "support/SoundFiles.h"

#include <cctype>
#include <cmath>

#include "support/TestSupport.h"

namespace testsupport {
namespace {

std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// In any case: "Song.FLAC" is a FLAC file too.
bool EndsWith(const std::string& s, const char* ending) {
    const std::string e = ending;
    if (s.size() < e.size())
        return false;
    for (size_t i = 0; i < e.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - e.size() + i])) != e[i])
            return false;
    return true;
}

// The GStreamer encoder (and muxer) for the endings sox does not write.
const char* GstEncoderFor(const std::string& path) {
    struct Encoder {
        const char* ending;
        const char* elements;
    };
    static const Encoder kEncoders[] = {
        {".flac", "flacenc"},
        {".ogg", "vorbisenc ! oggmux"},
        {".oga", "vorbisenc ! oggmux"},
        {".opus", "opusenc ! oggmux"},
        {".m4a", "avenc_aac ! mp4mux"},
        {".aac", "avenc_aac ! aacparse ! audio/mpeg,stream-format=adts"},
        {".wv", "wavpackenc"},
    };
    for (const Encoder& e : kEncoders)
        if (EndsWith(path, e.ending))
            return e.elements;
    return nullptr;
}

// The tone through gst-launch-1.0: buffers of a hundredth of a second, so
// that the length is the one asked for. A crashed gst-launch waits for a
// debugger, hence the timeout.
bool MakeToneWithGstreamer(const std::string& path, const Tone& tone, const char* encoder) {
    const long buffers = std::lround(tone.seconds * 100);
    const std::string command =
        "timeout 60 gst-launch-1.0 -q audiotestsrc num-buffers=" + std::to_string(buffers) +
        " samplesperbuffer=" + std::to_string(tone.rate / 100) +
        " freq=" + std::to_string(tone.hz) +
        " ! audio/x-raw,format=S16LE,rate=" + std::to_string(tone.rate) +
        ",channels=" + std::to_string(tone.channels) + " ! audioconvert ! audioresample ! " +
        encoder + " ! filesink " + Quoted("location=\"" + path + "\"") + " >/dev/null";
    return Run(command) == 0;
}

}  // namespace

bool MakeTone(const std::string& path, const Tone& tone) {
    if (const char* encoder = GstEncoderFor(path))
        return MakeToneWithGstreamer(path, tone, encoder);
    std::string command =
        "sox -n -r " + std::to_string(tone.rate) + " -c " + std::to_string(tone.channels);
    if (tone.bits > 0)
        command += " -b " + std::to_string(tone.bits);
    command += " " + Quoted(path) + " synth " + std::to_string(tone.seconds) + " sine " +
               std::to_string(tone.hz) + " >/dev/null";
    return Run(command) == 0;
}

}  // namespace testsupport

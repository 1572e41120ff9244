#pragma once
// Sound files made on the spot for the tests: a sine tone whose file
// ending picks the format, written by sox (.wav, .au, .snd, .aif, .aiff,
// .aifc) or by GStreamer's encoders (.flac, .ogg and .oga with Vorbis, .opus,
// .m4a and .aac with AAC, .wv). Tests that need another file (mp3, wma,
// damaged or odd headers) make it themselves.
//
//     ASSERT_TRUE(testsupport::MakeTone(music.File("a.wav"), {.seconds = 3, .hz = 300}));

#include <string>

namespace testsupport {

struct Tone {
    double seconds = 1.0;
    int hz = 440;
    int rate = 8000;   // samples a second
    int channels = 1;  //
    int bits = 0;      // bits a sample; 0 leaves it to sox (32 for WAV)
};

// Writes the tone to path, replacing what is there. Returns false when sox
// failed; what it said goes to the test's error output.
bool MakeTone(const std::string& path, const Tone& tone);

}  // namespace testsupport

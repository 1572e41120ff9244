#include "support/SoundFiles.h"

#include "support/TestSupport.h"

namespace testsupport {
namespace {

std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

bool MakeTone(const std::string& path, const Tone& tone) {
    std::string command =
        "sox -n -r " + std::to_string(tone.rate) + " -c " + std::to_string(tone.channels);
    if (tone.bits > 0)
        command += " -b " + std::to_string(tone.bits);
    command += " " + Quoted(path) + " synth " + std::to_string(tone.seconds) + " sine " +
               std::to_string(tone.hz) + " >/dev/null";
    return Run(command) == 0;
}

}  // namespace testsupport

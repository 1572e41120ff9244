#pragma once
// Sound files for the player's tests, made on the spot with sox,
// gst-launch-1.0 and a few bytes of MIDI, and a way to read back what a
// player rendered into a WAV file.

#include <string>

namespace playertest {

// A tone of the given length in a file whose ending picks the format:
// .wav .au .snd .aif .aiff .aifc (sox), .mp3 (lame), .wma (WMA v2 in ASF).
// Returns false when the tool failed.
bool MakeTone(const std::string& path, double seconds);

// A standard MIDI file with one note of half a second (one beat at the
// default tempo), and the same wrapped in a RIFF RMID file.
std::string MidiBytes();
std::string RmidBytes();

// Root-mean-square level of the 16-bit samples in a WAV file's data chunk,
// on the scale of a sample (0 to 32767); negative when there is no data.
double WavRms(const std::string& path);

// gst-launch description of a sink that writes what it gets into a 16-bit
// WAV file as fast as it comes.
std::string WavFileSink(const std::string& path);

}  // namespace playertest

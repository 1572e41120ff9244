#pragma once
// Sound files for the player's tests, made on the spot with sox,
// gst-launch-1.0 and a few bytes of MIDI, and a way to read back what a
// player rendered into a WAV file.

#include <mutex>
#include <string>
#include <vector>

typedef struct _GstElement GstElement;
typedef struct _GstBuffer GstBuffer;
typedef struct _GstPad GstPad;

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

// A WAV file of a sine tone of hz hertz (44.1 kHz, mono), made with sox.
bool MakeToneAt(const std::string& path, double seconds, int hz);

// A WAV file whose header names a codec nothing decodes (format tag
// 0x7777), with a second of data: type finding takes it for a WAV file.
std::string UnknownCodecWav();

// Tells which tone reached the sink, and for how long. Give the player
// ToneTap::Sink() as its sink and Attach the tap to its pipeline; every
// buffer that reaches the sink is then classed by its pitch.
class ToneTap {
public:
    // A clocked sink, named "tone-tap", that tells of each buffer it renders.
    static std::string Sink();
    void Attach(GstElement* pipeline);
    // The tones heard one after another, as "440:3.0" (hertz rounded to
    // the nearest of those given, seconds to a tenth); silence is left out.
    std::vector<std::string> Heard(const std::vector<int>& tones) const;
    // Seconds of the tone nearest hz among tones.
    double SecondsOf(int hz, const std::vector<int>& tones) const;
    // Forgets what was heard so far.
    void Clear();

    // One tone as the sink's clock had it sound: from when its first
    // buffer was due until its last one was over (seconds on the clock),
    // and how much of it reached the sink.
    struct Sounded {
        int hz;
        double from;
        double to;
        double seconds;
    };
    // The tones in the order they sounded; every buffer counts, the short
    // piece at a song's end going with the tone before it.
    std::vector<Sounded> Timeline(const std::vector<int>& tones) const;

private:
    struct Piece {
        double hz;
        double seconds;
    };
    struct Timed {
        double hz;  // 0 for a piece too short to tell
        double seconds;
        double due;  // the clock time at which the sink renders it
    };
    static void OnHandoff(GstElement*, GstBuffer* buffer, GstPad*, void* self);
    mutable std::mutex mutex_;
    std::vector<Piece> pieces_;    // protected by mutex_
    std::vector<Timed> timeline_;  // protected by mutex_
};

}  // namespace playertest

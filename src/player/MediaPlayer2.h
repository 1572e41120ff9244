#pragma once
// CMediaPlayer2: the jukebox's media player, one GStreamer playbin for the
// whole life of the main window, audio only.
//
// It lives on the user-interface thread: every member is called there and
// both signals are emitted there. GStreamer's own threads only post bus
// messages, which GstBusBridge carries to this thread tagged with the
// generation of the song they belong to; a song handed over with
// SetFileName (and every Stop) starts a new generation, so nothing a
// previous song posted late can end the current one.
//
// Songs that cannot be played (missing, not a regular file, empty, corrupt,
// of no known type) end like any other song, with EndOfStream(1), always
// from the event loop and never from inside SetFileName, so that the
// sequencing can go on with the next song without recursing.

#include "player/MediaPlayerApi.h"
#include "player/SongTags.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string>

typedef struct _GstElement GstElement;

namespace player {
struct BusNote;
class DurationProbe;
class GstBusBridge;
}  // namespace player

class CMediaPlayer2 : public QObject, public player::MediaPlayerApi {
    Q_OBJECT
public:
    // Reasons given by EndOfStream.
    static constexpr long kReachedEnd = 0;
    static constexpr long kCannotPlay = 1;

    // Renders into the sink QUAVERLY_AUDIO_SINK describes, else autoaudiosink.
    explicit CMediaPlayer2(QObject* parent = nullptr);
    // Renders into the sink of a gst-launch description ("fakesink
    // sync=true"); autoaudiosink when it is empty or cannot be built, and a
    // silent clocked sink when there is no sound device at all.
    explicit CMediaPlayer2(const std::string& sinkDescription, QObject* parent = nullptr);
    ~CMediaPlayer2() override;

    // Loads the song at a program path (C:\Music\a.mp3) and waits a bounded
    // time for it to be ready; starts it when AutoStart is on.
    void SetFileName(const std::string& programPath) override;
    // The program path last handed over.
    const std::string& FileName() const { return fileName_; }
    void SetAutoStart(bool on) override { autoStart_ = on; }
    bool AutoStart() const override { return autoStart_; }
    // Starts a loaded song, resumes a paused one, replays one that ended.
    void Play() override;
    void Pause() override;
    // Silences the song and rewinds it; Play starts it from the beginning.
    void Stop() override;
    long PlayState() const override;
    double CurrentPosition() const override;
    bool IsDurationValid() const override { return duration_.has_value(); }
    double Duration() const override { return duration_.value_or(0.0); }
    // Hundredths of a decibel, 0 for full volume; values above 0 are taken
    // as 0 and values below -10000 as -10000.
    void SetVolume(long hundredthsOfDb) override;
    long Volume() const { return volume_; }
    // The linear gain GStreamer applies (1.0 at 0 dB, 0.01 at -40 dB).
    double StreamVolume() const;
    // What the current song's tags said so far; empty right after SetFileName.
    const player::SongTags& Tags() const { return tags_; }

signals:
    // The current song is over: kReachedEnd when it played to its end,
    // kCannotPlay when it could not be played at all or broke off.
    void EndOfStream(long reason);
    // The media player control of the original platform forwarded keys
    // typed while it had the focus. This player has no window and never
    // takes the keyboard, so nothing emits it; it stays for the connections
    // that expect it.
    void KeyPress(short character);
    // The length of the current song became known, or changed, after
    // SetFileName returned (mp3 files often learn it only while playing).
    void DurationChanged();
    // The current song's tags told something new (see Tags()).
    void TagsChanged();

private:
    enum class State { Stopped, Paused, Playing };

    void OnBusNote(const player::BusNote& note);
    void ReportEnd(long reason);
    // Asks the pipeline for the length; true when it is new or different.
    bool RefreshDuration();
    // Measures a song whose length playbin does not know at preroll.
    void StartProbe(const std::string& hostPath);
    // Takes the probe's length once it has one; true when it is new.
    bool TakeProbeResult();
    // Sets a state and waits, within the preroll bound, for it to settle.
    bool ChangeState(int gstState);
    // Goes to PAUSED and waits within the bound; a GstStateChangeReturn.
    int Preroll();
    // Whether audio caps reached the sink: the song has a sound stream.
    bool SinkHasAudio() const;

    GstElement* playbin_ = nullptr;    // owned; the one pipeline
    GstElement* audioSink_ = nullptr;  // a reference of our own; inside playbin_
    std::unique_ptr<player::GstBusBridge> bridge_;
    std::unique_ptr<player::DurationProbe> probe_;  // of the current song, when needed
    std::string fileName_;
    bool autoStart_ = true;
    State state_ = State::Stopped;
    bool loaded_ = false;       // the current song prerolled (or is still prerolling)
    bool ended_ = false;        // it played to its end; Play starts it again
    bool endReported_ = false;  // EndOfStream was sent in this generation
    std::optional<double> duration_;
    bool durationExact_ = false;  // measured by the probe; playbin's estimates are ignored
    mutable double lastPosition_ = 0.0;
    long volume_ = 0;
    player::SongTags tags_;
};

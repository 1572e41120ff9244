// The GStreamer player against real files: every listed sound format plays
// to its end, the transport works, unplayable files end as CannotPlay and
// never block, and news of an earlier song never ends the current one.

#include "MediaPlayer2Files.h"
#include "platform/DriveMap.h"
#include "player/GstPlayer.h"
#include "player/GstPlayerParts.h"
#include "support/SoundFiles.h"
#include "support/TestSupport.h"

#include <gst/gst.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QImage>

#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using testsupport::WaitFor;

namespace {

// What the player told us, in order.
struct Heard {
    std::vector<player::EndReason> ends;
    int durationChanges = 0;
    explicit Heard(player::GstPlayer& p) {
        QObject::connect(&p, &player::GstPlayer::EndOfStream,
                         [this](player::EndReason r) { ends.push_back(r); });
        QObject::connect(&p, &player::GstPlayer::DurationChanged, [this] { ++durationChanges; });
    }
};

// Keeps the user-interface thread busy without handling events until the
// player has sent the end of the song it plays: that end, and whatever the
// pipeline posted before it, stays queued. However loaded the machine, the
// hold lasts as long as it must.
void HoldEventsUntilTheEnd(const player::GstPlayer& player) {
    const uint64_t before = player.EndsQueued();
    const auto giveUp = std::chrono::steady_clock::now() + 30s;
    while (player.EndsQueued() == before && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(5ms);
}

// Stands for a file system that does not answer: the player's worker waits
// in the open hook until the test lets it go.
class HeldFileSystem {
public:
    ~HeldFileSystem() { Release(); }
    std::function<void(const std::string&)> Hook() {
        return [this](const std::string&) {
            std::unique_lock lock(mutex_);
            ++waiting_;
            released_.wait(lock, [this] { return free_; });
        };
    }
    int Waiting() {
        std::lock_guard lock(mutex_);
        return waiting_;
    }
    void Release() {
        {
            std::lock_guard lock(mutex_);
            free_ = true;
        }
        released_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    int waiting_ = 0;
    bool free_ = false;
};

// Counts how often the event loop ran a 10 ms timer.
struct LoopTicks {
    QTimer timer;
    int ticks = 0;
    LoopTicks() {
        QObject::connect(&timer, &QTimer::timeout, [this] { ++ticks; });
        timer.start(10);
    }
};

class MediaPlayer2Test : public ::testing::Test {
protected:
    void SetUp() override {
        config_.WriteDriveMap("C: fixed auto /\n");
        platform::drives::ReloadDriveMap();
    }
    void TearDown() override { platform::drives::ReloadDriveMap(); }

    // A tone file in the test's folder, as a program path.
    std::string Tone(const std::string& name, double seconds) {
        const std::string host = dir_.File(name);
        EXPECT_TRUE(playertest::MakeTone(host, seconds)) << name;
        return Program(host);
    }
    static std::string Program(const std::string& host) {
        return platform::drives::ToProgramPath(host).value_or("(no drive for " + host + ")");
    }

    testsupport::ScopedConfigHome config_;
    testsupport::TempDir dir_;
};

TEST_F(MediaPlayer2Test, PlaysEveryListedEndingToItsEnd) {
    struct Case {
        std::string name;
        double seconds;
        // How far the length may be off. GStreamer's FLAC parser may give
        // the length in whole frames once it has seen them (the last,
        // partial one counted whole: 0.627 s for 0.5 s at 22050 Hz, seen on
        // a busy machine); a frame is 4608 samples.
        double slack = 0.1;
    };
    const std::vector<Case> cases = {
        {"tone.wav", 0.5},
        {"tone.au", 0.5},
        {"tone.snd", 0.5},
        {"tone.aif", 0.5},
        {"tone.aiff", 0.5},
        {"tone.aifc", 0.5},
        {"tone.mp3", 0.5},
        {"tone.wma", 0.5},
        {"note.mid", 0.5},
        {"note.midi", 0.5},
        {"note.rmi", 0.5},
        // Today's formats, through GStreamer's decoders.
        {"tone.flac", 0.5, 4608.0 / 22050},
        {"tone.ogg", 0.5},
        {"tone.oga", 0.5},
        {"tone.opus", 0.5},
        {"tone.m4a", 0.5},
        {"tone.aac", 0.5},
        {"tone.wv", 0.5},
        // Spaces and bytes outside ASCII in folder and file names.
        {"mit Leerzeichen/Äpfel & Birnen #1.wav", 0.5},
    };
    testsupport::MakeDirs(dir_.File("mit Leerzeichen"));
    testsupport::WriteFile(dir_.File("note.mid"), playertest::MidiBytes());
    testsupport::WriteFile(dir_.File("note.midi"), playertest::MidiBytes());
    testsupport::WriteFile(dir_.File("note.rmi"), playertest::RmidBytes());

    player::GstPlayer player;
    Heard heard(player);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool midi =
            c.name.find(".mid") != std::string::npos || c.name.find(".rmi") != std::string::npos;
        const std::string path = midi ? Program(dir_.File(c.name)) : Tone(c.name, c.seconds);
        heard.ends.clear();
        heard.durationChanges = 0;
        player.SetFileName(path);
        EXPECT_EQ(player.FileName(), path);
        EXPECT_EQ(player.PlayState(), player::PlayState::Playing);

        double furthest = 0;
        ASSERT_TRUE(WaitFor([&] {
            furthest = std::max(furthest, player.CurrentPosition());
            return !heard.ends.empty();
        }));
        // The length came from the bus while the song played.
        EXPECT_GE(heard.durationChanges, 1);
        ASSERT_TRUE(player.IsDurationValid());
        EXPECT_NEAR(player.Duration(), c.seconds, c.slack);
        EXPECT_EQ(heard.ends, std::vector<player::EndReason>{player::EndReason::ReachedEnd});
        EXPECT_GT(furthest, c.seconds / 2);
        EXPECT_EQ(player.PlayState(), player::PlayState::Stopped);
    }
}

TEST_F(MediaPlayer2Test, KnowsTheExactLengthOfAnMp3BeforeItPlays) {
    // An mp3 without a Xing frame tells playbin nothing about its length
    // before it plays; the length must still come, and be exact.
    const std::string path = Tone("long.mp3", 3.0);
    player::GstPlayer player;
    Heard heard(player);
    player.SetAutoStart(false);
    player.SetFileName(path);
    ASSERT_TRUE(WaitFor([&] { return player.IsDurationValid(); }));
    EXPECT_EQ(heard.durationChanges, 1);
    EXPECT_NEAR(player.Duration(), 3.0, 0.06);
    const double length = player.Duration();

    // Playing must not swap it for the bit-rate estimate.
    player.Play();
    ASSERT_TRUE(WaitFor([&] { return player.CurrentPosition() > 0.3; }));
    EXPECT_EQ(player.Duration(), length);
    EXPECT_EQ(heard.durationChanges, 1);
}

TEST_F(MediaPlayer2Test, WithoutAutoStartASongWaitsForPlay) {
    const std::string path = Tone("wait.wav", 0.4);
    player::GstPlayer player;
    Heard heard(player);
    player.SetAutoStart(false);
    EXPECT_FALSE(player.AutoStart());
    player.SetFileName(path);
    EXPECT_EQ(player.PlayState(), player::PlayState::Stopped);
    EXPECT_TRUE(WaitFor([&] { return player.IsDurationValid(); }));
    EXPECT_FALSE(
        WaitFor([&] { return player.CurrentPosition() > 0 || !heard.ends.empty(); }, 400ms));

    player.Play();
    EXPECT_EQ(player.PlayState(), player::PlayState::Playing);
    ASSERT_TRUE(WaitFor([&] { return !heard.ends.empty(); }));
    EXPECT_EQ(heard.ends, std::vector<player::EndReason>{player::EndReason::ReachedEnd});
}

TEST_F(MediaPlayer2Test, PauseHoldsThePlaceAndPlayGoesOnFromIt) {
    const std::string path = Tone("pause.wav", 1.0);
    player::GstPlayer player;
    Heard heard(player);
    player.SetFileName(path);
    ASSERT_TRUE(WaitFor([&] { return player.CurrentPosition() > 0.2; }));

    player.Pause();
    EXPECT_EQ(player.PlayState(), player::PlayState::Paused);
    const double held = player.CurrentPosition();
    EXPECT_FALSE(WaitFor([&] { return player.CurrentPosition() > held + 0.05; }, 400ms));
    EXPECT_TRUE(heard.ends.empty());

    player.Play();
    EXPECT_EQ(player.PlayState(), player::PlayState::Playing);
    ASSERT_TRUE(WaitFor([&] { return player.CurrentPosition() > held + 0.05; }));
    EXPECT_LT(player.CurrentPosition(), held + 0.5);  // went on, did not start over at 0
    ASSERT_TRUE(WaitFor([&] { return !heard.ends.empty(); }));
    EXPECT_EQ(heard.ends, std::vector<player::EndReason>{player::EndReason::ReachedEnd});

    // A song that ended plays again from its beginning.
    player.Play();
    EXPECT_EQ(player.PlayState(), player::PlayState::Playing);
    ASSERT_TRUE(WaitFor([&] { return heard.ends.size() == 2; }));
    EXPECT_EQ(heard.ends, std::vector<player::EndReason>(2, player::EndReason::ReachedEnd));
}

TEST_F(MediaPlayer2Test, StopSilencesAndRewinds) {
    const std::string path = Tone("stop.wav", 0.8);
    player::GstPlayer player;
    Heard heard(player);
    player.SetFileName(path);
    ASSERT_TRUE(WaitFor([&] { return player.CurrentPosition() > 0.2; }));

    player.Stop();
    EXPECT_EQ(player.PlayState(), player::PlayState::Stopped);
    EXPECT_LT(player.CurrentPosition(), 0.05);
    EXPECT_TRUE(player.IsDurationValid());
    // Longer than the rest of the song: a stopped song does not end.
    EXPECT_FALSE(WaitFor([&] { return !heard.ends.empty(); }, 1000ms));
    EXPECT_LT(player.CurrentPosition(), 0.05);

    player.Play();
    double furthest = 0;
    ASSERT_TRUE(WaitFor([&] {
        furthest = std::max(furthest, player.CurrentPosition());
        return !heard.ends.empty();
    }));
    EXPECT_GT(furthest, 0.6);  // the whole song played again from the start
    EXPECT_EQ(heard.ends, std::vector<player::EndReason>{player::EndReason::ReachedEnd});
}

TEST_F(MediaPlayer2Test, ASongHeldAtAPointWaitsThereAndPlayGoesOnFromIt) {
    // The queue of the last run comes back this way at a start. mp3 is
    // sought in by its frames, wav by its samples.
    for (const char* name : {"held.wav", "held.mp3"}) {
        SCOPED_TRACE(name);
        const std::string path = Tone(name, 4.0);
        player::GstPlayer player;
        Heard heard(player);
        ASSERT_TRUE(player.AutoStart());  // held all the same
        player.LoadPausedAt(path, 2.5);
        EXPECT_EQ(player.FileName(), path);
        EXPECT_EQ(player.PlayState(), player::PlayState::Paused);
        EXPECT_DOUBLE_EQ(player.CurrentPosition(), 2.5);
        ASSERT_TRUE(WaitFor([&] { return player.IsDurationValid(); }));
        EXPECT_FALSE(
            WaitFor([&] { return player.CurrentPosition() != 2.5 || !heard.ends.empty(); }, 400ms));

        player.Play();
        EXPECT_EQ(player.PlayState(), player::PlayState::Playing);
        // Every position read from now on is the pipeline's own: from the
        // point on, never from the beginning.
        double lowest = 1e9, furthest = 0;
        ASSERT_TRUE(WaitFor([&] {
            const double at = player.CurrentPosition();
            lowest = std::min(lowest, at);
            furthest = std::max(furthest, at);
            return !heard.ends.empty();
        }));
        EXPECT_GE(lowest, 2.4);
        EXPECT_GT(furthest, 3.0);
        EXPECT_EQ(heard.ends, std::vector<player::EndReason>{player::EndReason::ReachedEnd});
    }
}

TEST_F(MediaPlayer2Test, AHeldSongThatCannotBePlayedEndsAsAnyOther) {
    player::GstPlayer player;
    Heard heard(player);
    player.LoadPausedAt(Program(dir_.File("missing.wav")), 10);
    ASSERT_TRUE(WaitFor([&] { return !heard.ends.empty(); }));
    EXPECT_EQ(heard.ends, std::vector<player::EndReason>{player::EndReason::CannotPlay});
    EXPECT_EQ(player.PlayState(), player::PlayState::Stopped);
    EXPECT_EQ(player.CurrentPosition(), 0);
}

TEST_F(MediaPlayer2Test, UnplayableFilesEndWithReasonOneFromTheEventLoop) {
    testsupport::WriteFile(dir_.File("empty.mp3"), "");
    testsupport::WriteFile(dir_.File("notes.mp3"), "These are the liner notes.\nTrack 1: Blue\n");
    std::string noise(8192, '\0');
    std::mt19937 random(7);
    for (char& c : noise) c = static_cast<char>(random());
    testsupport::WriteFile(dir_.File("noise.mp3"), noise);
    // A WAV header that promises PCM, cut off in the middle of its format chunk.
    testsupport::WriteFile(dir_.File("cut.wav"),
                           std::string("RIFF\x24\x10\x00\x00WAVEfmt \x10\x00\x00\x00", 20));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(dir_.File("picture.wma")), "PNG"));
    ASSERT_EQ(::mkfifo(dir_.File("pipe.mp3").c_str(), 0600), 0);
    testsupport::MakeDirs(dir_.File("folder.wav"));

    const std::vector<std::string> paths = {
        Program(dir_.File("missing.mp3")),
        Program(dir_.File("empty.mp3")),
        Program(dir_.File("notes.mp3")),
        Program(dir_.File("noise.mp3")),
        Program(dir_.File("cut.wav")),
        Program(dir_.File("picture.wma")),
        Program(dir_.File("pipe.mp3")),
        Program(dir_.File("folder.wav")),
        "Music\\no drive.mp3",
        "Q:\\unmapped\\song.mp3",
    };
    player::GstPlayer player;
    Heard heard(player);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        heard.ends.clear();
        player.SetFileName(path);
        EXPECT_TRUE(heard.ends.empty()) << "reported from inside SetFileName";
        ASSERT_TRUE(WaitFor([&] { return !heard.ends.empty(); }, 5s));
        EXPECT_EQ(heard.ends, std::vector<player::EndReason>{player::EndReason::CannotPlay});
        EXPECT_EQ(player.PlayState(), player::PlayState::Stopped);
        // GStreamer may post several errors for one file: one end only.
        EXPECT_FALSE(WaitFor([&] { return heard.ends.size() > 1; }, 150ms));
    }
}

TEST_F(MediaPlayer2Test, NewsOfAnEarlierSongNeverEndsTheCurrentOne) {
    const std::string a = Tone("a.wav", 0.3);
    const std::string b = Tone("b.wav", 0.6);
    player::GstPlayer player;
    Heard heard(player);

    // First, that holding the events long enough does leave A's end queued.
    player.SetFileName(a);
    HoldEventsUntilTheEnd(player);
    EXPECT_TRUE(WaitFor([&] { return !heard.ends.empty(); }, 100ms));
    heard.ends.clear();

    // A's end is waiting in the queue when B is handed over: only B's end,
    // after B has played, may be reported.
    player.SetFileName(a);
    HoldEventsUntilTheEnd(player);
    player.SetFileName(b);
    double atEnd = -1;
    ASSERT_TRUE(WaitFor([&] {
        if (heard.ends.empty())
            return false;
        atEnd = player.CurrentPosition();
        return true;
    }));
    EXPECT_GT(atEnd, 0.5);
    EXPECT_FALSE(WaitFor([&] { return heard.ends.size() > 1; }, 200ms));
    EXPECT_EQ(heard.ends, std::vector<player::EndReason>{player::EndReason::ReachedEnd});

    // The failure of a missing song is queued too; the good song handed
    // over straight after it is the one that counts.
    heard.ends.clear();
    player.SetFileName(Program(dir_.File("gone.wav")));
    player.SetFileName(b);
    ASSERT_TRUE(WaitFor([&] { return !heard.ends.empty(); }));
    EXPECT_EQ(heard.ends, std::vector<player::EndReason>{player::EndReason::ReachedEnd});
    EXPECT_GT(player.CurrentPosition(), 0.5);
}

TEST_F(MediaPlayer2Test, StopDropsAnEndAlreadyQueued) {
    const std::string a = Tone("a.wav", 0.3);
    player::GstPlayer player;
    Heard heard(player);
    player.SetFileName(a);
    HoldEventsUntilTheEnd(player);
    player.Stop();
    EXPECT_FALSE(WaitFor([&] { return !heard.ends.empty(); }, 300ms));
    EXPECT_EQ(player.PlayState(), player::PlayState::Stopped);
}

TEST_F(MediaPlayer2Test, VolumeIsHundredthsOfADecibel) {
    const std::string path = Tone("loud.wav", 0.3);
    struct Case {
        long volume;
        long kept;
        double gain;
    };
    const std::vector<Case> cases = {
        {0, 0, 1.0},
        {-2500, -2500, 0.056234},
        {-4000, -4000, 0.01},
        {600, 0, 1.0},
    };
    double fullRms = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        const std::string out = dir_.File("out" + std::to_string(c.volume) + ".wav");
        {
            player::GstPlayer player(playertest::WavFileSink(out));
            Heard heard(player);
            player.SetVolume(c.volume);
            EXPECT_EQ(player.Volume(), c.kept);
            EXPECT_NEAR(player.StreamVolume(), c.gain, c.gain * 0.001);
            player.SetFileName(path);
            ASSERT_TRUE(WaitFor([&] { return !heard.ends.empty(); }));
            EXPECT_EQ(heard.ends, std::vector<player::EndReason>{player::EndReason::ReachedEnd});
        }
        // The level written out follows the gain, whatever the sink.
        const double rms = playertest::WavRms(out);
        ASSERT_GT(rms, 0);
        if (c.volume == 0)
            fullRms = rms;
        EXPECT_NEAR(rms / fullRms, c.gain, c.gain * 0.05);
    }
}

TEST_F(MediaPlayer2Test, MidiIsSynthesisedWithTheGeneralMidiSoundFont) {
    testsupport::WriteFile(dir_.File("note.mid"), playertest::MidiBytes());
    const std::string out = dir_.File("midi.wav");
    {
        player::GstPlayer player(playertest::WavFileSink(out));
        Heard heard(player);
        player.SetFileName(Program(dir_.File("note.mid")));
        ASSERT_TRUE(WaitFor([&] { return !heard.ends.empty(); }));
        EXPECT_EQ(heard.ends, std::vector<player::EndReason>{player::EndReason::ReachedEnd});
    }
    // A synthesiser without a sound font renders silence.
    EXPECT_GT(playertest::WavRms(out), 100.0);
}

TEST_F(MediaPlayer2Test, PlaysWhenTheNamedSinkCannotBeMade) {
    const std::string path = Tone("any.wav", 0.3);
    player::GstPlayer player("no_such_sink_element_anywhere");
    Heard heard(player);
    player.SetFileName(path);
    double furthest = 0;
    ASSERT_TRUE(WaitFor([&] {
        furthest = std::max(furthest, player.CurrentPosition());
        return !heard.ends.empty();
    }));
    EXPECT_EQ(heard.ends, std::vector<player::EndReason>{player::EndReason::ReachedEnd});
    EXPECT_GT(furthest, 0.1);
}

// A WAV file whose header promises PCM samples and whose data chunk is
// empty: GStreamer reads the header and then waits for ever.
std::string HeaderOnlyWav() {
    return std::string(
        "RIFF\x24\x00\x00\x00WAVEfmt \x10\x00\x00\x00"
        "\x01\x00\x01\x00\x22\x56\x00\x00\x44\xac\x00\x00"
        "\x02\x00\x10\x00"
        "data"
        "\x00\x00\x00\x00",
        44);
}

TEST_F(MediaPlayer2Test, AHeaderWithoutSamplesEndsAsUnplayable) {
    testsupport::WriteFile(dir_.File("header.wav"), HeaderOnlyWav());
    player::GstPlayer player;
    Heard heard(player);
    player.SetFileName(Program(dir_.File("header.wav")));
    ASSERT_TRUE(WaitFor([&] { return !heard.ends.empty(); }, 20s));
    EXPECT_EQ(heard.ends, std::vector<player::EndReason>{player::EndReason::CannotPlay});
    EXPECT_EQ(player.PlayState(), player::PlayState::Stopped);

    // The player is fit for the next song straight away.
    heard.ends.clear();
    player.SetFileName(Tone("after.wav", 0.3));
    ASSERT_TRUE(WaitFor([&] { return !heard.ends.empty(); }));
    EXPECT_EQ(heard.ends, std::vector<player::EndReason>{player::EndReason::ReachedEnd});
}

TEST_F(MediaPlayer2Test, ThePipelineDoesNotGrowFromSongToSong) {
    const std::vector<std::string> songs = {Tone("1.wav", 0.05), Tone("2.mp3", 0.05),
                                            Tone("3.wav", 0.05)};
    player::GstPlayer player;
    player.SetAutoStart(false);
    size_t afterTen = 0;
    // 10 and 202 both end on the mp3, whose decoder makes one element more.
    for (int i = 1; i <= 202; ++i) {
        player.SetFileName(songs[i % songs.size()]);
        if (i == 10) {
            player.WaitForWorker();
            afterTen = player.PipelineElementCount();
        }
    }
    player.WaitForWorker();
    EXPECT_GT(afterTen, 0u);
    EXPECT_EQ(player.PipelineElementCount(), afterTen);
}

TEST_F(MediaPlayer2Test, BusMessagesAreReleased) {
    // Every bus message holds a reference to the element that posted it, so
    // messages that are never released pile up as references to the
    // pipeline, which posts a few of its own for every song.
    const std::vector<std::string> songs = {Tone("a.mp3", 0.1), Tone("b.wav", 0.1)};
    player::GstPlayer player;
    Heard heard(player);
    auto playTo = [&](size_t count) {
        while (heard.ends.size() < count) {
            player.SetFileName(songs[heard.ends.size() % songs.size()]);
            const size_t before = heard.ends.size();
            ASSERT_TRUE(WaitFor([&] { return heard.ends.size() > before; }));
        }
    };
    playTo(4);
    const int afterFour = GST_OBJECT_REFCOUNT_VALUE(player.Pipeline());
    playTo(24);
    EXPECT_EQ(GST_OBJECT_REFCOUNT_VALUE(player.Pipeline()), afterFour);
    EXPECT_EQ(heard.ends, std::vector<player::EndReason>(24, player::EndReason::ReachedEnd));
}

TEST_F(MediaPlayer2Test, AHandOverNeverWaitsForTheFileSystem) {
    const std::string path = Tone("slow.wav", 0.4);
    player::GstPlayer player;
    Heard heard(player);
    HeldFileSystem files;
    player.SetOpenHook(files.Hook());
    player.SetFileName(path);
    EXPECT_EQ(player.PlayState(), player::PlayState::Playing);
    EXPECT_FALSE(player.IsDurationValid());

    // While the file system holds the song, the event loop goes on and the
    // transport answers.
    LoopTicks loop;
    ASSERT_TRUE(WaitFor([&] { return files.Waiting() == 1 && loop.ticks >= 20; }));
    player.Pause();
    EXPECT_EQ(player.PlayState(), player::PlayState::Paused);
    player.Play();
    EXPECT_EQ(player.PlayState(), player::PlayState::Playing);
    EXPECT_TRUE(heard.ends.empty());
    EXPECT_FALSE(player.Loaded());
    EXPECT_FALSE(player.IsDurationValid());

    // Once the file answers, the length follows and the song plays through.
    files.Release();
    ASSERT_TRUE(WaitFor([&] { return !heard.ends.empty(); }));
    EXPECT_EQ(heard.ends, std::vector<player::EndReason>{player::EndReason::ReachedEnd});
    EXPECT_GE(heard.durationChanges, 1);
    EXPECT_NEAR(player.Duration(), 0.4, 0.05);
}

TEST_F(MediaPlayer2Test, ASongOnAHungFileSystemEndsAsUnplayable) {
    const std::string hung = Tone("hung.wav", 0.3);
    const std::string next = Tone("next.wav", 0.3);
    player::GstPlayer player;
    Heard heard(player);
    HeldFileSystem files;
    player.SetOpenHook(files.Hook());
    player.SetFileName(hung);
    LoopTicks loop;
    ASSERT_TRUE(WaitFor([&] { return !heard.ends.empty(); }, 20s));
    EXPECT_EQ(heard.ends, std::vector<player::EndReason>{player::EndReason::CannotPlay});
    EXPECT_EQ(files.Waiting(), 1) << "it ended while the file system still held it";
    EXPECT_GT(loop.ticks, 50);

    // When the file system answers again, the next song plays.
    files.Release();
    heard.ends.clear();
    player.SetFileName(next);
    ASSERT_TRUE(WaitFor([&] { return !heard.ends.empty(); }));
    EXPECT_EQ(heard.ends, std::vector<player::EndReason>{player::EndReason::ReachedEnd});
}

TEST_F(MediaPlayer2Test, TheNextSongFollowsWithoutAGap) {
    const std::string a = Tone("a.wav", 2.0);
    const std::string b = Tone("b.mp3", 1.0);
    player::GstPlayer player;
    Heard heard(player);
    std::vector<std::string> started;
    std::vector<double> positionsAfter;
    QObject::connect(&player, &player::GstPlayer::NextSongStarted, [&] {
        started.push_back(player.FileName());
        EXPECT_TRUE(heard.ends.empty()) << "the first song sent no end";
    });
    player.SetFileName(a);
    player.SetNextFileName(b);
    ASSERT_TRUE(WaitFor([&] {
        if (!started.empty())
            positionsAfter.push_back(player.CurrentPosition());
        return !heard.ends.empty();
    }));
    EXPECT_EQ(started, std::vector<std::string>{b});
    EXPECT_EQ(heard.ends, std::vector<player::EndReason>{player::EndReason::ReachedEnd});
    EXPECT_EQ(player.FileName(), b);
    ASSERT_TRUE(WaitFor([&] { return player.IsDurationValid(); }));
    EXPECT_NEAR(player.Duration(), 1.0, 0.06);
    ASSERT_FALSE(positionsAfter.empty());
    EXPECT_LT(positionsAfter.front(), 0.5) << "the position counts from the next song's start";
    EXPECT_GT(*std::max_element(positionsAfter.begin(), positionsAfter.end()), 0.7);
}

TEST_F(MediaPlayer2Test, AnUnplayableNextSongIsNotTakenUp) {
    const std::string a = Tone("a.wav", 2.0);
    testsupport::WriteFile(dir_.File("notes.mp3"), "These are my notes, not a song.\n");
    player::GstPlayer player;
    Heard heard(player);
    int started = 0;
    QObject::connect(&player, &player::GstPlayer::NextSongStarted, [&] { ++started; });
    player.SetFileName(a);
    player.SetNextFileName(Program(dir_.File("notes.mp3")));
    ASSERT_TRUE(WaitFor([&] { return !heard.ends.empty(); }));
    // The song ends as always, and the sequencing hands the next one over.
    EXPECT_EQ(heard.ends, std::vector<player::EndReason>{player::EndReason::ReachedEnd});
    EXPECT_EQ(started, 0);
    EXPECT_EQ(player.FileName(), a);
}

// Three tones a player can tell apart by ear, or by the tap.
const std::vector<int> kTones = {440, 880, 1320};

// Waits until the current song is in its last moments, after playbin's
// about-to-finish (about 1.7 s before the end) has taken up the next one.
bool WaitForLastMoments(player::GstPlayer& player, double before) {
    return WaitFor([&] {
        return player.IsDurationValid() && player.CurrentPosition() >= player.Duration() - before;
    });
}

TEST_F(MediaPlayer2Test, ANextSongWithdrawnInTheLastMomentsIsNeverHeard) {
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        ASSERT_TRUE(playertest::MakeToneAt(dir_.File(name), name[0] == 'a' ? 3.0 : 1.0,
                                           kTones[name[0] - 'a']));
    playertest::ToneTap tap;  // outlives the player, whose sink calls it
    player::GstPlayer player(playertest::ToneTap::Sink());
    tap.Attach(player.Pipeline());
    Heard heard(player);
    int started = 0;
    QObject::connect(&player, &player::GstPlayer::NextSongStarted, [&] { ++started; });
    player.SetFileName(Program(dir_.File("a.wav")));
    player.SetNextFileName(Program(dir_.File("b.wav")));
    ASSERT_TRUE(WaitForLastMoments(player, 0.6));
    player.SetNextFileName(Program(dir_.File("c.wav")));
    // The first song plays to its end and ends as always; the one asked for
    // now is handed over then, as the sequencing does.
    ASSERT_TRUE(WaitFor([&] { return !heard.ends.empty(); }));
    EXPECT_EQ(heard.ends, std::vector<player::EndReason>{player::EndReason::ReachedEnd});
    EXPECT_EQ(started, 0);
    EXPECT_EQ(player.FileName(), Program(dir_.File("a.wav")));
    player.SetFileName(Program(dir_.File("c.wav")));
    ASSERT_TRUE(WaitFor([&] { return heard.ends.size() == 2; }));
    EXPECT_EQ(tap.Heard(kTones), (std::vector<std::string>{"440:3.0", "1320:1.0"}));
    EXPECT_EQ(tap.SecondsOf(880, kTones), 0.0);
}

TEST_F(MediaPlayer2Test, ASeekMovesThePlayingAndThePausedSong) {
    ASSERT_TRUE(playertest::MakeToneAt(dir_.File("a.wav"), 4.0, 440));
    playertest::ToneTap tap;  // outlives the player, whose sink calls it
    player::GstPlayer player(playertest::ToneTap::Sink());
    tap.Attach(player.Pipeline());
    Heard heard(player);
    player.SetFileName(Program(dir_.File("a.wav")));
    ASSERT_TRUE(WaitFor([&] { return player.Loaded() && player.CurrentPosition() > 0.2; }));

    // Forward while playing: the place asked for from the call on, and it
    // plays on from there.
    player.SetCurrentPosition(2.5);
    EXPECT_DOUBLE_EQ(player.CurrentPosition(), 2.5);
    double lowest = 10;
    ASSERT_TRUE(WaitFor([&] {
        lowest = std::min(lowest, player.CurrentPosition());
        return player.CurrentPosition() > 2.7;
    }));
    EXPECT_GE(lowest, 2.5);

    // Back while paused: it stays paused there, then goes on from it.
    player.Pause();
    player.SetCurrentPosition(1.0);
    EXPECT_EQ(player.PlayState(), player::PlayState::Paused);
    EXPECT_FALSE(WaitFor([&] { return std::abs(player.CurrentPosition() - 1.0) > 0.05; }, 400ms));
    player.Play();
    ASSERT_TRUE(WaitFor([&] { return !heard.ends.empty(); }));
    EXPECT_EQ(heard.ends, std::vector<player::EndReason>{player::EndReason::ReachedEnd});
    // 0.2 s or so, then from 2.5 s to about 2.7 s, then from 1.0 s to the end.
    EXPECT_NEAR(tap.SecondsOf(440, kTones), 0.2 + 0.2 + 3.0, 0.35);

    // A song that is over cannot be sought in.
    player.SetCurrentPosition(1.0);
    EXPECT_EQ(player.PlayState(), player::PlayState::Stopped);
}

// Sought back in its last moments, after playbin asked for the song to
// follow (and took it up, or found none yet), the song plays on from the
// place and still ends into the next one without a gap: the next is heard
// once, whole, right after it.
TEST_F(MediaPlayer2Test, ASeekBackInTheLastMomentsStillEndsIntoTheNextSong) {
    for (const bool takenUp : {true, false}) {
        SCOPED_TRACE(takenUp ? "the next song taken up" : "no next song yet");
        ASSERT_TRUE(playertest::MakeToneAt(dir_.File("a.wav"), 3.0, 440));
        ASSERT_TRUE(playertest::MakeToneAt(dir_.File("b.wav"), 1.0, 880));
        playertest::ToneTap tap;  // outlives the player, whose sink calls it
        player::GstPlayer player(playertest::ToneTap::Sink());
        tap.Attach(player.Pipeline());
        Heard heard(player);
        std::vector<std::string> started;
        QObject::connect(&player, &player::GstPlayer::NextSongStarted,
                         [&] { started.push_back(player.FileName()); });
        const std::string b = Program(dir_.File("b.wav"));
        player.SetFileName(Program(dir_.File("a.wav")));
        if (takenUp)
            player.SetNextFileName(b);
        ASSERT_TRUE(WaitForLastMoments(player, 0.6));
        const double soughtAt = player.CurrentPosition();
        player.SetCurrentPosition(1.0);
        // As the sequencing does after every seek.
        player.SetNextFileName(b);
        ASSERT_TRUE(WaitFor([&] { return !heard.ends.empty(); }));
        EXPECT_EQ(started, std::vector<std::string>{b});
        EXPECT_EQ(heard.ends, std::vector<player::EndReason>{player::EndReason::ReachedEnd});
        EXPECT_EQ(player.FileName(), b);
        const std::vector<std::string> tones = tap.Heard(kTones);
        ASSERT_EQ(tones.size(), 2u) << ::testing::PrintToString(tones);
        EXPECT_EQ(tones[1], "880:1.0");
        EXPECT_NEAR(tap.SecondsOf(440, kTones), soughtAt + 2.0, 0.3);
    }
}

TEST_F(MediaPlayer2Test, ABrokenNextSongNeverCutsTheCurrentOne) {
    // A next song that type finding takes for a WAV file and nothing can
    // play: broken from the start, or broken on the drive after it was
    // looked at and before it was taken up.
    for (bool brokenLater : {false, true}) {
        SCOPED_TRACE(brokenLater ? "broken after it was looked at" : "broken from the start");
        ASSERT_TRUE(playertest::MakeToneAt(dir_.File("a.wav"), 4.0, 440));
        if (brokenLater)
            ASSERT_TRUE(playertest::MakeToneAt(dir_.File("codec.wav"), 1.0, 880));
        else
            testsupport::WriteFile(dir_.File("codec.wav"), playertest::UnknownCodecWav());
        playertest::ToneTap tap;  // outlives the player, whose sink calls it
        player::GstPlayer player(playertest::ToneTap::Sink());
        tap.Attach(player.Pipeline());
        Heard heard(player);
        int started = 0;
        QObject::connect(&player, &player::GstPlayer::NextSongStarted, [&] { ++started; });
        player.SetFileName(Program(dir_.File("a.wav")));
        player.SetNextFileName(Program(dir_.File("codec.wav")));
        if (brokenLater) {
            player.WaitForWorker();
            testsupport::WriteFile(dir_.File("codec.wav"), playertest::UnknownCodecWav());
        }
        double furthest = 0;
        ASSERT_TRUE(WaitFor([&] {
            furthest = std::max(furthest, player.CurrentPosition());
            return !heard.ends.empty();
        }));
        EXPECT_EQ(heard.ends, std::vector<player::EndReason>{player::EndReason::ReachedEnd});
        EXPECT_EQ(started, 0);
        EXPECT_GT(furthest, 3.7);
        // All of the first song is heard (a moment of it twice at most).
        EXPECT_EQ(tap.Heard(kTones).size(), 1u);
        EXPECT_GE(tap.SecondsOf(440, kTones), 3.95);
        EXPECT_LE(tap.SecondsOf(440, kTones), 4.3);
        // Handed over in its own turn, it ends as unplayable.
        player.SetFileName(Program(dir_.File("codec.wav")));
        ASSERT_TRUE(WaitFor([&] { return heard.ends.size() == 2; }));
        EXPECT_EQ(heard.ends.back(), player::EndReason::CannotPlay);
    }
}

TEST_F(MediaPlayer2Test, ANextSongOnAHungDriveHoldsUpNothing) {
    const std::string a = Tone("a.wav", 1.0);
    const std::string next = Tone("next.wav", 0.3);
    const std::string other = Tone("other.wav", 0.3);
    player::GstPlayer player;
    Heard heard(player);
    int started = 0;
    QObject::connect(&player, &player::GstPlayer::NextSongStarted, [&] { ++started; });
    // Only the next song's drive hangs.
    std::mutex mutex;
    std::condition_variable released;
    bool free = false;
    int held = 0;
    const std::string hungHost = dir_.File("next.wav");
    player.SetOpenHook([&](const std::string& host) {
        if (host != hungHost)
            return;
        std::unique_lock lock(mutex);
        ++held;
        released.wait(lock, [&] { return free; });
    });
    LoopTicks loop;
    player.SetFileName(a);
    player.SetNextFileName(next);
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard lock(mutex);
        return held == 1;
    }));
    // The window's calls that share the next song with the streaming
    // threads return at once, and the song plays to its end.
    for (int i = 0; i < 20; ++i) {
        player.SetNextFileName(i % 2 ? next : other);
        player.Pause();
        player.Play();
    }
    player.SetNextFileName(next);
    ASSERT_TRUE(WaitFor([&] { return !heard.ends.empty(); }));
    EXPECT_EQ(heard.ends, std::vector<player::EndReason>{player::EndReason::ReachedEnd});
    EXPECT_EQ(started, 0) << "a song that was never looked at is not taken up";
    EXPECT_GT(loop.ticks, 50);
    // Another song still plays while that drive hangs.
    player.SetFileName(other);
    ASSERT_TRUE(WaitFor([&] { return heard.ends.size() == 2; }));
    EXPECT_EQ(heard.ends.back(), player::EndReason::ReachedEnd);
    {
        std::lock_guard lock(mutex);
        free = true;
    }
    released.notify_all();
}

TEST_F(MediaPlayer2Test, ASlowLoadThatStillWorksIsNotUnplayable) {
    // The drive answers, slowly, for longer than the bound on a load that
    // gets nowhere: it reads a little at a time, or the loading computes.
    enum class Work { Reading, Computing };
    for (Work work : {Work::Reading, Work::Computing}) {
        SCOPED_TRACE(work == Work::Reading ? "reading" : "computing");
        const std::string path = Tone("slow.wav", 0.3);
        player::GstPlayer player;
        Heard heard(player);
        player.SetOpenHook([work](const std::string& host) {
            const auto until = std::chrono::steady_clock::now() + 7s;
            std::FILE* file = std::fopen(host.c_str(), "rb");
            if (file)
                std::setvbuf(file, nullptr, _IONBF, 0);  // each byte a read of its own
            volatile double sink = 0;
            while (std::chrono::steady_clock::now() < until) {
                if (work == Work::Reading) {
                    char byte = 0;
                    if (file && std::fseek(file, 0, SEEK_SET) == 0 &&
                        std::fread(&byte, 1, 1, file) == 1)
                        sink = sink + byte;
                    std::this_thread::sleep_for(100ms);
                } else {
                    for (int i = 0; i < 100000; ++i) sink = sink + std::sqrt(double(i));
                }
            }
            if (file)
                std::fclose(file);
        });
        player.SetFileName(path);
        ASSERT_TRUE(WaitFor([&] { return !heard.ends.empty(); }, 30s));
        EXPECT_EQ(heard.ends, std::vector<player::EndReason>{player::EndReason::ReachedEnd});
    }
}

// A kind of song the jukebox plays, under each ending that names it.
struct SongKind {
    std::vector<const char*> endings;                        // the content goes under each in turn
    std::vector<const char*> elements;                       // the GStreamer elements that make it
    std::function<std::string(testsupport::TempDir&)> make;  // its bytes, "" when it failed
};

// A second of tone, made in the test's folder under the kind's first ending.
std::function<std::string(testsupport::TempDir&)> ToneOf(const char* ending) {
    return [ending](testsupport::TempDir& dir) {
        const std::string path = dir.File(std::string("source") + ending);
        return testsupport::MakeTone(path, {.seconds = 1, .hz = 440, .rate = 22050})
                   ? testsupport::ReadFile(path)
                   : std::string();
    };
}

// The kinds the jukebox played from the start: its own endings.
std::vector<SongKind> FirstSongKinds() {
    // The same second through gst-launch-1.0 and these elements.
    const auto launched = [](const char* ending, const std::string& elements) {
        return [ending, elements](testsupport::TempDir& dir) {
            const std::string path = dir.File(std::string("source") + ending);
            const std::string command =
                "timeout 60 gst-launch-1.0 -q audiotestsrc num-buffers=22 samplesperbuffer=1024 ! "
                "audio/x-raw,rate=22050,channels=1 ! audioconvert ! " +
                elements + " ! filesink location='" + path + "' >/dev/null 2>&1";
            return testsupport::Run(command) == 0 ? testsupport::ReadFile(path) : std::string();
        };
    };
    const auto bytes = [](std::string b) { return [b](testsupport::TempDir&) { return b; }; };
    return {
        {{".wav"}, {}, ToneOf(".wav")},
        {{".aiff", ".aif"}, {}, ToneOf(".aiff")},
        {{".aifc"}, {}, ToneOf(".aifc")},
        {{".au", ".snd"}, {}, ToneOf(".au")},
        {{".mp3"}, {"lamemp3enc"}, launched(".mp3", "lamemp3enc")},
        {{".wma"}, {"avenc_wmav2", "asfmux"}, launched(".wma", "avenc_wmav2 ! asfmux")},
        {{".mid", ".midi"}, {}, bytes(playertest::MidiBytes())},
        {{".rmi"}, {}, bytes(playertest::RmidBytes())},
    };
}

// Today's kinds (platform/MediaEndings.h), all through GStreamer's encoders.
std::vector<SongKind> TodaysSongKinds() {
    return {
        {{".flac"}, {"flacenc"}, ToneOf(".flac")},
        {{".ogg", ".oga"}, {"vorbisenc", "oggmux"}, ToneOf(".ogg")},
        {{".opus"}, {"opusenc", "oggmux"}, ToneOf(".opus")},
        {{".m4a"}, {"avenc_aac", "mp4mux"}, ToneOf(".m4a")},
        {{".aac"}, {"avenc_aac", "aacparse"}, ToneOf(".aac")},
        {{".wv"}, {"wavpackenc"}, ToneOf(".wv")},
    };
}

struct Corpus {
    std::vector<std::string> files;
    size_t kinds = 0;                  // kinds of song made
    std::vector<std::string> missing;  // endings left out for want of an encoder
};

// Damaged copies of a song of each kind: cut short at several lengths, with
// bytes flipped, and with an ending that belongs to another kind.
// QV_DAMAGED_RANDOM=n adds n copies damaged at random, under any ending the
// jukebox plays, from the number QV_DAMAGED_RUN (scripts/player-fuzz.sh
// runs many).
Corpus DamagedCorpus(testsupport::TempDir& dir, const std::vector<SongKind>& kinds) {
    Corpus corpus;
    std::vector<std::pair<std::vector<const char*>, std::string>> sources;  // endings, bytes
    for (const SongKind& kind : kinds) {
        const auto absent = std::find_if(kind.elements.begin(), kind.elements.end(), [](auto e) {
            return testsupport::Run(std::string("gst-inspect-1.0 --exists ") + e) != 0;
        });
        if (absent != kind.elements.end()) {
            for (const char* ending : kind.endings)
                corpus.missing.push_back(std::string(ending) + " (no " + *absent + ")");
            continue;
        }
        const std::string bytes = kind.make(dir);
        EXPECT_GT(bytes.size(), 20u) << "no source song for " << kind.endings[0];
        if (bytes.size() > 20)
            sources.push_back({kind.endings, bytes});
    }
    corpus.kinds = sources.size();
    const auto add = [&](const std::string& name, const std::string& bytes) {
        testsupport::WriteFile(dir.File(name), bytes);
        corpus.files.push_back(dir.File(name));
    };
    std::vector<const char*> allEndings;
    for (const auto& list : {FirstSongKinds(), TodaysSongKinds()})
        for (const SongKind& kind : list)
            allEndings.insert(allEndings.end(), kind.endings.begin(), kind.endings.end());
    // Today's endings take turns as a wrong one, one kind after another.
    const char* modern[] = {".flac", ".ogg", ".oga", ".opus", ".m4a", ".aac", ".wv"};
    size_t nextModern = 0;
    int n = 0;
    for (const auto& [endings, bytes] : sources) {
        // The kind's own endings take turns too.
        size_t turn = 0;
        const auto own = [&, &endings = endings] { return endings[turn++ % endings.size()]; };
        for (size_t cut : {size_t{13}, size_t{100}, size_t{2000}, bytes.size() / 2})
            add("cut" + std::to_string(n++) + own(), bytes.substr(0, std::min(cut, bytes.size())));
        std::string flipped = bytes;
        for (size_t i = 40; i < flipped.size(); i += 97)
            flipped[i] = static_cast<char>(~flipped[i]);
        add("flipped" + std::to_string(n++) + own(), flipped);
        // The kind's first bytes under other endings.
        const auto isOwn = [&, &endings = endings](const std::string& e) {
            return std::find(endings.begin(), endings.end(), e) != endings.end();
        };
        std::vector<std::string> others;
        for (const char* other : {".mp3", ".wav", ".wma"})
            if (!isOwn(other))
                others.push_back(other);
        for (size_t tries = 0; tries < std::size(modern); ++tries) {
            const char* other = modern[nextModern++ % std::size(modern)];
            if (!isOwn(other)) {
                others.push_back(other);
                break;
            }
        }
        for (const std::string& other : others)
            add("named" + std::to_string(n++) + other, bytes.substr(0, 2000));
    }
    const char* random = std::getenv("QV_DAMAGED_RANDOM");
    const char* run = std::getenv("QV_DAMAGED_RUN");
    std::mt19937 pick(run ? static_cast<unsigned>(std::strtoul(run, nullptr, 10)) : 1u);
    for (int i = 0, count = random ? std::atoi(random) : 0; i < count && !sources.empty(); ++i) {
        const std::string& bytes = sources[pick() % sources.size()].second;
        std::string damaged = bytes.substr(0, 1 + pick() % bytes.size());
        for (int flips = static_cast<int>(pick() % 8); flips > 0; --flips)
            damaged[pick() % damaged.size()] = static_cast<char>(pick());
        add("random" + std::to_string(n++) + allEndings[pick() % allEndings.size()], damaged);
    }
    return corpus;
}

// The damaged songs of these kinds played one after another: each ends once,
// played or unplayable, and a whole song still plays after them all.
void SweepDamaged(testsupport::TempDir& dir, const std::vector<SongKind>& kinds) {
    const Corpus corpus = DamagedCorpus(dir, kinds);
    ASSERT_GT(corpus.kinds, 0u);
    ASSERT_GE(corpus.files.size(), 8 * corpus.kinds);  // each kind damaged eight ways at least
    player::GstPlayer player;
    Heard heard(player);
    const auto program = [](const std::string& host) {
        return platform::drives::ToProgramPath(host).value_or("(no drive for " + host + ")");
    };
    for (const std::string& file : corpus.files) {
        SCOPED_TRACE(file);
        heard.ends.clear();
        player.SetFileName(program(file));
        // A load that keeps reading is waited for up to the player's outer
        // bound: now and then a flipped Opus file keeps the Ogg demuxer
        // reading until then, a minute, where it is mostly refused at once.
        ASSERT_TRUE(WaitFor([&] { return !heard.ends.empty(); }, player::detail::kLoadBound + 15s));
        EXPECT_EQ(heard.ends.size(), 1u);
    }
    heard.ends.clear();
    ASSERT_TRUE(playertest::MakeTone(dir.File("whole.wav"), 0.3));
    player.SetFileName(program(dir.File("whole.wav")));
    ASSERT_TRUE(WaitFor([&] { return !heard.ends.empty(); }));
    EXPECT_EQ(heard.ends, std::vector<player::EndReason>{player::EndReason::ReachedEnd});
    if (!corpus.missing.empty()) {
        std::string list;
        for (const std::string& m : corpus.missing) list += " " + m;
        GTEST_SKIP() << "not swept, for want of an encoder:" << list;
    }
}

TEST_F(MediaPlayer2Test, DamagedFilesEachEndAndThePlayerGoesOn) {
    SweepDamaged(dir_, FirstSongKinds());
}

TEST_F(MediaPlayer2Test, DamagedFilesOfTodaysFormatsEachEndAndThePlayerGoesOn) {
    SweepDamaged(dir_, TodaysSongKinds());
}

// A streaming thread that does not let go (GStreamer's own threads can wait
// for each other in a hand-over that meets a song changing without a gap)
// leaves a pipeline that cannot be taken down. The song handed over plays
// all the same, on a fresh pipeline, and the old one goes once its thread
// lets go.
TEST_F(MediaPlayer2Test, ASongHandedOverPlaysWhenThePipelineCannotBeTakenDown) {
    const std::string first = Tone("first.wav", 5.0);
    const std::string second = Tone("second.wav", 0.5);
    player::GstPlayer player("fakesink sync=true");
    Heard heard(player);
    player.SetFileName(first);
    ASSERT_TRUE(WaitFor([&] { return player.Loaded() && player.CurrentPosition() > 0.1; }));

    GstElement* stuck = GST_ELEMENT(gst_object_ref(player.Pipeline()));
    GstElement* sink = nullptr;
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(stuck));
    GValue item = G_VALUE_INIT;
    while (!sink && gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        GstElementFactory* factory = gst_element_get_factory(element);
        if (factory && g_strcmp0(GST_OBJECT_NAME(factory), "fakesink") == 0)
            sink = GST_ELEMENT(gst_object_ref(element));
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    ASSERT_NE(sink, nullptr);
    struct Hold {
        std::mutex mutex;
        std::condition_variable released;
        bool letGo = false;
        std::atomic<bool> holding{false};
    } hold;
    GstPad* pad = gst_element_get_static_pad(sink, "sink");
    gst_pad_add_probe(
        pad, GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad*, GstPadProbeInfo*, gpointer data) {
            auto* h = static_cast<Hold*>(data);
            std::unique_lock lock(h->mutex);
            h->holding = true;
            h->released.wait(lock, [h] { return h->letGo; });
            return GST_PAD_PROBE_OK;
        },
        &hold, nullptr);
    gst_object_unref(pad);
    gst_object_unref(sink);
    ASSERT_TRUE(WaitFor([&] { return hold.holding.load(); }));

    player.SetFileName(second);
    EXPECT_TRUE(WaitFor([&] { return !heard.ends.empty(); }, 20s));
    EXPECT_EQ(heard.ends, std::vector<player::EndReason>{player::EndReason::ReachedEnd});
    EXPECT_NE(player.Pipeline(), stuck);
    EXPECT_EQ(player.FileName(), second);

    {
        std::lock_guard lock(hold.mutex);
        hold.letGo = true;
    }
    hold.released.notify_all();
    // The state change that was given up on comes back, and lets go of it.
    EXPECT_TRUE(WaitFor([&] { return GST_OBJECT_REFCOUNT_VALUE(stuck) == 1; }, 10s));
    EXPECT_EQ(GST_STATE(stuck), GST_STATE_NULL);
    gst_object_unref(stuck);
}

}  // namespace

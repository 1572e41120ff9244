// The moments around a song's end, as a user meets them and as a listener
// hears them: the program's sound goes to a file, and each test says which
// tones were heard, for how long, in which order. An edit in the playlist
// editor in the last moments of a song, a seek back in them, the Autoplay
// switch changed in the Options while a song plays, and a next song that
// cannot be played.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "e2e/E2eHarness.h"
#include "support/SoundFiles.h"

using namespace std::chrono_literals;

namespace {

constexpr int kRate = 8000;

class GaplessE2e : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.Ok());
        // What the program renders, in time, appended to one raw file.
        jukebox.CaptureSound("audioconvert ! audioresample ! audio/x-raw,format=S16LE,rate=" +
                                 std::to_string(kRate) + ",channels=1",
                             sound.File("heard.raw"));
        jukebox.UseSessionBus();
        jukebox.Preset("SongPath", e2e::ProgramFolder(music.Path()));
    }
    void Tone(const std::string& name, double seconds, int hz) {
        ASSERT_TRUE(testsupport::MakeTone(
            music.File(name), {.seconds = seconds, .hz = hz, .rate = 44100, .bits = 16}));
    }
    void Start() {
        ASSERT_TRUE(jukebox.Start());
        auto w = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
        ASSERT_TRUE(w);
        win = *w;
    }
    void ClickCard(int k) {
        jukebox.Click(win, e2e::kCardX + (k / 5) * e2e::kPitchX + e2e::kCardW / 2,
                      e2e::kCardY + (k % 5) * e2e::kPitchY + e2e::kCardH / 2);
    }
    bool WaitForTitle(const std::string& title) {
        return testsupport::WaitFor([&] { return jukebox.WindowName(win) == title; },
                                    e2e::Scaled(15s));
    }
    std::string Get(const std::string& property) {
        return jukebox.CallMpris("org.freedesktop.DBus.Properties.Get",
                                 "org.mpris.MediaPlayer2.Player " + property);
    }
    // The position the desktop is told of, in seconds; -1 when it cannot say.
    double Position() {
        const std::string answer = Get("Position");
        const size_t at = answer.find("int64 ");
        return at == std::string::npos ? -1.0 : std::atof(answer.c_str() + at + 6) / 1e6;
    }
    bool WaitForPosition(double seconds) {
        return testsupport::WaitFor([&] { return Position() >= seconds; }, e2e::Scaled(20s));
    }
    void CallPlayer(const std::string& method) {
        jukebox.CallMpris("org.mpris.MediaPlayer2.Player." + method);
    }
    // Ticks or clears the Autoplay box in the Options and closes them with OK.
    void ToggleAutoplayInTheOptions() {
        ASSERT_TRUE(jukebox.PickContextMenuItem(win, 226, 150, 2));
        auto options = jukebox.WaitForWindow("^Options$");
        ASSERT_TRUE(options) << "no Options dialog";
        const QPoint box = e2e::DialogCentre(5, 75, 43, 10);
        jukebox.Click(*options, box.x() - 20, box.y());
        const QPoint ok = e2e::DialogCentre(180, 130, 35, 15);
        jukebox.Click(*options, ok.x(), ok.y());
        ASSERT_TRUE(testsupport::WaitFor(
            [&] {
                return x.Capture("xdotool search --onlyvisible --name '^Options$' 2>/dev/null")
                    .empty();
            },
            5s));
    }

    // The tones heard, in order, as "hz:seconds" to a tenth. Pieces of 20 ms
    // are classed by pitch among the tones given; silence is left out, and
    // so is a run too short to be a song (a piece that straddles two tones).
    std::vector<std::string> Heard(const std::vector<int>& tones) const {
        std::vector<std::pair<int, int>> runs;  // tone, pieces
        for (int tone : Pieces(tones)) {
            if (tone == 0)
                continue;
            if (runs.empty() || runs.back().first != tone)
                runs.push_back({tone, 0});
            ++runs.back().second;
        }
        std::vector<std::string> heard;
        for (const auto& [tone, pieces] : runs) {
            if (pieces < 5)
                continue;
            char text[32];
            std::snprintf(text, sizeof text, "%d:%.1f", tone, pieces * 0.02);
            if (!heard.empty() && heard.back().rfind(std::to_string(tone) + ":", 0) == 0)
                heard.pop_back();  // a straddling piece split one run in two
            heard.push_back(text);
        }
        return heard;
    }
    double SecondsOf(int hz, const std::vector<int>& tones) const {
        int n = 0;
        for (int tone : Pieces(tones)) n += tone == hz;
        return n * 0.02;
    }
    std::vector<int> Pieces(const std::vector<int>& tones) const {
        const std::string bytes = testsupport::ReadFile(sound.File("heard.raw"));
        const size_t piece = kRate / 50;
        std::vector<int> classed;
        for (size_t at = 0; (at + piece) * 2 <= bytes.size(); at += piece) {
            int crossings = 0, peak = 0;
            int16_t previous = 0;
            for (size_t i = 0; i < piece; ++i) {
                int16_t s = 0;
                std::memcpy(&s, bytes.data() + (at + i) * 2, 2);
                if (i > 0 && (previous < 0) != (s < 0))
                    ++crossings;
                peak = std::max(peak, std::abs(int(s)));
                previous = s;
            }
            int best = 0;
            if (peak >= 1000) {
                const double hz = crossings / 2.0 * 50;
                for (int t : tones)
                    if (best == 0 || std::abs(hz - t) < std::abs(hz - best))
                        best = t;
            }
            classed.push_back(best);
        }
        return classed;
    }

    e2e::XSession x;
    e2e::Jukebox jukebox{x};
    testsupport::TempDir music;
    testsupport::TempDir sound;
    std::string win;
};

const std::vector<int> kTones = {440, 880, 1320};

TEST_F(GaplessE2e, ASongDeletedInTheEditorInTheLastMomentsIsNeverHeard) {
    Tone("a.wav", 5.0, 440);
    Tone("b.wav", 2.0, 880);
    Tone("c.wav", 2.0, 1320);
    Start();
    for (int k = 0; k < 3; ++k) ClickCard(k);
    ASSERT_TRUE(WaitForTitle("Quaverly! - a.wav"));

    // b.wav is deleted in the editor early; OK is pressed in a.wav's last
    // moments, after the player has taken up b.wav to follow without a gap.
    ASSERT_TRUE(jukebox.PickContextMenuItem(win, 226, 150, 3));
    auto editor = jukebox.WaitForWindow("^Edit Playlist$");
    ASSERT_TRUE(editor) << "no playlist editor";
    jukebox.Click(*editor, 40, 12 + 13);  // the second line
    const QPoint del = e2e::DialogCentre(175, 45, 45, 15);
    jukebox.Click(*editor, del.x(), del.y());
    ASSERT_TRUE(WaitForPosition(5.0 - 1.4));
    const QPoint ok = e2e::DialogCentre(175, 130, 45, 15);
    jukebox.Click(*editor, ok.x(), ok.y());
    EXPECT_LT(Position(), 5.0) << "the edit came after the end of the song";

    EXPECT_EQ(
        e2e::TitlesUntilIdle(jukebox, win, {"Quaverly! - a.wav"}),
        (std::vector<std::string>{"Quaverly! - a.wav", "Quaverly! - c.wav", "Quaverly! (idle)"}));
    EXPECT_EQ(Heard(kTones), (std::vector<std::string>{"440:5.0", "1320:2.0"}));
    EXPECT_EQ(SecondsOf(880, kTones), 0.0);
    jukebox.Key(win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
}

// Sought back in its last seconds, after the player has taken up the next
// song to follow without a gap: the song plays on from the place, and the
// next one is still heard once, whole, right after it.
TEST_F(GaplessE2e, ASeekBackInTheLastSecondsStillEndsIntoTheNextSong) {
    Tone("a.wav", 5.0, 440);
    Tone("b.wav", 2.0, 880);
    Start();
    ClickCard(0);
    ClickCard(1);
    ASSERT_TRUE(WaitForTitle("Quaverly! - a.wav"));
    const std::string meta = Get("Metadata");
    const size_t at = meta.find("objectpath '") + 12;
    const std::string track = meta.substr(at, meta.find('\'', at) - at);
    ASSERT_TRUE(WaitForPosition(5.0 - 1.0));
    const double soughtAt = Position();
    jukebox.CallMpris("org.mpris.MediaPlayer2.Player.SetPosition",
                      "\"objectpath '" + track + "'\" \"int64 2000000\"");
    EXPECT_LT(Position(), 3.0) << "the seek came after the end of the song";

    EXPECT_EQ(
        e2e::TitlesUntilIdle(jukebox, win, {"Quaverly! - a.wav"}),
        (std::vector<std::string>{"Quaverly! - a.wav", "Quaverly! - b.wav", "Quaverly! (idle)"}));
    const std::vector<std::string> heard = Heard(kTones);
    ASSERT_EQ(heard.size(), 2u) << ::testing::PrintToString(heard);
    EXPECT_EQ(heard[1], "880:2.0");
    EXPECT_NEAR(SecondsOf(440, kTones), soughtAt + 3.0, 0.3);
    jukebox.Key(win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
}

TEST_F(GaplessE2e, TheAutoplaySwitchHoldsForTheNextSongEitherWay) {
    Tone("a.wav", 3.0, 440);
    Tone("b.wav", 3.0, 880);
    Tone("c.wav", 2.0, 1320);
    Start();
    ClickCard(0);
    ClickCard(1);
    ASSERT_TRUE(WaitForTitle("Quaverly! - a.wav"));
    ASSERT_TRUE(WaitForPosition(0.3));
    // Off: at the end of a.wav, b.wav is loaded and waits for Play.
    ToggleAutoplayInTheOptions();
    EXPECT_EQ(jukebox.Setting("AutoplayState"), "false");
    ASSERT_TRUE(WaitForTitle("Quaverly! - b.wav"));
    EXPECT_FALSE(testsupport::WaitFor([&] { return SecondsOf(880, kTones) > 0.1; }, 2s));
    EXPECT_EQ(Heard(kTones), std::vector<std::string>{"440:3.0"});

    // On again while b.wav plays: c.wav, queued behind it, follows by itself.
    CallPlayer("Play");
    ASSERT_TRUE(testsupport::WaitFor([&] { return SecondsOf(880, kTones) > 0.3; }, 5s));
    ToggleAutoplayInTheOptions();
    EXPECT_EQ(jukebox.Setting("AutoplayState"), "true");
    ClickCard(2);
    EXPECT_EQ(
        e2e::TitlesUntilIdle(jukebox, win, {"Quaverly! - b.wav"}),
        (std::vector<std::string>{"Quaverly! - b.wav", "Quaverly! - c.wav", "Quaverly! (idle)"}));
    EXPECT_EQ(Heard(kTones), (std::vector<std::string>{"440:3.0", "880:3.0", "1320:2.0"}));
    jukebox.Key(win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
}

TEST_F(GaplessE2e, ANextSongThatCannotPlayNeverCutsTheCurrentOne) {
    Tone("a.wav", 4.0, 440);
    // A WAV header naming a codec nothing decodes, and a second of data.
    auto le32 = [](uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    const std::string data(88200, '\x11');
    const std::string fmt = std::string("\x77\x77\x01\x00", 4) + le32(44100) + le32(88200) +
                            std::string("\x02\x00\x10\x00", 4);
    const std::string body = "WAVEfmt " + le32(16) + fmt + "data" + le32(88200) + data;
    testsupport::WriteFile(music.File("codec.wav"), "RIFF" + le32(uint32_t(body.size())) + body);
    Start();
    ClickCard(0);
    ClickCard(1);
    ASSERT_TRUE(WaitForTitle("Quaverly! - a.wav"));
    // codec.wav is handed over at the end of a.wav and passed over at once
    // (its title may show too briefly to be seen here).
    const std::vector<std::string> titles =
        e2e::TitlesUntilIdle(jukebox, win, {"Quaverly! - a.wav"});
    EXPECT_EQ(titles.back(), "Quaverly! (idle)");
    for (const std::string& t : titles)
        EXPECT_TRUE(t == "Quaverly! - a.wav" || t == "Quaverly! - codec.wav" ||
                    t == "Quaverly! (idle)")
            << t;
    EXPECT_EQ(Heard(kTones), std::vector<std::string>{"440:4.0"});
    jukebox.Key(win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
}

}  // namespace

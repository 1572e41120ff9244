// Seeking and shuffle as a user and a desktop meet them: Seek and
// SetPosition through the media player service with the place read back and
// each Seeked heard, Shift and an arrow in the jukebox and in the MiniBar,
// the time box drawn at the place, Shuffle from the right-click menu and the
// bus, a folder played in an order of chance with the counter counting down,
// and the loop status against the "Repeat Play" setting, from the bus and
// the Options.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>

#include "e2e/E2eHarness.h"
#include "platform/Surface.h"
#include "skin/SkinLayout.h"
#include "skin/TextBoxes.h"
#include "support/SoundFiles.h"

using namespace std::chrono_literals;

namespace {

constexpr const char* kPlayer = "org.mpris.MediaPlayer2.Player";

class SeekAndShuffleE2e : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(x.Ok()); }

    void Tone(const std::string& path, double seconds, int hz) {
        ASSERT_TRUE(testsupport::MakeTone(path, {.seconds = seconds, .hz = hz}));
    }
    void Start(const std::string& hostFolder) {
        songPath = e2e::ProgramFolder(hostFolder);
        jukebox.Preset("SongPath", songPath);
        jukebox.Preset("ElapsedState", "true");
        jukebox.UseSessionBus();
        ASSERT_TRUE(jukebox.Start());
        auto w = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
        ASSERT_TRUE(w);
        win = *w;
        ASSERT_TRUE(monitor.Listen());
    }
    void ClickCard(int k, int button = 1) {
        jukebox.Click(win, e2e::kCardX + (k / 5) * e2e::kPitchX + e2e::kCardW / 2,
                      e2e::kCardY + (k % 5) * e2e::kPitchY + e2e::kCardH / 2, button);
    }
    bool WaitForTitle(const std::string& title) {
        return testsupport::WaitFor([&] { return jukebox.WindowName(win) == title; },
                                    e2e::Scaled(15s));
    }
    std::string Get(const std::string& property) {
        return jukebox.CallMpris("org.freedesktop.DBus.Properties.Get",
                                 std::string(kPlayer) + " " + property);
    }
    // value as GVariant text: false, 'None'.
    std::string Set(const std::string& property, const std::string& value) {
        return jukebox.CallMpris("org.freedesktop.DBus.Properties.Set",
                                 std::string(kPlayer) + " " + property + " \"<" + value + ">\"");
    }
    bool WaitForProperty(const std::string& property, const std::string& text) {
        return testsupport::WaitFor([&] { return Get(property).find(text) != std::string::npos; },
                                    e2e::Scaled(10s));
    }
    std::string Call(const std::string& method, const std::string& args = "") {
        return jukebox.CallMpris(std::string(kPlayer) + "." + method, args);
    }
    // The place the desktop is told of, in seconds; -1 when it cannot say.
    double Position() {
        const std::string answer = Get("Position");
        const size_t at = answer.find("int64 ");
        return at == std::string::npos ? -1.0 : std::atof(answer.c_str() + at + 6) / 1e6;
    }
    // The object path of the song that plays, as its metadata names it.
    std::string TrackId() {
        const std::string meta = Get("Metadata");
        const size_t at = meta.find("objectpath '");
        if (at == std::string::npos)
            return "";
        const size_t from = at + 12;
        return meta.substr(from, meta.find('\'', from) - from);
    }
    // Each argument as GVariant text, one word for the shell.
    std::string SetPosition(const std::string& track, double seconds) {
        return Call("SetPosition", "\"objectpath '" + track + "'\" \"int64 " +
                                       std::to_string(static_cast<long long>(seconds * 1e6)) +
                                       "\"");
    }
    std::string Seek(double seconds) {
        return Call("Seek",
                    "\"int64 " + std::to_string(static_cast<long long>(seconds * 1e6)) + "\"");
    }
    bool WaitForPlace(double from, double to) {
        return testsupport::WaitFor(
            [&] {
                const double p = Position();
                return p >= from && p < to;
            },
            e2e::Scaled(5s));
    }
    // Whether the box reads text as the jukebox draws it, nearly pixel for
    // pixel and better than any of the others given.
    bool BoxReads(const QRect& box, const std::function<void(Surface&, const std::string&)>& draw,
                  const std::string& text, const std::vector<std::string>& others) {
        auto expected = [&](const std::string& t) {
            Surface surface(QSize(400, 400));
            draw(surface, t);
            return surface.Snapshot().copy(box);
        };
        const QImage now =
            x.Screenshot().copy(box.translated(jukebox.WindowGeometry(win).topLeft()));
        const int best = e2e::PixelsClearlyApart(now, expected(text));
        if (best > 8)
            return false;
        for (const std::string& other : others)
            if (e2e::PixelsClearlyApart(now, expected(other)) <= best)
                return false;
        return true;
    }
    bool TimeReads(const std::string& text) {
        const skin::SkinLayout& l = Layout();
        return BoxReads(skin::TimeBoxRect(l),
                        [&](Surface& s, const std::string& t) { skin::DrawTimeText(s, l, t); },
                        text, {"00:00", "00:10", "00:02", "00:20", "00:21", "01:12"});
    }
    bool CounterReads(int n) {
        const skin::SkinLayout& l = Layout();
        std::vector<std::string> others;
        for (int k : {n - 1, n + 1, n + 10}) others.push_back(std::to_string(k));
        return BoxReads(
            skin::TrackNumberBoxRect(l),
            [&](Surface& s, const std::string& t) { skin::DrawTrackNumber(s, l, std::stoi(t)); },
            std::to_string(n), others);
    }
    const skin::SkinLayout& Layout() {
        if (!layout_) {
            layout_ = std::make_unique<skin::SkinLayout>();
            skin::InitBuiltInSkin(*layout_);
            skin::FinishGeometry(*layout_);
        }
        return *layout_;
    }

    e2e::XSession x;
    e2e::Jukebox jukebox{x};
    e2e::PropertiesMonitor monitor{jukebox};
    testsupport::TempDir music;
    std::string songPath;
    std::string win;
    std::unique_ptr<skin::SkinLayout> layout_;
};

TEST_F(SeekAndShuffleE2e, SeekAndSetPositionThroughTheBusAreReadBackAndTold) {
    Tone(music.File("a.wav"), 30, 300);
    Tone(music.File("b.wav"), 30, 400);
    Start(music.Path());
    EXPECT_NE(Get("CanSeek").find("false"), std::string::npos) << "nothing plays";
    ClickCard(0);
    ClickCard(1);
    ASSERT_TRUE(WaitForProperty("CanSeek", "true"));
    const std::string track = TrackId();
    ASSERT_FALSE(track.empty());

    SetPosition(track, 20);
    EXPECT_TRUE(WaitForPlace(20, 22.5)) << Position();
    Seek(-5);
    EXPECT_TRUE(WaitForPlace(15, 18)) << Position();
    Seek(-100);  // before the start: the start
    EXPECT_TRUE(WaitForPlace(0, 2.5)) << Position();
    // A stale track id, a place past the end and one before the start are
    // ignored.
    SetPosition("/org/mpris/MediaPlayer2/quaverly/track/t999", 25);
    SetPosition(track, 31);
    SetPosition(track, -1);
    EXPECT_FALSE(testsupport::WaitFor([&] { return Position() >= 4; }, 1s)) << Position();

    // Paused, the place holds, and the time box shows it.
    Call("Pause");
    ASSERT_TRUE(WaitForProperty("PlaybackStatus", "Paused"));
    SetPosition(track, 12);
    EXPECT_TRUE(WaitForPlace(12, 12.05)) << Position();
    EXPECT_TRUE(testsupport::WaitFor([&] { return TimeReads("00:12"); }, 5s));
    EXPECT_NE(Get("PlaybackStatus").find("Paused"), std::string::npos);

    // Past the end a Seek is the next button.
    Seek(25);
    EXPECT_TRUE(WaitForTitle("Quaverly! - b.wav")) << jukebox.WindowName(win);
    EXPECT_TRUE(WaitForProperty("PlaybackStatus", "Playing"));
    EXPECT_NE(TrackId(), track);

    Call("Stop");
    EXPECT_TRUE(WaitForProperty("CanSeek", "false"));
    Seek(5);
    jukebox.Key(win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
    // One Seeked for each seek that moved the song, with its place.
    const std::string heard = monitor.Heard();
    EXPECT_EQ(monitor.Count("member=Seeked"), 4) << heard;
    for (const char* place : {"int64 20000000", "int64 12000000"})
        EXPECT_NE(heard.find(place), std::string::npos) << place << "\n" << heard;
    EXPECT_GE(monitor.Count("\"CanSeek\""), 2) << heard;
}

TEST_F(SeekAndShuffleE2e, ShiftAndAnArrowSeekInTheJukeboxAndTheMiniBar) {
    Tone(music.File("a.wav"), 60, 300);
    Start(music.Path());
    ClickCard(0);
    ASSERT_TRUE(WaitForProperty("CanSeek", "true"));
    jukebox.Key(win, "space");
    ASSERT_TRUE(WaitForProperty("PlaybackStatus", "Paused"));
    const double start = Position();
    ASSERT_LT(start, 5);

    jukebox.Key(win, "shift+Right");
    jukebox.Key(win, "shift+Right");
    EXPECT_TRUE(WaitForPlace(start + 19.95, start + 20.05)) << Position();
    jukebox.Key(win, "shift+Left");
    EXPECT_TRUE(WaitForPlace(start + 9.95, start + 10.05)) << Position();
    // The arrows alone still page the cards and leave the song where it is.
    jukebox.Key(win, "Right");
    EXPECT_FALSE(testsupport::WaitFor([&] { return Position() > start + 10.05; }, 500ms));

    ASSERT_TRUE(jukebox.PickContextMenuItem(win, 226, 150, 4));  // "MiniBar"
    auto bar = jukebox.WaitForWindow("^Quaverly!$");
    ASSERT_TRUE(bar);
    jukebox.Key(*bar, "shift+Right");
    EXPECT_TRUE(WaitForPlace(start + 19.95, start + 20.05)) << Position();
    jukebox.Key(*bar, "shift+Left");
    jukebox.Key(*bar, "shift+Left");
    jukebox.Key(*bar, "shift+Left");  // before the start: the start
    EXPECT_TRUE(WaitForPlace(0, 0.05)) << Position();
    jukebox.Click(*bar, 248 + 12, 3 + 12);  // the bar's close button
    ASSERT_TRUE(jukebox.WaitForExit());
    EXPECT_EQ(monitor.Count("member=Seeked"), 7) << monitor.Heard();
}

TEST_F(SeekAndShuffleE2e, ShuffleFromTheMenuPlaysAFolderInAnOrderOfChance) {
    testsupport::MakeDirs(music.File("album"));
    const std::vector<std::string> names = {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"};
    for (size_t i = 0; i < names.size(); ++i) Tone(music.File("album/" + names[i]), 2, 300);
    Start(music.Path());
    EXPECT_NE(Get("Shuffle").find("false"), std::string::npos);

    ASSERT_TRUE(jukebox.PickContextMenuItem(win, 226, 150, 5));  // "Shuffle"
    EXPECT_TRUE(WaitForProperty("Shuffle", "true"));
    EXPECT_EQ(jukebox.Setting("Shuffle"), "true");

    // The whole folder, queued with a middle click on its card: each song
    // once, and the counter from 5 down to 1.
    ClickCard(0, 2);
    std::vector<std::string> titles;
    std::vector<int> counters;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            const std::string title = jukebox.WindowName(win);
            if (title.rfind("Quaverly! - ", 0) == 0 && (titles.empty() || titles.back() != title))
                titles.push_back(title);
            // The counter of each song, once the screen shows it.
            for (int n = 5; n >= 1 && counters.size() < titles.size(); --n)
                if (title == titles.back() && CounterReads(n) &&
                    (counters.empty() || counters.back() != n))
                    counters.push_back(n);
            return !titles.empty() && title == "Quaverly! (idle)";
        },
        e2e::Scaled(40s)));
    ASSERT_EQ(titles.size(), names.size()) << ::testing::PrintToString(titles);
    std::set<std::string> distinct(titles.begin(), titles.end());
    EXPECT_EQ(distinct.size(), names.size()) << ::testing::PrintToString(titles);
    EXPECT_EQ(counters, (std::vector<int>{5, 4, 3, 2, 1}));

    // From the bus, off again.
    Set("Shuffle", "false");
    EXPECT_TRUE(WaitForProperty("Shuffle", "false"));
    jukebox.Key(win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
    EXPECT_EQ(jukebox.Setting("Shuffle"), "false");
    const std::string heard = monitor.Heard();
    EXPECT_EQ(monitor.Count("\"Shuffle\""), 2) << heard;
}

TEST_F(SeekAndShuffleE2e, TheLoopStatusIsTheRepeatPlaySetting) {
    Tone(music.File("a.wav"), 2, 300);
    Start(music.Path());
    EXPECT_NE(Get("LoopStatus").find("'None'"), std::string::npos);

    Set("LoopStatus", "'Playlist'");
    EXPECT_TRUE(WaitForProperty("LoopStatus", "'Playlist'"));
    EXPECT_EQ(jukebox.Setting("Repeat Play"), "true");
    // One song again and again is not a way of this jukebox: refused, the
    // desktop is told the status as it stands.
    ASSERT_TRUE(testsupport::WaitFor([&] { return monitor.Count("\"LoopStatus\"") == 1; }, 5s));
    Set("LoopStatus", "'Track'");
    EXPECT_TRUE(testsupport::WaitFor([&] { return monitor.Count("\"LoopStatus\"") == 2; }, 5s));
    EXPECT_NE(Get("LoopStatus").find("'Playlist'"), std::string::npos);
    EXPECT_EQ(jukebox.Setting("Repeat Play"), "true");

    // Repeat play on, the one song goes round.
    ClickCard(0);
    ASSERT_TRUE(WaitForTitle("Quaverly! - a.wav"));
    EXPECT_FALSE(
        testsupport::WaitFor([&] { return jukebox.WindowName(win) == "Quaverly! (idle)"; }, 4s));

    Set("LoopStatus", "'None'");
    EXPECT_TRUE(WaitForProperty("LoopStatus", "'None'"));
    EXPECT_EQ(jukebox.Setting("Repeat Play"), "false");
    EXPECT_TRUE(WaitForTitle("Quaverly! (idle)"));

    // The Options' Repeat play box, ticked and closed with OK, is told too.
    const int told = monitor.Count("\"LoopStatus\"");
    ASSERT_TRUE(jukebox.PickContextMenuItem(win, 226, 150, 2));  // "Options"
    auto options = jukebox.WaitForWindow("^Options$");
    ASSERT_TRUE(options) << "no Options dialog";
    const QPoint box = e2e::DialogCentre(5, 105, 54, 10);
    jukebox.Click(*options, box.x() - 24, box.y());
    const QPoint ok = e2e::DialogCentre(180, 130, 35, 15);
    jukebox.Click(*options, ok.x(), ok.y());
    EXPECT_TRUE(WaitForProperty("LoopStatus", "'Playlist'"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return monitor.Count("\"LoopStatus\"") > told; }, 5s));
    jukebox.Key(win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
    EXPECT_EQ(jukebox.Setting("Repeat Play"), "true");
    // Playlist, Playlist again for Track, None, Playlist.
    EXPECT_EQ(monitor.Count("\"LoopStatus\""), 4) << monitor.Heard();
    EXPECT_EQ(monitor.Count("string \"Track\""), 0) << monitor.Heard();
}

}  // namespace

// The queue kept across a restart, and the first start in the music folder,
// with the real program: quit in the middle of the second of three songs,
// start again and find it paused where it was (on the face, and through the
// media player service on a session bus of its own), songs given to that
// start queued behind it, the Options' box that turns it off, a damaged
// queue file; and a first start with and without a music folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "e2e/E2eHarness.h"
#include "platform/DialogTemplate.h"
#include "platform/Surface.h"
#include "skin/CardRenderer.h"
#include "skin/SkinLayout.h"
#include "skin/TextBoxes.h"
#include "skin/WindowShape.h"
#include "support/SoundFiles.h"

using namespace std::chrono_literals;

namespace {

// The built-in face, whose places the tests point at.
struct BuiltInFace {
    skin::SkinLayout layout;
    BuiltInFace() {
        skin::InitBuiltInSkin(layout);
        skin::FinishGeometry(layout);
    }
};

class ResumeE2e : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.Ok());
        // Tones of 30 s, one pitch each.
        for (const auto& [name, hz] :
             {std::pair{"a.wav", 300}, {"b.wav", 400}, {"c.wav", 500}, {"d.wav", 600}})
            ASSERT_TRUE(testsupport::MakeTone(music.File(name), {.seconds = 30, .hz = hz}));
        jukebox.Preset("SongPath", e2e::ProgramFolder(music.Path()));
        jukebox.Preset("AnimationState", "false");
        jukebox.UseSessionBus();
    }
    // Starts the program and waits for its window, shown with this title.
    void Start(const std::string& titlePattern, const std::vector<std::string>& args = {}) {
        ASSERT_TRUE(jukebox.Start(args));
        auto w = jukebox.WaitForWindow(titlePattern);
        ASSERT_TRUE(w) << "no window named " << titlePattern;
        win = *w;
        // The media player service answers once the window is up.
        ASSERT_TRUE(testsupport::WaitFor([&] { return !Status().empty(); }, 10s));
    }
    void Quit() {
        jukebox.Key(win, "Escape");
        ASSERT_TRUE(jukebox.WaitForExit());
        EXPECT_EQ(jukebox.ExitCode(), 0);
    }
    bool WaitForTitle(const std::string& title, std::chrono::milliseconds timeout = 15s) {
        return testsupport::WaitFor([&] { return jukebox.WindowName(win) == title; }, timeout);
    }
    void ClickCard(int k) {
        jukebox.Click(win, e2e::kCardX + (k / 5) * e2e::kPitchX + e2e::kCardW / 2,
                      e2e::kCardY + (k % 5) * e2e::kPitchY + e2e::kCardH / 2);
    }
    void Press(const skin::SkinElement& button) {
        jukebox.Click(win, button.x + button.width / 2, button.y + button.height / 2);
    }

    std::string Get(const std::string& property) {
        return jukebox.CallMpris("org.freedesktop.DBus.Properties.Get",
                                 "org.mpris.MediaPlayer2.Player " + property);
    }
    // "'Playing'", "'Paused'" or "'Stopped'" as gdbus prints it; "" while
    // nothing answers.
    std::string Status() {
        const std::string answer = Get("PlaybackStatus");
        for (const char* s : {"'Playing'", "'Paused'", "'Stopped'"})
            if (answer.find(s) != std::string::npos)
                return s;
        return "";
    }
    bool WaitForStatus(const std::string& status) {
        return testsupport::WaitFor([&] { return Status() == "'" + status + "'"; }, 10s);
    }
    // The position the service gives, in seconds; -1 when it gives none.
    double Position() {
        const std::string answer = Get("Position");
        const size_t at = answer.find("int64 ");
        return at == std::string::npos ? -1.0 : std::atof(answer.c_str() + at + 6) / 1e6;
    }

    // The face's box of the layout shows what draw() draws there, nearly
    // pixel for pixel (the X server's text may differ by a shade at the
    // glyphs' edges), and better than it shows any of the others.
    template <typename Draw>
    bool BoxReads(const QRect& box, const Draw& draw, const std::vector<Draw>& others) {
        auto expected = [&](const Draw& d) {
            Surface surface(QSize(500, 500));
            d(surface);
            return surface.Snapshot().copy(box);
        };
        const QImage now =
            x.Screenshot().copy(box.translated(jukebox.WindowGeometry(win).topLeft()));
        const int best = e2e::PixelsClearlyApart(now, expected(draw));
        if (best > 8)
            return false;
        for (const Draw& other : others)
            if (e2e::PixelsClearlyApart(now, expected(other)) <= best)
                return false;
        return true;
    }
    using DrawBox = std::function<void(Surface&)>;
    bool CounterReads(int n) {
        auto number = [this](int k) -> DrawBox {
            return [this, k](Surface& s) { skin::DrawTrackNumber(s, layout, k); };
        };
        return BoxReads<DrawBox>(skin::TrackNumberBoxRect(layout), number(n),
                                 {number(n - 1), number(n + 1), number(0)});
    }
    // The time box shows one of these times (a second either way of a
    // point read from the service), and no other nearby.
    bool TimeReadsOneOf(const std::vector<std::string>& times) {
        auto text = [this](const std::string& t) -> DrawBox {
            return [this, t](Surface& s) { skin::DrawTimeText(s, layout, t); };
        };
        for (const std::string& t : times)
            if (BoxReads<DrawBox>(skin::TimeBoxRect(layout), text(t),
                                  {text("00:00"), text("00:30"), text("     ")}))
                return true;
        return false;
    }
    static std::string MinutesSeconds(int s) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d", s / 60, s % 60);
        return text;
    }
    std::string QueueFile() const { return jukebox.ConfigHome() + "/Orvane/Quaverly!/queue"; }

    // a.wav, b.wav and c.wav queued from their cards, and the second one
    // playing for a few seconds; returns the position it had reached just
    // before the quit.
    double QuitDuringTheSecondOfThree() {
        Start("^Quaverly! \\(idle\\)$");
        ClickCard(0);
        EXPECT_TRUE(WaitForTitle("Quaverly! - a.wav"));
        ClickCard(1);
        ClickCard(2);
        EXPECT_TRUE(testsupport::WaitFor([&] { return CounterReads(3); }, 10s));
        Press(layout.nextButton);
        EXPECT_TRUE(WaitForTitle("Quaverly! - b.wav"));
        EXPECT_TRUE(testsupport::WaitFor([&] { return Position() > 4.0; }, e2e::Scaled(20s)));
        const double reached = Position();
        EXPECT_TRUE(CounterReads(2));
        Quit();
        return reached;
    }

    e2e::XSession x;
    e2e::Jukebox jukebox{x};
    testsupport::TempDir music;
    const BuiltInFace face;
    const skin::SkinLayout& layout = face.layout;
    std::string win;
};

TEST_F(ResumeE2e, AQuitDuringTheSecondOfThreeComesBackPausedThereAndPlayGoesOn) {
    const double reached = QuitDuringTheSecondOfThree();
    ASSERT_GT(reached, 4.0);
    EXPECT_NE(testsupport::ReadFile(QueueFile())
                  .find("\ncurrent " + e2e::ProgramFolder(music.Path()) + "b.wav\n"),
              std::string::npos);

    jukebox.ForgetPresets();
    Start("^Quaverly! - b\\.wav$");
    ASSERT_TRUE(WaitForStatus("Paused")) << Status();
    EXPECT_NE(Get("Metadata").find("b.wav"), std::string::npos);
    // Where it was when the program ended: a little after the last reading.
    const double held = Position();
    EXPECT_GE(held, reached);
    EXPECT_LT(held, reached + 2.0 * e2e::TimeScale());
    EXPECT_TRUE(CounterReads(2));
    // The time box counts down from 30 s (remaining time, the default).
    std::vector<std::string> times;
    for (int s = static_cast<int>(held) - 1; s <= static_cast<int>(held) + 1; ++s)
        times.push_back(MinutesSeconds(30 - s));
    EXPECT_TRUE(testsupport::WaitFor([&] { return TimeReadsOneOf(times); }, 5s))
        << "the time box does not show " << times[1];
    // Paused: it stays there.
    EXPECT_FALSE(testsupport::WaitFor([&] { return Position() != held; }, 1500ms));

    Press(layout.playButton);
    ASSERT_TRUE(WaitForStatus("Playing")) << Status();
    // It goes on from there: no position read on the way lies before it.
    double lowest = held;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            const double at = Position();
            lowest = std::min(lowest, at);
            return at > held + 1.0;
        },
        e2e::Scaled(10s)));
    EXPECT_GT(lowest, held - 0.5);
    EXPECT_EQ(jukebox.WindowName(win), "Quaverly! - b.wav");
    EXPECT_TRUE(CounterReads(2));
    // And the queue goes on after it.
    Press(layout.nextButton);
    EXPECT_TRUE(WaitForTitle("Quaverly! - c.wav"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return CounterReads(1); }, 5s));
    Quit();
    EXPECT_TRUE(jukebox.Messages().empty());
}

TEST_F(ResumeE2e, SongsGivenToTheNextStartAreQueuedBehindTheQueueTakenUp) {
    QuitDuringTheSecondOfThree();
    jukebox.ForgetPresets();
    Start("^Quaverly! - b\\.wav$", {music.File("d.wav")});
    ASSERT_TRUE(WaitForStatus("Paused")) << Status();
    EXPECT_TRUE(testsupport::WaitFor([&] { return CounterReads(3); }, 10s));
    // A second start hands its song over to this one: behind the others too.
    e2e::Jukebox second(x);
    second.SetEnv("XDG_RUNTIME_DIR", jukebox.RuntimeDir());
    ASSERT_TRUE(second.Start({music.File("a.wav")}));
    ASSERT_TRUE(second.WaitForExit(e2e::Scaled(20s)));
    EXPECT_EQ(second.ExitCode(), 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return CounterReads(4); }, 10s));
    EXPECT_EQ(jukebox.WindowName(win), "Quaverly! - b.wav");
    EXPECT_EQ(Status(), "'Paused'");
    for (const char* next : {"Quaverly! - c.wav", "Quaverly! - d.wav", "Quaverly! - a.wav"}) {
        Press(layout.nextButton);
        EXPECT_TRUE(WaitForTitle(next)) << jukebox.WindowName(win);
    }
    Quit();
}

TEST_F(ResumeE2e, TheOptionsBoxTurnsItOffAndThenNothingComesBack) {
    Start("^Quaverly! \\(idle\\)$");
    ClickCard(0);
    ASSERT_TRUE(WaitForTitle("Quaverly! - a.wav"));
    ASSERT_TRUE(jukebox.PickContextMenuItem(win, 226, 150, 2));  // Options
    auto options = jukebox.WaitForWindow("^Options$");
    ASSERT_TRUE(options);
    const QPoint box = e2e::DialogCentre(100, 65, 117, 10);
    jukebox.Click(*options, box.x(), box.y());
    const QPoint ok = e2e::DialogCentre(180, 130, 35, 15);
    jukebox.Click(*options, ok.x(), ok.y());
    ASSERT_TRUE(testsupport::WaitFor([&] { return jukebox.Setting("Resume Queue") == "false"; }));
    Quit();
    EXPECT_FALSE(std::filesystem::exists(QueueFile()));

    jukebox.ForgetPresets();
    Start("^Quaverly! \\(idle\\)$");
    EXPECT_EQ(Status(), "'Stopped'");
    // No list is waiting behind the button either.
    Press(layout.playButton);
    EXPECT_FALSE(WaitForTitle("Quaverly! - a.wav", 2s));
    Quit();
}

TEST_F(ResumeE2e, ADamagedQueueFileStartsEmptyWithEverythingElseAsSaved) {
    jukebox.Preset("Volume", "-0001200");
    jukebox.Preset("ElapsedState", "true");
    testsupport::MakeDirs(jukebox.ConfigHome() + "/Orvane/Quaverly!");
    const std::string good = "Quaverly! queue 1\ncursor 1\nleft 3\nposition-ms 5000\nlength 30\n";
    for (const std::string& damaged : {good, std::string(4096, '\xFF'), std::string()}) {
        SCOPED_TRACE(damaged.size());
        testsupport::WriteFile(QueueFile(), damaged);
        Start("^Quaverly! \\(idle\\)$");
        EXPECT_EQ(Status(), "'Stopped'");
        EXPECT_FALSE(testsupport::WaitFor([&] { return CounterReads(3); }, 500ms));
        Quit();
        EXPECT_TRUE(jukebox.Messages().empty());
        EXPECT_EQ(jukebox.Setting("Volume"), "-0001200");
        EXPECT_EQ(jukebox.Setting("ElapsedState"), "true");
        EXPECT_EQ(jukebox.Setting("SongPath"), e2e::ProgramFolder(music.Path()));
        // The shutdown wrote a whole queue in its place: an empty one.
        EXPECT_EQ(testsupport::ReadFile(QueueFile()),
                  "Quaverly! queue 1\ncursor 0\nleft 0\nposition-ms 0\nlength 0\ncurrent \nend\n");
        jukebox.ForgetPresets();
    }
}

// A first start, without "SongPath": the cards show the music folder of
// the home folder the program is given, or the drive view when there is
// none.
class FirstStartE2eMusic : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(x.Ok()); }
    // Whether the screen shows the first cards of this place as the program
    // draws them (the X server's text may differ by a shade at the glyphs'
    // edges; one letter more or less of a caption is many pixels).
    bool CardsShow(const std::string& folder, const std::vector<std::string>& names) {
        const BuiltInFace face;
        const skin::SkinLayout& layout = face.layout;
        library::BrowseState state;
        state.browseFolder = folder;
        state.browseList = names;
        state.onDisk.assign(names.size(),
                            folder.empty() ? library::OnDisk::Unknown : library::OnDisk::File);
        state.entryCount = static_cast<int>(names.size());
        QImage expected(skin::kMainClientSize, QImage::Format_RGB32);
        expected.fill(Qt::black);
        QRect drawn;
        for (int k = 0; k < static_cast<int>(names.size()); ++k)
            drawn |= skin::DrawCardInto(expected, layout, state, k, 0, true);
        const QImage now =
            x.Screenshot().copy(drawn.translated(jukebox.WindowGeometry(win).topLeft()));
        return e2e::PixelsClearlyApart(now, expected.copy(drawn)) <= 8;
    }

    e2e::XSession x;
    e2e::Jukebox jukebox{x};
    testsupport::TempDir home;
    std::string win;
};

TEST_F(FirstStartE2eMusic, TheCardsShowTheMusicFolderAndItsSongsPlay) {
    testsupport::MakeDirs(home.File("Music"));
    for (const char* n : {"b.wav", "a.wav"})
        ASSERT_TRUE(testsupport::MakeTone(home.File("Music/") + n, {.seconds = 2, .hz = 300}));
    jukebox.SetEnv("HOME", home.Path());
    jukebox.Preset("AnimationState", "false");
    ASSERT_TRUE(jukebox.Start());
    auto w = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
    ASSERT_TRUE(w);
    win = *w;
    const std::string folder = e2e::ProgramFolder(home.File("Music"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return CardsShow(folder, {"a.wav", "b.wav"}); }, 10s));
    EXPECT_FALSE(CardsShow("", {"C: (Fixed drive)"}));
    EXPECT_FALSE(CardsShow(folder, {"b.wav", "a.wav"}));
    jukebox.Click(win, e2e::kCardX + e2e::kCardW / 2, e2e::kCardY + e2e::kCardH / 2);
    EXPECT_TRUE(
        testsupport::WaitFor([&] { return jukebox.WindowName(win) == "Quaverly! - a.wav"; }));
    jukebox.Key(win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
    EXPECT_EQ(jukebox.Setting("SongPath"), folder);
}

TEST_F(FirstStartE2eMusic, WithoutAMusicFolderTheCardsShowTheDrives) {
    jukebox.SetEnv("HOME", home.Path());
    jukebox.Preset("AnimationState", "false");
    // The desktop names a music folder that is not there.
    testsupport::WriteFile(jukebox.ConfigHome() + "/user-dirs.dirs",
                           "XDG_MUSIC_DIR=\"$HOME/Songs\"\n");
    testsupport::MakeDirs(home.File("Music"));  // not the one named
    ASSERT_TRUE(jukebox.Start());
    auto w = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
    ASSERT_TRUE(w);
    win = *w;
    EXPECT_TRUE(testsupport::WaitFor([&] { return CardsShow("", {"C: (Fixed drive)"}); }, 10s));
    EXPECT_FALSE(CardsShow(e2e::ProgramFolder(home.File("Music")), {"a.wav"}));
    jukebox.Key(win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
    EXPECT_EQ(jukebox.Setting("SongPath"), "");
}

}  // namespace

// The jukebox as a desktop player: the media player service on a session bus
// of its own (dbus-run-session) followed and driven with gdbus while songs
// play, the transport and paging keys, the wheel over the cards and the
// slider, a whole folder queued with a middle click, and the tooltips.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "e2e/E2eHarness.h"
#include "platform/DriveMap.h"
#include "platform/Surface.h"
#include "skin/SkinLayout.h"
#include "skin/TextBoxes.h"
#include "support/SoundFiles.h"

using namespace std::chrono_literals;

namespace {

bool Tone(const std::string& path, int seconds, int hz) {
    return testsupport::MakeTone(path, {.seconds = double(seconds), .hz = hz});
}

class DesktopPlayingE2e : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(x.Ok()); }

    // Three songs and twenty subfolders: 23 entries, a page of 10 cards.
    void MakeSongsAndFolders() {
        for (const char* n : {"a.wav", "b.wav", "c.wav"}) ASSERT_TRUE(Tone(music.File(n), 30, 300));
        for (int i = 1; i <= 20; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "/m%02d", i);
            testsupport::MakeDirs(music.Path() + name);
        }
    }
    void Start(const std::string& folder, bool bus) {
        songPath = folder;
        jukebox.Preset("SongPath", folder);
        if (bus)
            jukebox.UseSessionBus();
        ASSERT_TRUE(jukebox.Start());
        auto w = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
        ASSERT_TRUE(w);
        win = *w;
    }
    bool WaitForTitle(const std::string& title, std::chrono::milliseconds timeout = 15s) {
        return testsupport::WaitFor([&] { return jukebox.WindowName(win) == title; }, timeout);
    }
    QPoint CardPoint(int k) const {
        return {e2e::kCardX + (k / 5) * e2e::kPitchX + e2e::kCardW / 2,
                e2e::kCardY + (k % 5) * e2e::kPitchY + e2e::kCardH / 2};
    }
    void ClickCard(int k, int button = 1) {
        jukebox.Click(win, CardPoint(k).x(), CardPoint(k).y(), button);
    }
    // xdotool steps (keys, wheel clicks) with the pointer at a point of the window.
    void At(QPoint p, const std::string& steps) {
        QRect g = jukebox.WindowGeometry(win);
        x.Run("xdotool mousemove " + std::to_string(g.x() + p.x()) + " " +
              std::to_string(g.y() + p.y()) + " sleep 0.05 " + steps);
    }

    std::string Get(const std::string& interface, const std::string& property) {
        return jukebox.CallMpris("org.freedesktop.DBus.Properties.Get", interface + " " + property);
    }
    std::string Status() { return Get("org.mpris.MediaPlayer2.Player", "PlaybackStatus"); }
    bool WaitForStatus(const std::string& status) {
        return testsupport::WaitFor(
            [&] { return Status().find("'" + status + "'") != std::string::npos; }, 10s);
    }
    std::string Call(const std::string& method, const std::string& args = "") {
        return jukebox.CallMpris(method, args);
    }
    // Whether the counter box shows n, drawn as the jukebox draws it. The X
    // server's font rendering may differ from ours by a shade at the glyphs'
    // edges: the box must match n nearly pixel for pixel, and match it
    // better than any nearby number.
    bool CounterReads(int n) {
        skin::SkinLayout layout;
        skin::InitBuiltInSkin(layout);
        skin::FinishGeometry(layout);
        const QRect box = skin::TrackNumberBoxRect(layout);
        auto expected = [&](int k) {
            Surface surface(QSize(400, 400));
            skin::DrawTrackNumber(surface, layout, k);
            return surface.Snapshot().copy(box);
        };
        const QImage now =
            x.Screenshot().copy(box.translated(jukebox.WindowGeometry(win).topLeft()));
        const int best = e2e::PixelsClearlyApart(now, expected(n));
        if (best > 8)
            return false;
        for (int other : {n - 1, n + 1, n + 10, n / 10, n * 2, n + 100})
            if (e2e::PixelsClearlyApart(now, expected(other)) <= best)
                return false;
        return true;
    }
    std::optional<std::string> Offset(const std::string& folder) {
        return jukebox.Registry(e2e::FolderMemoryKey(folder), "Offset");
    }

    e2e::XSession x;
    e2e::Jukebox jukebox{x};
    testsupport::TempDir music;
    std::string songPath;
    std::string win;
};

TEST_F(DesktopPlayingE2e, TheMediaPlayerServiceFollowsAndDrivesTheJukebox) {
    // A tagged mp3 of 23 seconds and two plain songs.
    ASSERT_EQ(testsupport::Run("gst-launch-1.0 -q audiotestsrc num-buffers=1000 ! taginject "
                               "tags=title=Aurora,artist=Testers,album=Fixtures ! audioconvert ! "
                               "lamemp3enc ! id3v2mux ! filesink location='" +
                               music.File("a.mp3") + "'"),
              0);
    ASSERT_TRUE(Tone(music.File("b.wav"), 30, 300));
    ASSERT_TRUE(Tone(music.File("c.wav"), 30, 400));
    ASSERT_TRUE(Tone(music.File("d.wav"), 30, 500));
    Start(e2e::ProgramFolder(music.Path()), true);
    ASSERT_TRUE(WaitForStatus("Stopped")) << Status();
    EXPECT_NE(Get("org.mpris.MediaPlayer2", "Identity").find("'Quaverly!'"), std::string::npos);
    EXPECT_NE(Get("org.mpris.MediaPlayer2", "SupportedMimeTypes").find("'audio/mpeg'"),
              std::string::npos);

    // Every change the desktop is told of, from here on.
    e2e::PropertiesMonitor monitor(jukebox);
    ASSERT_TRUE(monitor.Listen());

    ClickCard(0);
    ClickCard(1);
    ClickCard(2);
    ASSERT_TRUE(WaitForStatus("Playing")) << Status();
    std::string meta;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            meta = Get("org.mpris.MediaPlayer2.Player", "Metadata");
            return meta.find("'Fixtures'") != std::string::npos &&
                   meta.find("mpris:length") != std::string::npos;
        },
        10s))
        << meta;
    EXPECT_NE(meta.find("'xesam:title': <'Aurora'>"), std::string::npos) << meta;
    EXPECT_NE(meta.find("'xesam:artist': <['Testers']>"), std::string::npos) << meta;
    EXPECT_NE(meta.find("objectpath '/org/mpris/MediaPlayer2/quaverly/track/"), std::string::npos)
        << meta;
    EXPECT_NE(meta.find("'xesam:url': <'file://"), std::string::npos) << meta;
    const std::string firstTrack = meta.substr(meta.find("/track/"), 12);

    Call("org.mpris.MediaPlayer2.Player.PlayPause");
    EXPECT_TRUE(WaitForStatus("Paused")) << Status();
    Call("org.mpris.MediaPlayer2.Player.PlayPause");
    EXPECT_TRUE(WaitForStatus("Playing")) << Status();

    // Next acts as the next button: the second song, shown by its name.
    Call("org.mpris.MediaPlayer2.Player.Next");
    EXPECT_TRUE(WaitForTitle("Quaverly! - b.wav")) << jukebox.WindowName(win);
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            meta = Get("org.mpris.MediaPlayer2.Player", "Metadata");
            return meta.find("'xesam:title': <'b'>") != std::string::npos;
        },
        5s))
        << meta;
    EXPECT_EQ(meta.find(firstTrack), std::string::npos) << "another song, another track id";
    EXPECT_EQ(meta.find("Testers"), std::string::npos) << "no tags of the previous song";

    // The volume from the bus moves the knob.
    const QRect slider(319, 216, 80, 21);
    QRect g = jukebox.WindowGeometry(win);
    const QImage before = x.Screenshot().copy(slider.translated(g.topLeft()));
    Call("org.freedesktop.DBus.Properties.Set", "org.mpris.MediaPlayer2.Player Volume '<0.5>'");
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            return Get("org.mpris.MediaPlayer2.Player", "Volume").find("0.5") != std::string::npos;
        },
        5s));
    EXPECT_TRUE(testsupport::WaitFor(
        [&] { return x.Screenshot().copy(slider.translated(g.topLeft())) != before; }, 5s));

    // A file opened from the desktop is queued as a dropped one: b, c and d are left.
    EXPECT_TRUE(testsupport::WaitFor([&] { return CounterReads(2); }, 5s));
    Call("org.mpris.MediaPlayer2.Player.OpenUri", "'file://" + music.File("d.wav") + "'");
    EXPECT_TRUE(testsupport::WaitFor([&] { return CounterReads(3); }, 5s));
    // An address the jukebox cannot open is refused with an error answer;
    // the jukebox plays on with nothing queued.
    const std::string refused =
        Call("org.mpris.MediaPlayer2.Player.OpenUri", "'http://example.com/radio.mp3'");
    EXPECT_NE(refused.find("InvalidArgs"), std::string::npos) << refused;
    EXPECT_NE(Status().find("'Playing'"), std::string::npos);
    EXPECT_TRUE(CounterReads(3));

    // Raise brings a minimised jukebox back.
    auto shown = [&] {
        return !x.Capture("xdotool search --onlyvisible --name '^Quaverly! - b.wav$' 2>/dev/null")
                    .empty();
    };
    x.Run("xdotool windowminimize --sync " + win);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !shown(); }, 5s));
    Call("org.mpris.MediaPlayer2.Raise");
    EXPECT_TRUE(testsupport::WaitFor(shown, 5s));

    Call("org.mpris.MediaPlayer2.Quit");
    ASSERT_TRUE(jukebox.WaitForExit());
    EXPECT_EQ(jukebox.ExitCode(), 0);
    // The knob at the middle of the built-in range, 355, is -1250.
    EXPECT_EQ(jukebox.Setting("Volume"), "-0001250");
    EXPECT_EQ(jukebox.Setting("SongPath"), songPath);

    const std::string heard = monitor.Heard();
    for (const char* news :
         {"PlaybackStatus", "\"Playing\"", "\"Paused\"", "Metadata", "\"Aurora\""})
        EXPECT_NE(heard.find(news), std::string::npos) << news << "\n" << heard;
}

TEST_F(DesktopPlayingE2e, KeysRunTheTransportAndPageTheCards) {
    MakeSongsAndFolders();
    Start(e2e::ProgramFolder(music.Path()), true);
    ClickCard(0);
    ClickCard(1);
    ASSERT_TRUE(WaitForStatus("Playing"));
    jukebox.Key(win, "space");
    EXPECT_TRUE(WaitForStatus("Paused")) << Status();
    jukebox.Key(win, "space");
    EXPECT_TRUE(WaitForStatus("Playing")) << Status();
    jukebox.Key(win, "XF86AudioNext");
    EXPECT_TRUE(WaitForTitle("Quaverly! - b.wav"));
    jukebox.Key(win, "XF86AudioPrev");
    EXPECT_TRUE(WaitForTitle("Quaverly! - a.wav"));
    jukebox.Key(win, "XF86AudioPause");
    EXPECT_TRUE(WaitForStatus("Paused")) << Status();
    jukebox.Key(win, "XF86AudioPlay");
    EXPECT_TRUE(WaitForStatus("Playing")) << Status();
    jukebox.Key(win, "XF86AudioStop");
    EXPECT_TRUE(WaitForTitle("Quaverly! (idle)"));

    // 23 entries, 10 cards: a page, a card, then back and forth.
    jukebox.Key(win, "Right");       // 10
    jukebox.Key(win, "ctrl+Right");  // 11
    jukebox.Key(win, "Left");        // 1
    jukebox.Key(win, "Next");        // Page Down: 11
    jukebox.Key(win, "ctrl+Prior");  // Page Up with Ctrl: 10
    jukebox.Key(win, "BackSpace");   // up to the parent folder
    jukebox.Key(win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
    EXPECT_EQ(Offset(songPath), "10");
    std::string parent = songPath.substr(0, songPath.size() - 1);
    parent = parent.substr(0, parent.rfind('\\') + 1);
    EXPECT_EQ(jukebox.Setting("SongPath"), parent);
}

// A key held down repeats. An arrow pages on while it is held, but a held
// Space pauses once: a toggle that repeated would flicker between playing
// and paused and end in either.
TEST_F(DesktopPlayingE2e, AHeldSpaceTogglesOnceWhileAHeldArrowPagesOn) {
    MakeSongsAndFolders();
    Start(e2e::ProgramFolder(music.Path()), true);
    e2e::PropertiesMonitor monitor(jukebox);
    ASSERT_TRUE(monitor.Listen());
    ClickCard(0);
    ASSERT_TRUE(WaitForStatus("Playing"));
    auto changes = [&] { return monitor.Count("\"PlaybackStatus\""); };
    const int before = changes();

    // Held long enough for the server to repeat it many times.
    x.Run("xdotool windowactivate --sync " + win +
          " >/dev/null 2>&1; xdotool keydown Right sleep 1.5 keyup Right");
    x.Run("xdotool keydown space sleep 1.5 keyup space");
    EXPECT_TRUE(WaitForStatus("Paused")) << Status();
    // Any further change would have been told by now, as the one was.
    x.Run("sleep 1");
    EXPECT_EQ(changes(), before + 1) << monitor.Heard();

    jukebox.Key(win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
    // 23 entries: the held arrow paged past the first page to the last full one.
    EXPECT_EQ(Offset(songPath), "13");
}

TEST_F(DesktopPlayingE2e, TheMediaKeysWorkInTheMiniBar) {
    MakeSongsAndFolders();
    Start(e2e::ProgramFolder(music.Path()), false);
    ClickCard(0);
    ClickCard(1);
    ASSERT_TRUE(WaitForTitle("Quaverly! - a.wav"));
    ASSERT_TRUE(jukebox.PickContextMenuItem(win, 226, 150, 4));  // "MiniBar"
    auto bar = jukebox.WaitForWindow("^Quaverly!$");
    ASSERT_TRUE(bar);
    jukebox.Key(*bar, "XF86AudioNext");
    EXPECT_TRUE(WaitForTitle("Quaverly! - b.wav"));
    jukebox.Key(*bar, "XF86AudioStop");
    EXPECT_TRUE(WaitForTitle("Quaverly! (idle)"));
    jukebox.Key(*bar, "space");  // plays the list from its start
    EXPECT_TRUE(WaitForTitle("Quaverly! - a.wav"));
    jukebox.Click(*bar, 248 + 12, 3 + 12);  // the bar's close button
    ASSERT_TRUE(jukebox.WaitForExit());
}

TEST_F(DesktopPlayingE2e, TheWheelPagesTheCardsAndMovesTheVolume) {
    MakeSongsAndFolders();
    jukebox.Preset("Volume", "-1250");  // the knob at 355
    Start(e2e::ProgramFolder(music.Path()), false);
    At(CardPoint(3), "click 5");                          // a page forward: 10
    At(CardPoint(3), "keydown ctrl click 4 keyup ctrl");  // a card back: 9
    At(CardPoint(3), "click 5 click 5");                  // to the last full page: 13
    At(CardPoint(3), "click 4");                          // 3
    At(QPoint(360, 226), "click 5 click 5");              // the knob two steps left: 341
    jukebox.Key(win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
    EXPECT_EQ(Offset(songPath), "3");
    // (341 - 320) * 2500 / 70 - 2500
    EXPECT_EQ(jukebox.Setting("Volume"), "-0001750");
}

TEST_F(DesktopPlayingE2e, AMiddleClickQueuesTheSongsOfAFolderCard) {
    // 200 songs (one file under 200 names), a subfolder with a song, and a
    // playlist: only the 200 are queued.
    testsupport::MakeDirs(music.File("big/sub"));
    ASSERT_TRUE(Tone(music.File("tone.wav"), 60, 300));
    for (int i = 1; i <= 200; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "big/s%03d.wav", i);
        ASSERT_EQ(link(music.File("tone.wav").c_str(), music.File(name).c_str()), 0);
    }
    ASSERT_EQ(link(music.File("tone.wav").c_str(), music.File("big/sub/deep.wav").c_str()), 0);
    testsupport::WriteFile(music.File("big/list.m3u"), "s001.wav\r\ns002.wav\r\n");
    Start(e2e::ProgramFolder(music.Path()), false);
    // The folder's entries: big (card 0), tone.wav (card 1).
    ClickCard(0, 2);
    ASSERT_TRUE(WaitForTitle("Quaverly! - s001.wav")) << jukebox.WindowName(win);

    EXPECT_TRUE(testsupport::WaitFor([&] { return CounterReads(200); }, 5s));
    // Shift and a left click queue the folder again behind the songs queued.
    At(CardPoint(0), "keydown shift click 1 keyup shift");
    EXPECT_TRUE(testsupport::WaitFor([&] { return CounterReads(400); }, 5s));
    // The cards still show the folder that was browsed.
    EXPECT_EQ(jukebox.WindowName(win), "Quaverly! - s001.wav");
    jukebox.Key(win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
    EXPECT_EQ(jukebox.Setting("SongPath"), songPath);
}

TEST_F(DesktopPlayingE2e, TooltipsNameTheEntryAndTheSongThatPlays) {
    MakeSongsAndFolders();
    Start(e2e::ProgramFolder(music.Path()), false);
    ClickCard(0);
    ASSERT_TRUE(WaitForTitle("Quaverly! - a.wav"));
    // The tooltip is a window of its own near the pointer; Qt moves the same
    // window from one tip to the next.
    auto tipAt = [&](QPoint p) {
        const QPoint pointer = jukebox.WindowGeometry(win).topLeft() + p;
        At(QPoint(p.x() + 3, p.y() + 2), "");
        At(p, "");
        std::optional<QRect> tip;
        testsupport::WaitFor(
            [&] {
                for (const std::string& id : x.VisibleWindows()) {
                    QRect r = jukebox.WindowGeometry(id);
                    if (id != win && (r.topLeft() - pointer).manhattanLength() < 80)
                        tip = r;
                }
                return tip.has_value();
            },
            5s);
        return tip;
    };
    auto card = tipAt(CardPoint(1));  // b.wav, named with its ending
    ASSERT_TRUE(card);
    if (const char* dir = std::getenv("QV_E2E_SHOTS"))
        x.Screenshot().save(QString(dir) + "/tip-card.png");
    auto time = tipAt(QPoint(352, 167));  // the time box
    ASSERT_TRUE(time);
    EXPECT_GT(time->height(), card->height()) << "the song's name and which time is shown";
    if (const char* dir = std::getenv("QV_E2E_SHOTS"))
        x.Screenshot().save(QString(dir) + "/tip-time.png");
    jukebox.Key(win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
}

}  // namespace

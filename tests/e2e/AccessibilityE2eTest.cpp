// The jukebox as a screen reader user meets it: assistive technology is
// switched on on the session bus before the program starts, as a desktop
// with a screen reader has it, and the program's accessible tree is read
// and worked through AT-SPI (tests/e2e/atspi-probe.py, with pyatspi). The
// keys go through the X server as a person types them.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "e2e/E2eHarness.h"
#include "support/SoundFiles.h"

using namespace std::chrono_literals;

namespace {

// One line of the probe: a part of one of the program's windows.
struct Part {
    std::string window, role, name, states, actions;
    QRect place;
    std::optional<double> value;
    bool Has(const std::string& state) const {
        return ("," + states + ",").find("," + state + ",") != std::string::npos;
    }
};

std::vector<std::string> Split(const std::string& line, char by) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, by)) fields.push_back(field);
    if (!line.empty() && line.back() == by)
        fields.emplace_back();
    return fields;
}

std::vector<Part> ParseParts(const std::string& output) {
    std::vector<Part> parts;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = Split(line, '\t');
        if (f.size() < 6)
            continue;
        Part p{f[0], f[1], f[2], f[3], f[4], {}, {}};
        const std::vector<std::string> box = Split(f[5], ',');
        if (box.size() == 4)
            p.place =
                QRect(std::stoi(box[0]), std::stoi(box[1]), std::stoi(box[2]), std::stoi(box[3]));
        if (f.size() > 6)
            p.value = std::stod(f[6]);
        parts.push_back(p);
    }
    return parts;
}

class AccessibilityE2e : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.Ok());
        // Twelve albums, a song and the songs of the first album, with a
        // second disc inside it: two pages of cards.
        for (int i = 1; i <= 12; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "Album %02d", i);
            testsupport::MakeDirs(music.Path() + "/" + name);
        }
        Song(music.File("tune.wav"), 30);
        Song(music.Path() + "/Album 01/song1.wav", 30);
        Song(music.Path() + "/Album 01/song2.wav", 30);
        testsupport::MakeDirs(music.Path() + "/Album 01/Disc 2");
        Song(music.Path() + "/Album 01/Disc 2/track.wav", 30);
        jukebox.Preset("SongPath", e2e::ProgramFolder(music.Path()));
        jukebox.Preset("Quaverly Xpos", "0");
        jukebox.Preset("Quaverly Ypos", "0");
        jukebox.Preset("AnimationState", "false");
        if (!skin.empty())
            jukebox.Preset("Skin", skin);
        jukebox.WithScreenReader();
        ASSERT_TRUE(jukebox.Start());
        auto w = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
        ASSERT_TRUE(w);
        win = *w;
        // The program joins the accessibility bus a moment after its window
        // shows.
        ASSERT_TRUE(WaitForParts([](const std::vector<Part>& parts) {
            return std::any_of(parts.begin(), parts.end(),
                               [](const Part& p) { return p.name == "Play"; });
        })) << jukebox.Accessible("tree");
    }
    void TearDown() override {
        if (jukebox.Running()) {
            jukebox.Key(win, "Escape");
            jukebox.Key(win, "Escape");
            EXPECT_TRUE(jukebox.WaitForExit());
        }
    }
    void Song(const std::string& hostPath, double seconds) {
        ASSERT_TRUE(testsupport::MakeTone(hostPath, {.seconds = seconds, .hz = 300}));
    }
    std::vector<Part> Parts() { return ParseParts(jukebox.Accessible("tree")); }
    std::vector<Part> Parts(const std::string& role) {
        std::vector<Part> all = Parts(), of;
        std::copy_if(all.begin(), all.end(), std::back_inserter(of),
                     [&](const Part& p) { return p.role == role && p.Has("showing"); });
        return of;
    }
    std::optional<Part> Named(const std::string& name) {
        for (const Part& p : Parts())
            if (p.name == name)
                return p;
        return std::nullopt;
    }
    std::vector<std::string> CardNames() {
        std::vector<std::string> names;
        for (const Part& p : Parts("list item")) names.push_back(p.name);
        return names;
    }
    std::string Focused() {
        const std::vector<Part> parts = ParseParts(jukebox.Accessible("focused"));
        return parts.empty() ? "" : parts.front().name;
    }
    bool WaitForParts(const std::function<bool(const std::vector<Part>&)>& holds,
                      std::chrono::milliseconds timeout = 15s) {
        return testsupport::WaitFor([&] { return holds(Parts()); }, e2e::Scaled(timeout));
    }
    bool WaitForFocus(const std::string& name) {
        return testsupport::WaitFor([&] { return Focused() == name; }, e2e::Scaled(10s));
    }
    bool WaitForCards(const std::vector<std::string>& names) {
        return testsupport::WaitFor([&] { return CardNames() == names; }, e2e::Scaled(10s));
    }
    bool WaitForTitle(const std::string& title) {
        return testsupport::WaitFor([&] { return jukebox.WindowName(win) == title; },
                                    e2e::Scaled(15s));
    }
    static std::vector<std::string> Albums(int first, int last) {
        std::vector<std::string> names;
        for (int i = first; i <= last; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Album %02d, Album", i);
            names.push_back(name);
        }
        return names;
    }

    std::string skin;  // the built-in one when empty
    e2e::XSession x;
    e2e::Jukebox jukebox{x};
    testsupport::TempDir music;
    std::string win;
};

class AccessibilityNeonE2e : public AccessibilityE2e {
protected:
    AccessibilityNeonE2e() { skin = "Neon"; }
};

// The face's buttons are buttons with a press action and the names of the
// program, the cards are items named by caption and kind in page order, and
// the counter, the time, the slider and the title are there; a page turned
// through the tree renames the cards, and the MiniBar reads the same way.
TEST_F(AccessibilityE2e, TheTreeNamesTheButtonsAndTheCardsOfThePage) {
    const std::vector<Part> parts = Parts();
    for (const char* name : {"Previous", "Play", "Pause", "Stop", "Next", "Up", "Previous page",
                             "Next page", "Minimise", "Close", "Help", "Options"}) {
        auto it =
            std::find_if(parts.begin(), parts.end(), [&](const Part& p) { return p.name == name; });
        ASSERT_NE(it, parts.end()) << name;
        EXPECT_EQ(it->role, "push button") << name;
        EXPECT_EQ(it->actions, "Press") << name;
        EXPECT_TRUE(it->Has("showing")) << name;
        EXPECT_EQ(it->window, "Quaverly! (idle)") << name;
    }
    std::vector<std::string> firstPage = Albums(1, 10);
    EXPECT_EQ(CardNames(), firstPage);
    EXPECT_TRUE(Named("No songs left"));
    EXPECT_TRUE(Named("Time left")) << jukebox.Accessible("tree");
    EXPECT_TRUE(Named("Nothing playing"));
    const std::optional<Part> volume = Named("Volume");
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->role, "slider");
    EXPECT_TRUE(volume->value);

    // The cards lie where they are drawn, in the order of the grid (down
    // the first column, then the second).
    const std::vector<Part> cards = Parts("list item");
    ASSERT_EQ(cards.size(), 10u);
    const QPoint window = jukebox.WindowGeometry(win).topLeft();
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(cards[k].place,
                  QRect(e2e::kCardX + k / 5 * e2e::kPitchX, e2e::kCardY + k % 5 * e2e::kPitchY,
                        e2e::kCardW, e2e::kCardH)
                      .translated(window))
            << k;

    // Pressing "Next page" through its action turns the page; the last page
    // ends with the last entry, and the screen reader hears of each card
    // renamed.
    const int scale = e2e::TimeScale();
    const std::string heard = jukebox.Accessible("watch 'Next page' " + std::to_string(2 * scale) +
                                                 " " + std::to_string(0.7 * scale));
    std::vector<std::string> lastPage = Albums(4, 12);
    lastPage.push_back("tune, Song");
    EXPECT_TRUE(WaitForCards(lastPage)) << jukebox.Accessible("tree");
    for (const std::string& card : {lastPage.front(), lastPage.back()})
        EXPECT_NE(heard.find("object:property-change:accessible-name\t" + card + "\n"),
                  std::string::npos)
            << card << "\n"
            << heard;

    // The MiniBar: its buttons, counter and time; its Restore brings the
    // jukebox back.
    ASSERT_TRUE(jukebox.PickContextMenuItem(win, 226, 150, 4));
    ASSERT_TRUE(WaitForParts([](const std::vector<Part>& all) {
        return std::any_of(all.begin(), all.end(),
                           [](const Part& p) { return p.name == "Restore" && p.Has("showing"); });
    })) << jukebox.Accessible("tree");
    for (const char* name : {"Previous", "Play", "Pause", "Stop", "Next", "Restore", "Close"}) {
        const std::vector<Part> buttons = Parts("push button");
        EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(), [&](const Part& p) {
            return p.name == name;
        })) << name;
    }
    EXPECT_TRUE(Named("No songs left"));
    EXPECT_EQ(jukebox.Accessible("press Restore"), "");
    EXPECT_TRUE(jukebox.WaitForWindow("^Quaverly! \\(idle\\)$"));
}

// A skin moves the parts and may give more cards, but the names stay the
// program's: the Neon skin puts Play elsewhere and shows twelve cards.
TEST_F(AccessibilityNeonE2e, ASkinMovesThePartsAndKeepsTheirNames) {
    const std::optional<Part> play = Named("Play");
    ASSERT_TRUE(play);
    EXPECT_EQ(play->role, "push button");
    EXPECT_EQ(play->place,
              QRect(157, 150, 24, 24).translated(jukebox.WindowGeometry(win).topLeft()));
    for (const char* name : {"Previous", "Pause", "Stop", "Next", "Up", "Previous page",
                             "Next page", "Minimise", "Close", "Volume"})
        EXPECT_TRUE(Named(name)) << name;
    EXPECT_EQ(CardNames(), Albums(1, 12));
}

// "Play" pressed through its action plays the song that waits; the buttons'
// states, the title, the counter and the time follow. The volume set through
// the value interface moves the knob and is the volume the program keeps.
TEST_F(AccessibilityE2e, PlayAndTheVolumeWorkThroughTheTree) {
    // Card "tune" (the song of the second page) starts; Stop leaves it
    // waiting for Play.
    EXPECT_EQ(jukebox.Accessible("press 'Next page'"), "");
    ASSERT_TRUE(WaitForParts([](const std::vector<Part>& all) {
        return std::any_of(all.begin(), all.end(), [](const Part& p) {
            return p.name == "tune, Song" && p.Has("showing");
        });
    }));
    EXPECT_EQ(jukebox.Accessible("press 'tune, Song'"), "");
    ASSERT_TRUE(WaitForTitle("Quaverly! - tune.wav"));
    EXPECT_EQ(jukebox.Accessible("press Stop"), "");
    EXPECT_TRUE(WaitForParts([](const std::vector<Part>& all) {
        return std::any_of(all.begin(), all.end(),
                           [](const Part& p) { return p.name == "Play" && !p.Has("checked"); });
    }));
    EXPECT_EQ(jukebox.Accessible("press Play"), "");
    EXPECT_TRUE(WaitForParts([](const std::vector<Part>& all) {
        bool playing = false, titled = false, counted = false, timed = false;
        for (const Part& p : all) {
            playing |= p.name == "Play" && p.Has("checked");
            titled |= p.name == "tune" && p.role == "label";
            counted |= p.name == "1 song left";  // the song that plays counts
            // The time left of a song of 30 seconds that plays.
            timed |= p.name.rfind("Time left 00:", 0) == 0 && p.name != "Time left 00:30";
        }
        return playing && titled && counted && timed;
    })) << jukebox.Accessible("tree");
    EXPECT_EQ(jukebox.Accessible("press Pause"), "");
    EXPECT_TRUE(WaitForParts([](const std::vector<Part>& all) {
        return std::any_of(all.begin(), all.end(),
                           [](const Part& p) { return p.name == "Pause" && p.Has("checked"); });
    }));

    // The knob goes to the left end: the slider's picture changes and the
    // value reads 0; at the end the volume kept is the left end's.
    const std::optional<Part> volume = Named("Volume");
    ASSERT_TRUE(volume && volume->value);
    EXPECT_GT(*volume->value, 50);
    const QImage before = x.Screenshot().copy(volume->place);
    EXPECT_EQ(jukebox.Accessible("set Volume 0"), "");
    EXPECT_TRUE(WaitForParts([](const std::vector<Part>& all) {
        return std::any_of(all.begin(), all.end(), [](const Part& p) {
            return p.name == "Volume" && p.value && *p.value == 0;
        });
    }));
    EXPECT_TRUE(testsupport::WaitFor(
        [&] { return e2e::PixelsClearlyApart(before, x.Screenshot().copy(volume->place)) > 20; },
        e2e::Scaled(5s)));
    jukebox.Key(win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
    const std::optional<std::string> kept = jukebox.Setting("Volume");
    ASSERT_TRUE(kept);
    EXPECT_EQ(std::stoi(*kept), -4000);
}

// Keyboard only: Tab brings the focus to the cards (with its mark), the
// arrows move it card by card and turn the pages, Enter opens a folder and
// queues a song, Shift+Enter and the menu key queue a folder, Tab goes on to the buttons and
// Escape takes the focus away, after which Escape ends the program again.
TEST_F(AccessibilityE2e, TheKeyboardBrowsesTheCardsIntoAFolder) {
    const QRect firstCard(e2e::kCardX, e2e::kCardY, e2e::kCardW, e2e::kCardH);
    const QRect onScreen = firstCard.translated(jukebox.WindowGeometry(win).topLeft());
    const QImage unmarked = x.Screenshot().copy(onScreen);
    jukebox.Key(win, "Tab");
    ASSERT_TRUE(WaitForFocus("Album 01, Album"));
    EXPECT_TRUE(testsupport::WaitFor(
        [&] { return e2e::PixelsClearlyApart(unmarked, x.Screenshot().copy(onScreen)) > 100; },
        e2e::Scaled(5s)));

    // Down the column, across to the next one, and over the page's edge.
    jukebox.Key(win, "Down");
    EXPECT_TRUE(WaitForFocus("Album 02, Album"));
    jukebox.Key(win, "Right");
    EXPECT_TRUE(WaitForFocus("Album 07, Album"));
    jukebox.Key(win, "Right");
    EXPECT_TRUE(WaitForFocus("Album 12, Album"));
    std::vector<std::string> lastPage = Albums(4, 12);
    lastPage.push_back("tune, Song");
    EXPECT_TRUE(WaitForCards(lastPage));
    jukebox.Key(win, "Down");
    EXPECT_TRUE(WaitForFocus("tune, Song"));
    jukebox.Key(win, "Down");  // the last entry: the focus stays
    jukebox.Key(win, "Left");
    EXPECT_TRUE(WaitForFocus("Album 08, Album"));
    jukebox.Key(win, "Left");
    EXPECT_TRUE(WaitForFocus("Album 03, Album"));
    EXPECT_TRUE(WaitForCards(Albums(1, 10)));
    jukebox.Key(win, "Up");
    jukebox.Key(win, "Up");
    EXPECT_TRUE(WaitForFocus("Album 01, Album"));

    // Enter opens the album as a click does: the window stays, the focus is
    // on its first card.
    jukebox.Key(win, "Return");
    EXPECT_TRUE(WaitForCards({"Disc 2, Album", "song1, Song", "song2, Song"}))
        << jukebox.Accessible("tree");
    EXPECT_TRUE(WaitForFocus("Disc 2, Album"));
    EXPECT_TRUE(jukebox.Running());

    // Shift+Enter queues the folder's songs, which start.
    jukebox.Key(win, "shift+Return");
    EXPECT_TRUE(WaitForTitle("Quaverly! - track.wav"));
    EXPECT_TRUE(WaitForParts([](const std::vector<Part>& all) {
        return std::any_of(all.begin(), all.end(),
                           [](const Part& p) { return p.name == "1 song left"; });
    })) << jukebox.Accessible("tree");
    EXPECT_EQ(CardNames(),
              (std::vector<std::string>{"Disc 2, Album", "song1, Song", "song2, Song"}));
    // The menu key queues it once more, and opens no menu.
    const int windows = x.VisibleWindowCount();
    jukebox.Key(win, "Menu");
    EXPECT_TRUE(WaitForParts([](const std::vector<Part>& all) {
        return std::any_of(all.begin(), all.end(),
                           [](const Part& p) { return p.name == "2 songs left"; });
    })) << jukebox.Accessible("tree");
    EXPECT_EQ(x.VisibleWindowCount(), windows) << "a menu opened";
    // Enter on a song queues it behind.
    jukebox.Key(win, "Down");
    EXPECT_TRUE(WaitForFocus("song1, Song"));
    jukebox.Key(win, "Return");
    EXPECT_TRUE(WaitForParts([](const std::vector<Part>& all) {
        return std::any_of(all.begin(), all.end(),
                           [](const Part& p) { return p.name == "3 songs left"; });
    })) << jukebox.Accessible("tree");

    // Tab leaves the cards for the buttons; Enter on "Next" presses it.
    jukebox.Key(win, "Tab");
    EXPECT_TRUE(WaitForFocus("Previous"));
    jukebox.Key(win, "Tab");
    jukebox.Key(win, "Tab");
    jukebox.Key(win, "Tab");
    jukebox.Key(win, "Tab");
    EXPECT_TRUE(WaitForFocus("Next"));
    jukebox.Key(win, "Return");  // the second copy of the disc's track
    EXPECT_TRUE(WaitForParts([](const std::vector<Part>& all) {
        return std::any_of(all.begin(), all.end(),
                           [](const Part& p) { return p.name == "2 songs left"; });
    })) << jukebox.Accessible("tree");
    jukebox.Key(win, "Return");
    EXPECT_TRUE(WaitForTitle("Quaverly! - song1.wav"));
    EXPECT_TRUE(jukebox.Running());

    // Escape takes the focus away; without a focus Escape ends the program.
    jukebox.Key(win, "Escape");
    EXPECT_TRUE(WaitForFocus(""));
    EXPECT_TRUE(jukebox.Running());
    jukebox.Key(win, "Escape");
    EXPECT_TRUE(jukebox.WaitForExit());
}

}  // namespace

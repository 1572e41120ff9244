// Today's songs and playlists through the real window: a folder of FLAC,
// Ogg, Opus, M4A, AAC and WavPack files (made by GStreamer's encoders)
// given on the command line plays in the order of its cards, among an old
// ending; XSPF files as Audacious and Qmmp write them, given on the command
// line, play their songs, and a malformed one is told; a click on an m3u8
// card and on a FLAC card plays them.
#include <gtest/gtest.h>

#include "e2e/E2eHarness.h"
#include "support/SoundFiles.h"

using namespace std::chrono_literals;

namespace {

bool MakeSong(const std::string& file, double seconds = 0.4) {
    return testsupport::MakeTone(file, {.seconds = seconds, .hz = 300, .rate = 22050});
}

// The titles from the first one after a click until the jukebox is idle.
std::vector<std::string> TitlesAfterClick(e2e::Jukebox& jukebox, const std::string& win,
                                          const std::string& first) {
    if (!testsupport::WaitFor([&] { return jukebox.WindowName(win) == first; }, 10s))
        return {jukebox.WindowName(win)};
    return e2e::TitlesUntilIdle(jukebox, win, {first});
}

std::vector<std::string> Titles(const std::vector<std::string>& names) {
    std::vector<std::string> titles;
    for (const std::string& name : names) titles.push_back("Quaverly! - " + name);
    titles.push_back("Quaverly! (idle)");
    return titles;
}

TEST(TodaysFormatsE2e, AFolderAndXspfFilesOnTheCommandLinePlayInOrder) {
    e2e::XSession x;
    ASSERT_TRUE(x.Ok());
    testsupport::TempDir music;
    testsupport::MakeDirs(music.File("Now"));
    testsupport::MakeDirs(music.File("Other Album"));
    ASSERT_TRUE(MakeSong(music.File("Now/a.wav")));
    // Made in another order than the cards list them.
    for (const char* name : {"h.oga", "g.wv", "f.aac", "e.m4a", "d.Opus", "c.ogg", "b.flac"})
        ASSERT_TRUE(MakeSong(music.File(std::string("Now/") + name))) << name;
    // The folder's playlist stays on its card.
    testsupport::WriteFile(music.File("Now/mix.xspf"), "<playlist/>");
    ASSERT_TRUE(MakeSong(music.File("Other Album/Ärger & Co.flac")));
    ASSERT_TRUE(MakeSong(music.File("Other Album/two.opus")));
    // Audacious: absolute file:// URLs with %-escapes, title, duration, meta.
    testsupport::WriteFile(
        music.File("audacious.xspf"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">\n<title>Default</title>\n"
        "<trackList>\n<track>\n<location>file://" +
            music.Path() +
            "/Other%20Album/%C3%84rger%20%26%20Co.flac</location>\n<title>Ärger</title>\n"
            "<duration>400</duration>\n<meta rel=\"mime-type\">audio/flac</meta>\n</track>\n"
            "</trackList>\n</playlist>\n");
    // Qmmp: paths relative to the playlist, its own namespace beside XSPF's.
    testsupport::WriteFile(
        music.File("qmmp.xspf"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist version=\"1\" "
        "xmlns=\"http://xspf.org/ns/0/\" xmlns:qmmp=\"http://qmmp.ylsoftware.com\">\n"
        "<creator>qmmp</creator>\n<trackList>\n<track><location>Other Album/two.opus</location>"
        "<title>two</title><trackNum>1</trackNum></track>\n"
        "<track><location>Other Album/missing.flac</location></track>\n</trackList>\n"
        "</playlist>\n");
    testsupport::WriteFile(music.File("broken.xspf"),
                           "<playlist><trackList><track><location>Now/b.flac</location>");

    e2e::Jukebox jukebox(x);
    jukebox.SetWorkingFolder(music.Path());
    ASSERT_TRUE(jukebox.Start({"Now", "broken.xspf", "audacious.xspf", "qmmp.xspf"}));
    auto win = jukebox.WaitForWindow("^Quaverly! ");
    ASSERT_TRUE(win);
    // The folder's songs in the order of its cards, then the XSPF files'.
    std::vector<std::string> played = {"a.wav", "b.flac", "c.ogg", "d.Opus",
                                       "e.m4a", "f.aac",  "g.wv",  "h.oga"};
    played.insert(played.end(), {"Ärger & Co.flac", "two.opus"});
    EXPECT_EQ(e2e::TitlesUntilIdle(jukebox, *win), Titles(played));
    EXPECT_EQ(jukebox.Messages(), std::vector<std::string>{"Quaverly!|Cannot open xspf file"});
    jukebox.Key(*win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
    EXPECT_EQ(jukebox.ExitCode(), 0);
}

TEST(TodaysFormatsE2e, AClickOnAnM3u8CardAndOnAFlacCardPlaysThem) {
    e2e::XSession x;
    ASSERT_TRUE(x.Ok());
    testsupport::TempDir music;
    for (const char* name : {"b.flac", "one.wv"}) ASSERT_TRUE(MakeSong(music.File(name))) << name;
    // As the playlist editor exports it.
    testsupport::WriteFile(music.File("mix.m3u8"),
                           "#EXTM3U\n#EXTINF:-1,one\none.wv\n#EXTINF:-1,b\nb.flac\n");
    e2e::Jukebox jukebox(x);
    jukebox.Preset("SongPath", e2e::ProgramFolder(music.Path()));
    ASSERT_TRUE(jukebox.Start());
    auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
    ASSERT_TRUE(win);
    // The cards: b.flac, mix.m3u8, one.wv, top to bottom.
    auto card = [](int k) { return e2e::kCardY + k * e2e::kPitchY + 24; };
    jukebox.Click(*win, e2e::kCardX + 85, card(1));
    EXPECT_EQ(TitlesAfterClick(jukebox, *win, "Quaverly! - one.wv"), Titles({"one.wv", "b.flac"}));
    jukebox.Click(*win, e2e::kCardX + 85, card(0));
    EXPECT_EQ(TitlesAfterClick(jukebox, *win, "Quaverly! - b.flac"), Titles({"b.flac"}));
    EXPECT_TRUE(jukebox.Messages().empty());
    jukebox.Key(*win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
}

}  // namespace

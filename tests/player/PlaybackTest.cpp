/*
 * Drives the sequencing of a play list through a fake player and a display that records what it is
 * told, so no sound is needed. A test sets the repeat and autoplay switches where they matter,
 * opens songs or playlists through playback_, and ends songs by hand with Finish or
 * FinishWithoutAGap. It then compares the file, state and prepared song in player_, the histories
 * in display_ and the queue in list_. These are the same objects playback_ works on, so the order
 * of calls within a test matters: most expectations build on what the steps before left behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "PlaybackFixture.h"
#include "platform/DriveMap.h"
#include "player/Playback.h"
#include "playlist/PlayList.h"
#include "settings/OptionFlags.h"
#include "support/TestSupport.h"

using namespace testsupport;
using playbacktest::RecordingDisplay;
using player::CPlayback;
using testsupport::FakePlayer;
using testsupport::Switches;
using enum player::PlayState;

namespace {

// C:\ is a temporary folder holding C:\Music\1.mp3 to 3.mp3 and
// C:\Music\three.m3u naming them.
class Playback : public playbacktest::PlaybackFixture {
protected:
    void SetUp() override {
        // 4.mp3 lies in the folder but is not named by three.m3u, so it can serve as a song found
        // only through the browsed folder.
        for (const char* n : {"1.mp3", "2.mp3", "3.mp3", "4.mp3"})
            drive_.AddSong(std::string("Music/") + n);
        // Two relative entries and one full path, so opening this list exercises both forms.
        WriteFile(drive_.File("Music/three.m3u"), "1.mp3\r\n2.mp3\r\nC:\\Music\\3.mp3\r\n");
    }
};

// Full drive-letter paths, the form in which the list keeps songs and the player receives them,
// even when a test opens them by bare name.
const std::string kSong1 = "C:\\Music\\1.mp3", kSong2 = "C:\\Music\\2.mp3",
                  kSong3 = "C:\\Music\\3.mp3";

// The track number counts the songs left, with the current one included: 3, 2, 1 as the songs end,
// then the whole list of 3 again once idle.
TEST_F(Playback, ThreeSongsInARowThenIdle) {
    Switches sw(false, true);
    playback_.OpenEntry("three.m3u", "C:\\Music\\");
    EXPECT_EQ(list_.Count(), 3);
    EXPECT_EQ(display_.trackNumbers.back(), 3);
    EXPECT_EQ(player_.file, kSong1);
    EXPECT_EQ(player_.state, Playing);
    EXPECT_EQ(display_.windowTitle, "Quaverly! - 1.mp3");
    EXPECT_EQ(display_.recordChangers, 1);

    player_.Finish();
    EXPECT_EQ(player_.file, kSong2);
    EXPECT_EQ(display_.trackNumbers.back(), 2);
    player_.Finish();
    EXPECT_EQ(player_.file, kSong3);
    EXPECT_EQ(display_.trackNumbers.back(), 1);
    // The end of the last song without repeat clears the title and lamp and sets the list back to
    // its start, which is why the Play further down begins with song 1.
    player_.Finish();
    EXPECT_FALSE(playback_.SongActive());
    EXPECT_EQ(display_.windowTitle, "Quaverly! (idle)");
    EXPECT_EQ(display_.lamps.back(), 0);
    EXPECT_EQ(display_.trackNumbers.back(), 3);
    EXPECT_EQ(playback_.RemainingText(), "00:00");
    // One hand-over for each song; reaching the end of the list hands over nothing more.
    EXPECT_EQ(player_.handedOver.size(), 3u);

    playback_.PlayAction();
    EXPECT_EQ(player_.file, kSong1);
    EXPECT_EQ(player_.state, Playing);
    EXPECT_TRUE(playback_.SongActive());
}

TEST_F(Playback, RepeatGoesRound) {
    // The first argument is repeat, the second autoplay.
    Switches sw(true, true);
    playback_.OpenEntry("three.m3u", "C:\\Music\\");
    player_.Finish();
    player_.Finish();
    player_.Finish();
    EXPECT_EQ(player_.file, kSong1);
    EXPECT_TRUE(playback_.SongActive());
    EXPECT_EQ(display_.trackNumbers.back(), 3);
    // Song 1 is playing again here, so two steps reach song 3 and the third must wrap to song 1,
    // just as a song's natural end does.
    playback_.NextAction();
    playback_.NextAction();
    EXPECT_EQ(player_.file, kSong3);
    playback_.NextAction();
    EXPECT_EQ(player_.file, kSong1);
    EXPECT_EQ(display_.trackNumbers.back(), 3);
}

TEST_F(Playback, PreviousOnTheFirstSong) {
    {
        Switches sw(false, true);
        playback_.OpenEntry("three.m3u", "C:\\Music\\");
        // Opening the list may already have stopped the player, so only the difference from this
        // count is checked.
        const int stops = player_.stops;
        playback_.PreviousAction();
        EXPECT_EQ(player_.stops, stops + 1);
        EXPECT_FALSE(playback_.SongActive());
        EXPECT_EQ(display_.windowTitle, "Quaverly! (idle)");
        EXPECT_EQ(playback_.SongsLeft(), 3);
        // While a song plays, the cursor already stands on the one after it. Previous on song 1
        // stops without touching it, so Play takes song 2, whereas StopAction in the next block
        // makes Play begin with song 1.
        playback_.PlayAction();
        EXPECT_EQ(player_.file, kSong2) << "the cursor was not moved back";
    }
    {
        // The queue of three songs carries over from the block above; only the switches differ.
        // Stop and Play bring song 1 back as the starting point.
        Switches sw(true, true);
        playback_.StopAction();
        playback_.PlayAction();
        ASSERT_EQ(player_.file, kSong1);
        // With repeat on, Previous wraps from the first song to the last, which leaves 1 song to
        // go, and playing goes on.
        playback_.PreviousAction();
        EXPECT_EQ(player_.file, kSong3);
        EXPECT_EQ(display_.trackNumbers.back(), 1);
        EXPECT_EQ(player_.state, Playing);
    }
}

TEST_F(Playback, AutoplayOffWaitsForPlay) {
    Switches sw(false, false);
    player_.SetAutoStart(false);  // as the Options dialog leaves it
    // The first call finds the jukebox idle, so its song is loaded and named in the title though
    // it does not sound; the second only queues its song. The record changer stays at 0 because no
    // song has started.
    playback_.OpenEntry("1.mp3", "C:\\Music\\");
    playback_.OpenEntry("2.mp3", "C:\\Music\\");
    EXPECT_EQ(display_.recordChangers, 0);
    EXPECT_EQ(player_.file, kSong1);
    EXPECT_EQ(display_.windowTitle, "Quaverly! - 1.mp3");
    EXPECT_EQ(player_.state, Stopped) << "nothing sounds before Play";
    playback_.PlayAction();
    EXPECT_EQ(player_.state, Playing);
    player_.Finish();
    EXPECT_EQ(player_.file, kSong2);
    EXPECT_EQ(player_.state, Stopped) << "the next song waits again";
    playback_.PlayAction();
    EXPECT_EQ(player_.state, Playing);

    // Next always starts the song it loads, and AutoStart follows the switch again.
    playback_.OpenEntry("3.mp3", "C:\\Music\\");
    // Next has to start song 3 although autoplay is off. The player's autoStart must read false
    // again afterwards, or the songs that follow would start without waiting for Play.
    playback_.NextAction(false);
    EXPECT_EQ(player_.file, kSong3);
    EXPECT_EQ(player_.state, Playing);
    EXPECT_FALSE(player_.autoStart);
}

TEST_F(Playback, PauseStopAndNext) {
    Switches sw(false, true);
    playback_.OpenEntry("three.m3u", "C:\\Music\\");
    // A position well into the song, so that the 0 checked at the end has to come from a reset on
    // the way.
    player_.position = 40;
    playback_.PauseAction();
    EXPECT_TRUE(playback_.Paused());
    EXPECT_EQ(player_.state, Paused);
    // Next during a pause drops the pause along with the song; a pause left standing would make
    // the following PauseAction resume instead of pause.
    playback_.NextAction();
    EXPECT_EQ(player_.file, kSong2);
    EXPECT_FALSE(playback_.Paused());
    playback_.PauseAction();
    EXPECT_TRUE(playback_.Paused());
    // PauseAction toggles: a second call resumes the song.
    playback_.PauseAction();
    EXPECT_EQ(player_.state, Playing);

    // Stop during a pause must clear the pause too. Otherwise Play would resume the old song
    // rather than hand over song 1 from its beginning.
    playback_.PauseAction();
    playback_.StopAction();
    EXPECT_FALSE(playback_.SongActive());
    EXPECT_FALSE(playback_.Paused());
    EXPECT_EQ(display_.trackNumbers.back(), 3);
    const size_t handed = player_.handedOver.size();
    playback_.PlayAction();
    ASSERT_EQ(player_.handedOver.size(), handed + 1) << "the first song is handed over anew";
    EXPECT_EQ(player_.file, kSong1);
    EXPECT_EQ(player_.position, 0);
}

TEST_F(Playback, TimeDisplay) {
    Switches sw(false, true);
    // The fraction is dropped, not rounded: 205.9 gives 205 whole seconds. The length is set
    // before the song is opened, so it is known at once.
    player_.durations[kSong1] = 205.9;
    playback_.OnTimer();
    // The idle text is five blanks, as wide as "00:00".
    EXPECT_EQ(playback_.ElapsedText(), "     ") << "no tick effect while idle";
    EXPECT_EQ(display_.timeShown, 0);

    playback_.OpenEntry(kSong1, "");
    EXPECT_EQ(playback_.SongSeconds(), 205);
    struct Case {
        double position;
        const char* elapsed;
        const char* remaining;
    };
    // At 62.7 the elapsed time reads 62 s, 01:02, and 205 - 62 = 143 s are left, 02:23. Past the
    // end the time left stays at 00:00 instead of going negative, and from 100 minutes on the text
    // grows to three minute digits.
    for (const Case c : {Case{62.7, "01:02", "02:23"}, Case{0, "00:00", "03:25"},
                         Case{300, "05:00", "00:00"}, Case{6000, "100:00", "00:00"}}) {
        player_.position = c.position;
        playback_.OnTimer();
        EXPECT_EQ(playback_.ElapsedText(), c.elapsed) << c.position;
        EXPECT_EQ(playback_.RemainingText(), c.remaining) << c.position;
    }
    // One display update for each of the four ticks in the loop; the tick while idle added none.
    EXPECT_EQ(display_.timeShown, 4);
    playback_.SetShowElapsed(true);
    EXPECT_EQ(playback_.TimeText(), "100:00");

    // A song whose length is unknown shows no time left.
    playback_.NextAction();
    playback_.OpenEntry("C:\\Music\\2.mp3", "");
    playback_.PlayAction();
    ASSERT_EQ(player_.file, kSong2);
    EXPECT_EQ(playback_.SongSeconds(), 0);
    // With a length of 0, subtracting the position would give a negative time, so both positions
    // must read 00:00.
    for (double pos : {1.0, 30.0}) {
        player_.position = pos;
        playback_.OnTimer();
        EXPECT_EQ(playback_.RemainingText(), "00:00");
    }
    // Until the player learns it later, as it does for mp3 files.
    player_.LearnDuration(90);
    // The position is still 30 from the loop, so a length of 90 leaves 60 s, 01:00.
    playback_.OnTimer();
    EXPECT_EQ(playback_.RemainingText(), "01:00");
}

TEST_F(Playback, NowPlayingTitleAndLamp) {
    struct Case {
        std::string path;
        std::string window;
        std::string title;
        // Expected both from FormatCode and as the newest lamp shown. An ending that sets no lamp
        // of its own repeats the number of the row before.
        int lamp;
    };
    // The rows share one playback_ and depend on their order, since the lamp carries over. The
    // title loses its last four characters whatever they are: "Track.au" gives "Trac", "tune.midi"
    // gives "tune." and "abc" gives nothing. Only the newer endings are cut at their true length,
    // so "Song.flac" gives "Song" while "Song.flacx" falls back to four characters and gives
    // "Song.f". Upper and lower case make no difference to the lamp or the cut.
    const Case cases[] = {
        {"C:\\Music\\a.mp3", "Quaverly! - a.mp3", "a", 3},
        {"C:\\Music\\Song.aif", "Quaverly! - Song.aif", "Song", 3},  // keeps the previous lamp
        {"C:\\Track.au", "Quaverly! - Track.au", "Trac", 1},
        {"C:\\x\\y.WAV", "Quaverly! - y.WAV", "y", 1},
        {"D:\\tune.Snd", "Quaverly! - tune.Snd", "tune", 1},
        {"tune.midi", "Quaverly! - tune.midi", "tune.", 2},
        {"C:\\a.rmi", "Quaverly! - a.rmi", "a", 2},
        {"C:\\b.wma", "Quaverly! - b.wma", "b", 4},
        {"C:\\abc", "Quaverly! - abc", "", 4},
        // Today's endings go whole and leave the lamp as it was.
        {"C:\\Music\\Song.flac", "Quaverly! - Song.flac", "Song", 4},
        {"C:\\Song.OPUS", "Quaverly! - Song.OPUS", "Song", 4},
        {"C:\\Song.wv", "Quaverly! - Song.wv", "Song", 4},
        {"C:\\Song.Ogg", "Quaverly! - Song.Ogg", "Song", 4},
        {"C:\\a.b.m4a", "Quaverly! - a.b.m4a", "a.b", 4},
        {"C:\\.flac", "Quaverly! - .flac", "", 4},
        {"C:\\x.mp3", "Quaverly! - x.mp3", "x", 3},
        {"C:\\Song.aac", "Quaverly! - Song.aac", "Song", 3},
        {"C:\\Song.flacx", "Quaverly! - Song.flacx", "Song.f", 3},  // not one of them
        {"", "Quaverly! (idle)", "", 0},
    };
    for (const Case& c : cases) {
        // Called directly with a path, so the songs need neither exist nor be queued.
        playback_.ShowNowPlaying(c.path);
        EXPECT_EQ(display_.windowTitle, c.window) << c.path;
        EXPECT_EQ(playback_.TitleText(), c.title) << c.path;
        EXPECT_EQ(display_.scrollerTitle, c.title) << c.path;
        EXPECT_EQ(display_.staticTitle, c.title) << c.path;
        EXPECT_EQ(playback_.FormatCode(), c.lamp) << c.path;
        EXPECT_EQ(display_.lamps.back(), c.lamp) << c.path;
    }
}

TEST_F(Playback, OpenEntryIdleAndWhilePlaying) {
    Switches sw(false, true);
    // Put into the list behind playback_'s back, so that a count of 1 after opening proves the old
    // queue was replaced; appending would give 2.
    list_.Add("C:\\Music\\old.mp3");
    playback_.OpenEntry("1.mp3", "C:\\Music\\");
    EXPECT_EQ(list_.Count(), 1) << "opening while idle starts a new list";
    EXPECT_EQ(playback_.SongsLeft(), 1);
    EXPECT_EQ(player_.file, kSong1);
    EXPECT_EQ(playback_.LastOpenedPath(), "1.mp3");

    // A full path wins over the folder passed with it.
    playback_.OpenEntry("C:\\Music\\2.mp3", "D:\\Elsewhere\\");
    EXPECT_EQ(playback_.SongsLeft(), 2);
    EXPECT_EQ(list_.PathAt(1), kSong2);
    EXPECT_EQ(player_.handedOver.size(), 1u) << "playback is unchanged";
    // While a song plays, a playlist is appended: 2 + 3 = 5 songs left. The counter is updated
    // once for the whole playlist, not once for each song in it.
    playback_.OpenEntry("three.m3u", "C:\\Music\\");
    EXPECT_EQ(playback_.SongsLeft(), 5);
    EXPECT_EQ(display_.trackNumbers, (std::vector<int>{1, 2, 5}));

    // A folder is queued like a song; it is not checked.
    playback_.OpenEntry("C:\\Music\\", "");
    EXPECT_EQ(playback_.SongsLeft(), 6);
}

// A playlist that cannot be opened (missing, a dangling link, a folder named
// like one, a file larger than any playlist, an XSPF file that is no XSPF
// document, whatever songs it names before it breaks off) is reported and leaves the
// queue and the counter as they were, idle or playing.
TEST_F(Playback, UnopenablePlaylistWarnsAndChangesNothing) {
    Switches sw(false, true);
    // The link's target is never created, so the name exists in the folder but opening it fails.
    ASSERT_EQ(::symlink(drive_.File("Music/nowhere.m3u").c_str(),
                        drive_.File("Music/dangling.m3u").c_str()),
              0);
    MakeDirs(drive_.File("Music/folder.m3u"));
    // Far larger than memory, and no bytes on the disk: sparse files.
    WriteFile(drive_.File("Music/cut.xspf"),
              "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\"><trackList><track>"
              "<location>1.mp3</location></track>");
    // Well-formed markup with the wrong root element; the capital ending also checks that the kind
    // of playlist is recognised in either case.
    WriteFile(drive_.File("Music/page.XSPF"), "<html><body>1.mp3</body></html>");
    WriteFile(drive_.File("Music/text.xspf"), "1.mp3\r\n");
    for (const char* name : {"Music/big.m3u", "Music/big.pls", "Music/big.xspf"}) {
        WriteFile(drive_.File(name), "1.mp3\r\n");
        // Growing a file with truncate writes no data. The shift must be done in off_t, because
        // 100 << 30 does not fit in a 32-bit int.
        ASSERT_EQ(::truncate(drive_.File(name).c_str(), off_t{100} << 30), 0) << name;
    }
    const std::pair<const char*, const char*> cases[] = {
        {"gone.M3U", "Cannot open m3u file"},   {"dangling.m3u", "Cannot open m3u file"},
        {"folder.m3u", "Cannot open m3u file"}, {"gone.pls", "Cannot open pls file"},
        {"big.m3u", "Cannot open m3u file"},    {"big.pls", "Cannot open pls file"},
        {"big.xspf", "Cannot open xspf file"},  {"gone.xspf", "Cannot open xspf file"},
        {"cut.xspf", "Cannot open xspf file"},  {"page.XSPF", "Cannot open xspf file"},
        {"text.xspf", "Cannot open xspf file"},
    };
    for (const auto& [name, message] : cases) {
        // Fresh objects for each case, so the warnings and track numbers start empty and the exact
        // comparisons below hold. playback is declared last and so destroyed before the objects it
        // uses.
        CPlayList list;
        RecordingDisplay display;
        FakePlayer player;
        CPlayback playback{player, list, display};
        // Songs queued but not playing. Opening while idle normally starts a new list, so a count
        // of 2 shows that the queue is not cleared before the playlist has been read.
        list.Add(kSong1);
        list.Add(kSong2);
        playback.OpenEntry(name, "C:\\Music\\");
        EXPECT_EQ(display.warnings, (std::vector<std::string>{message})) << name;
        EXPECT_EQ(list.Count(), 2) << name << ": the idle queue is kept";
        EXPECT_TRUE(display.trackNumbers.empty()) << name;
        EXPECT_TRUE(player.handedOver.empty()) << name;
        EXPECT_FALSE(playback.SongActive()) << name;

        // While a song plays the queue and the counter stay too.
        playback.OpenEntry("three.m3u", "C:\\Music\\");
        // Were no song active, the rest would only repeat the idle case.
        ASSERT_TRUE(playback.SongActive());
        ASSERT_EQ(playback.SongsLeft(), 3);
        playback.OpenEntry(name, "C:\\Music\\");
        EXPECT_EQ(list.Count(), 3) << name;
        EXPECT_EQ(playback.SongsLeft(), 3) << name;
        EXPECT_EQ(display.trackNumbers, (std::vector<int>{3})) << name;
        // One warning for each of the two failed attempts; opening three.m3u in between adds none.
        EXPECT_EQ(display.warnings.size(), 2u) << name;
    }
}

// A playlist dropped from another folder names the songs beside it; the
// folder the jukebox browses is only the fall-back.
TEST_F(Playback, DroppedM3uFindsItsSongsBesideIt) {
    Switches sw(false, true);
    MakeDirs(drive_.File("Lists/Sub"));
    // 1.mp3 now exists both here and in C:\Music, which lets the test see which folder is searched
    // first.
    for (const char* n : {"Lists/x.mp3", "Lists/Sub/y.mp3", "Lists/1.mp3"})
        WriteFile(drive_.File(n), "SONG");
    // Five entries but four songs: none.mp3 is in neither folder and is left out of the queue,
    // while 4.mp3 is found only in C:\Music.
    WriteFile(drive_.File("Lists/mix.m3u"),
              "x.mp3\r\nSub\\y.mp3\r\n1.mp3\r\n4.mp3\r\nnone.mp3\r\n");
    playback_.OpenEntry("C:\\Lists\\mix.m3u", "C:\\Music\\");
    EXPECT_EQ(list_.Count(), 4);
    EXPECT_EQ(list_.PathAt(0), "C:\\Lists\\x.mp3");
    EXPECT_EQ(list_.PathAt(1), "C:\\Lists\\Sub\\y.mp3");
    EXPECT_EQ(list_.PathAt(2), "C:\\Lists\\1.mp3") << "beside the playlist wins";
    EXPECT_EQ(list_.PathAt(3), "C:\\Music\\4.mp3") << "then the browsed folder";
    EXPECT_EQ(playback_.SongsLeft(), 4);
    EXPECT_EQ(display_.trackNumbers, (std::vector<int>{4}));
    EXPECT_EQ(player_.file, "C:\\Lists\\x.mp3");
}

TEST_F(Playback, UnplayableSongsAreSkipped) {
    Switches sw(false, true);
    WriteFile(drive_.File("Music/empty.mp3"), "");
    WriteFile(drive_.File("Music/notes.mp3"), "just some text that is not a song");
    // Songs are queued unchecked, so all five enter the list; that three of them cannot be played
    // shows only when their turn comes.
    for (const char* n : {"1.mp3", "empty.mp3", "missing.mp3", "notes.mp3", "2.mp3"})
        playback_.OpenEntry(n, "C:\\Music\\");
    // A single end of song 1 carries playback past all three bad entries to 2.mp3.
    player_.Finish();
    EXPECT_EQ(player_.file, kSong2);
    EXPECT_EQ(player_.state, Playing);
    EXPECT_TRUE(playback_.SongActive());
    EXPECT_EQ(display_.trackNumbers.back(), 1);
    player_.Finish();
    EXPECT_FALSE(playback_.SongActive());
    // The bad songs count as well: each is handed to the player before it is passed over.
    EXPECT_EQ(player_.handedOver.size(), 5u);
}

TEST_F(Playback, NothingPlayableWithRepeatStopsAfterOnePass) {
    Switches sw(true, true);
    WriteFile(drive_.File("Music/empty.mp3"), "");
    // The ending of three.m3u.txt is not a playlist's, so it is queued as a song, and no such file
    // exists.
    for (const char* n : {"empty.mp3", "missing.mp3", "three.m3u.txt"})
        playback_.OpenEntry(n, "C:\\Music\\");
    // With repeat on, a list of nothing but bad songs could go round forever. Three failures for
    // three entries mean one full pass, after which the jukebox goes idle with the cursor back at
    // 0.
    const int delivered = player_.Pump();
    EXPECT_EQ(delivered, 3);
    EXPECT_EQ(player_.handedOver.size(), 3u);
    EXPECT_FALSE(playback_.SongActive());
    EXPECT_EQ(display_.windowTitle, "Quaverly! (idle)");
    EXPECT_EQ(display_.trackNumbers.back(), 3);
    EXPECT_EQ(list_.Cursor(), 0);

    // Playing again tries the list once more, and a good song among bad ones
    // keeps the jukebox going round.
    std::vector<std::string> songs;
    // The paths are copied out first because ReplaceQueue rewrites the list they come from.
    for (int i = 0; i < list_.Count(); ++i) songs.push_back(list_.PathAt(i));
    songs.push_back(kSong1);
    playback_.ReplaceQueue(songs);
    playback_.PlayAction();
    player_.Pump();
    EXPECT_EQ(player_.file, kSong1);
    EXPECT_EQ(player_.state, Playing);
    // The three bad songs fail again before song 1 comes round. That must not count as a fruitless
    // pass, since a song has played in between.
    player_.Finish();
    EXPECT_EQ(player_.file, kSong1);
    EXPECT_TRUE(playback_.SongActive());
}

TEST_F(Playback, TheNextSongIsTakenUpWithoutAGap) {
    Switches sw(false, true);
    playback_.OpenEntry("three.m3u", "C:\\Music\\");
    // next is the song the player holds ready to follow by itself. It is set as soon as the
    // current song starts, and renewed after each change of song.
    EXPECT_EQ(player_.next, kSong2);
    player_.FinishWithoutAGap();
    EXPECT_EQ(player_.file, kSong2);
    EXPECT_EQ(player_.handedOver.size(), 1u) << "the next song was not handed over";
    EXPECT_EQ(display_.windowTitle, "Quaverly! - 2.mp3");
    EXPECT_EQ(display_.recordChangers, 2);
    EXPECT_EQ(player_.next, kSong3);
    player_.FinishWithoutAGap();
    EXPECT_EQ(player_.file, kSong3);
    EXPECT_EQ(player_.next, "") << "nothing follows the last song without repeat";
    player_.FinishWithoutAGap();
    // Every song's end ran once: 3, 2, 1, then the list again.
    EXPECT_EQ(display_.trackNumbers, (std::vector<int>{3, 2, 1, 3}));
    EXPECT_FALSE(playback_.SongActive());
    EXPECT_EQ(display_.windowTitle, "Quaverly! (idle)");
    EXPECT_EQ(playback_.RemainingText(), "00:00");
    EXPECT_EQ(player_.handedOver.size(), 1u);
    EXPECT_EQ(player_.next, "");
}

TEST_F(Playback, RepeatWrapsWithoutAGap) {
    Switches sw(true, true);
    playback_.OpenEntry("three.m3u", "C:\\Music\\");
    player_.FinishWithoutAGap();
    player_.FinishWithoutAGap();
    // Song 3 is playing, so with repeat the song held ready is already the first of the list.
    EXPECT_EQ(player_.next, kSong1);
    player_.FinishWithoutAGap();
    EXPECT_EQ(player_.file, kSong1);
    EXPECT_EQ(display_.trackNumbers.back(), 3);
    EXPECT_TRUE(playback_.SongActive());
    EXPECT_EQ(player_.handedOver.size(), 1u);
    EXPECT_EQ(player_.next, kSong2);
}

TEST_F(Playback, TheTransportInTheLastSecond) {
    Switches sw(false, true);
    // Stop: the prepared song is withdrawn, and Play starts the list anew.
    playback_.OpenEntry("three.m3u", "C:\\Music\\");
    ASSERT_EQ(player_.next, kSong2);
    playback_.StopAction();
    // nextSettings keeps each value given to the player; an empty one as the latest shows that
    // Stop took the prepared song back. Left in place, it could still sound after Stop.
    EXPECT_EQ(player_.nextSettings.back(), "");
    EXPECT_FALSE(playback_.SongActive());
    playback_.PlayAction();
    EXPECT_EQ(player_.file, kSong1);
    EXPECT_EQ(player_.next, kSong2);

    // Next: the next song is handed over, and the one after is prepared.
    playback_.NextAction();
    EXPECT_EQ(player_.file, kSong2);
    EXPECT_EQ(player_.next, kSong3);

    // Previous: back to the first, with the second prepared again.
    playback_.PreviousAction();
    EXPECT_EQ(player_.file, kSong1);
    EXPECT_EQ(player_.next, kSong2);

    // Pause and resume: the prepared song still follows.
    playback_.PauseAction();
    EXPECT_EQ(player_.next, kSong2);
    playback_.PlayAction();
    player_.FinishWithoutAGap();
    EXPECT_EQ(player_.file, kSong2);
    EXPECT_FALSE(playback_.Paused());
}

TEST_F(Playback, WithoutAutoplayNothingIsTakenUp) {
    Switches sw(false, false);
    player_.SetAutoStart(false);
    playback_.OpenEntry("three.m3u", "C:\\Music\\");
    playback_.PlayAction();
    // A prepared song would start by itself when the current one ends, which autoplay off forbids.
    // So none is set, and song 2 arrives by an ordinary second hand-over.
    EXPECT_EQ(player_.next, "");
    player_.FinishWithoutAGap();
    EXPECT_EQ(player_.file, kSong2);
    EXPECT_EQ(player_.handedOver.size(), 2u);
    EXPECT_EQ(player_.state, Stopped) << "the next song waits for Play as before";
}

TEST_F(Playback, AnUnplayableNextSongIsSkipped) {
    Switches sw(false, true);
    WriteFile(drive_.File("Music/empty.mp3"), "");
    for (const char* n : {"1.mp3", "empty.mp3", "2.mp3"}) playback_.OpenEntry(n, "C:\\Music\\");
    // The next song is prepared without a check that it can be played.
    EXPECT_EQ(player_.next, "C:\\Music\\empty.mp3");
    player_.FinishWithoutAGap();
    EXPECT_EQ(player_.file, kSong2);
    EXPECT_EQ(player_.state, Playing);
    EXPECT_EQ(display_.trackNumbers.back(), 1);
    // The empty file could not be taken up, so it went through the ordinary hand-over, failed
    // there and was passed over, which makes three hand-overs in all.
    EXPECT_EQ(player_.handedOver,
              (std::vector<std::string>{kSong1, "C:\\Music\\empty.mp3", kSong2}));
}

TEST_F(Playback, AListChangedInTheLastMomentIsFollowed) {
    Switches sw(false, true);
    playback_.OpenEntry("three.m3u", "C:\\Music\\");
    ASSERT_EQ(player_.next, kSong2);
    // The cursor moves on without the player being told (as the playlist
    // editor may leave it); the song the list gives is handed over.
    list_.SetCursor(2);
    player_.FinishWithoutAGap();
    EXPECT_EQ(player_.file, kSong3);
    EXPECT_EQ(player_.handedOver, (std::vector<std::string>{kSong1, kSong3}));
    EXPECT_EQ(display_.windowTitle, "Quaverly! - 3.mp3");
}

// Playlists of other players, dropped while the jukebox browses another
// folder: their relative entries are songs beside the playlist.
TEST_F(Playback, M3u8AndPlsFilesQueueTheirSongsInOrder) {
    Switches sw(false, true);
    // An empty folder to browse, so the relative entries can only be found beside the playlists.
    MakeDirs(drive_.File("Browsed"));
    WriteFile(drive_.File("Music/other.M3U8"),
              "#EXTM3U\n#EXTINF:-1,2\n2.mp3\n#EXTINF:-1,1\n1.mp3\n");
    // File2 stands before File1 on purpose: the numbers set the order, not the lines, so 3.mp3 is
    // queued ahead of 1.mp3.
    WriteFile(drive_.File("Music/other.pls"),
              "[playlist]\r\nNumberOfEntries=2\r\nFile2=1.mp3\r\nFile1=C:\\Music\\3.mp3\r\n");
    playback_.OpenEntry("C:\\Music\\other.M3U8", "C:\\Browsed\\");
    EXPECT_EQ(display_.windowTitle, "Quaverly! - 2.mp3");
    // Song 2 is playing by now, so these two songs are appended to the two already queued.
    playback_.OpenEntry("C:\\Music\\other.pls", "C:\\Browsed\\");
    EXPECT_EQ(list_.Count(), 4);
    EXPECT_EQ(std::vector<std::string>(
                  {list_.PathAt(0), list_.PathAt(1), list_.PathAt(2), list_.PathAt(3)}),
              (std::vector<std::string>{kSong2, kSong1, kSong3, kSong1}));
    EXPECT_EQ(playback_.SongsLeft(), 4);
    EXPECT_EQ(display_.trackNumbers, (std::vector<int>{2, 4}));
    EXPECT_EQ(playback_.LastOpenedPath(), "C:\\Music\\other.pls");
    EXPECT_TRUE(display_.warnings.empty());
}

TEST_F(Playback, PlsThatCannotBeOpenedWarnsLikeAnM3u) {
    Switches sw(false, true);
    MakeDirs(drive_.File("Music/folder.pls"));
    for (const char* n : {"gone.pls", "folder.pls", "gone.m3u8"})
        playback_.OpenEntry(n, "C:\\Music\\");
    // The message goes by the kind of playlist, and a missing m3u8 file is reported as m3u.
    EXPECT_EQ(display_.warnings,
              (std::vector<std::string>{"Cannot open pls file", "Cannot open pls file",
                                        "Cannot open m3u file"}));
    EXPECT_EQ(list_.Count(), 0);
    EXPECT_TRUE(player_.handedOver.empty());
}

}  // namespace

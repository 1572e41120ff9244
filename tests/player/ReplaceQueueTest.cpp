// The playlist editor's OK as the sequencing takes it: the edited list
// replaces the play list, the counter and the cursor follow the edit, and
// the song being played goes on untouched.
#include <gtest/gtest.h>

#include <algorithm>

#include "PlaybackFixture.h"
#include "platform/DriveMap.h"
#include "player/Playback.h"
#include "playlist/PlayList.h"
#include "support/TestSupport.h"

using namespace testsupport;
using player::CPlayback;
using testsupport::Switches;
using enum player::PlayState;
using Songs = std::vector<std::string>;

namespace {

const Songs kFive = {"C:\\Music\\1.mp3", "C:\\Music\\2.mp3", "C:\\Music\\3.mp3", "C:\\Music\\4.mp3",
                     "C:\\Music\\5.mp3"};

// C:\ is a temporary folder holding the five songs of kFive.
class ReplaceQueue : public playbacktest::PlaybackFixture {
protected:
    void SetUp() override {
        for (const char* n : {"1.mp3", "2.mp3", "3.mp3", "4.mp3", "5.mp3"})
            drive_.AddSong(std::string("Music/") + n);
    }

    // The five songs queued and song `current` (1 to 5) playing, reached
    // with the next button as a person would; 0 for the jukebox stopped
    // after they were queued, with nothing taken yet.
    void PlayFive(int current) {
        for (const std::string& song : kFive) playback_.OpenEntry(song, "");
        if (current == 0)
            playback_.StopAction();
        for (int k = 1; k < current; ++k) playback_.NextAction();
        ASSERT_EQ(list_.Cursor(), current);
        ASSERT_EQ(playback_.SongsLeft(), current == 0 ? 5 : 6 - current);
        display_.trackNumbers.clear();
    }
    Songs Queue() const {
        Songs out;
        for (int i = 0; i < list_.Count(); ++i) out.push_back(list_.PathAt(i));
        return out;
    }
    static Songs Without(std::initializer_list<int> deleted) {
        Songs out;
        for (int i = 0; i < static_cast<int>(kFive.size()); ++i)
            if (std::find(deleted.begin(), deleted.end(), i) == deleted.end())
                out.push_back(kFive[static_cast<size_t>(i)]);
        return out;
    }
};

TEST_F(ReplaceQueue, ReorderingKeepsTheCounterAndTheCursorUnlessItStoodAfterTheLast) {
    Switches sw(false, true);
    struct Case {
        int current, songsLeft, cursorAfter;
    } cases[] = {{1, 5, 1}, {3, 3, 3}, {5, 1, 0}, {0, 5, 0}};
    for (const Case& c : cases) {
        PlayFive(c.current);
        const Songs moved = {kFive[1], kFive[0], kFive[2], kFive[3], kFive[4]};
        playback_.ReplaceQueue(moved);
        EXPECT_EQ(Queue(), moved) << "song " << c.current;
        EXPECT_EQ(playback_.SongsLeft(), c.songsLeft) << "song " << c.current;
        EXPECT_EQ(list_.Cursor(), c.cursorAfter) << "song " << c.current;
        EXPECT_EQ(display_.trackNumbers, std::vector<int>{c.songsLeft}) << "song " << c.current;
        playback_.StopAction();
        list_.Clear();
    }
}

TEST_F(ReplaceQueue, TheSongPlayingFirstMovedOneDownIsTheNextToPlay) {
    Switches sw(false, true);
    PlayFive(1);
    playback_.ReplaceQueue({kFive[1], kFive[0], kFive[2], kFive[3], kFive[4]});
    EXPECT_EQ(player_.file, kFive[0]) << "the song playing plays on";
    // The prepared next song follows the edit at once.
    EXPECT_EQ(player_.next, kFive[0]);
    playback_.NextAction();
    EXPECT_EQ(player_.file, kFive[0]);
    EXPECT_EQ(list_.Cursor(), 2);
}

TEST_F(ReplaceQueue, DeletionsCountTheSongsLeftAnewFromTheCursor) {
    Switches sw(false, true);
    struct Case {
        const char* name;
        int current;
        std::initializer_list<int> deleted;
        int songsLeft, cursorAfter;
    } cases[] = {
        // The fifth plays, two deleted: one song left, the cursor at 0.
        {"fifth playing", 5, {0, 1}, 1, 0},
        {"second playing, one after it deleted", 2, {3}, 3, 2},
        {"second playing, itself deleted", 2, {1}, 3, 2},
        {"nothing taken yet", 0, {4}, 4, 0},
        {"all deleted", 3, {0, 1, 2, 3, 4}, 0, 0},
    };
    for (const Case& c : cases) {
        PlayFive(c.current);
        const Songs edited = Without(c.deleted);
        playback_.ReplaceQueue(edited);
        EXPECT_EQ(Queue(), edited) << c.name;
        EXPECT_EQ(playback_.SongsLeft(), c.songsLeft) << c.name;
        EXPECT_EQ(list_.Cursor(), c.cursorAfter) << c.name;
        EXPECT_EQ(display_.trackNumbers, std::vector<int>{c.songsLeft}) << c.name;
        playback_.StopAction();
        list_.Clear();
    }
}

TEST_F(ReplaceQueue, TheSongPlayingIsNotTouched) {
    Switches sw(false, true);
    PlayFive(2);
    playback_.PauseAction();
    const size_t handed = player_.handedOver.size();
    const int stops = player_.stops;
    playback_.ReplaceQueue(Without({0, 1, 2, 3, 4}));
    EXPECT_TRUE(playback_.SongActive());
    EXPECT_TRUE(playback_.Paused());
    EXPECT_EQ(player_.state, Paused);
    EXPECT_EQ(player_.file, kFive[1]);
    EXPECT_EQ(player_.handedOver.size(), handed);
    EXPECT_EQ(player_.stops, stops);
    EXPECT_EQ(display_.windowTitle, "Quaverly! - 2.mp3");
}

TEST_F(ReplaceQueue, AfterTheEditTheListEndsWhereTheEditSays) {
    Switches sw(false, true);
    // The fifth plays and two are deleted: the next press ends the playing.
    PlayFive(5);
    playback_.ReplaceQueue(Without({0, 1}));
    playback_.NextAction();
    EXPECT_FALSE(playback_.SongActive());
    EXPECT_EQ(display_.windowTitle, "Quaverly! (idle)");
    EXPECT_EQ(playback_.SongsLeft(), 3);

    // Everything deleted: the song plays on to its end, nothing follows it,
    // not even without a gap, and the counter stays blank.
    playback_.StopAction();
    list_.Clear();
    PlayFive(3);
    playback_.ReplaceQueue({});
    EXPECT_EQ(player_.next, "");
    EXPECT_EQ(player_.state, Playing);
    playback_.SongEnded(player::EndReason::ReachedEnd);
    EXPECT_FALSE(playback_.SongActive());
    EXPECT_EQ(display_.trackNumbers.back(), 0);
    EXPECT_EQ(display_.windowTitle, "Quaverly! (idle)");
}

TEST_F(ReplaceQueue, ASongDeletedIsNotTakenUpWithoutAGap) {
    Switches sw(false, true);
    PlayFive(1);
    ASSERT_EQ(player_.next, kFive[1]);
    playback_.ReplaceQueue(Without({1}));
    EXPECT_EQ(player_.next, kFive[2]);
    // With autoplay off nothing is prepared, before the edit or after it.
    Switches off(false, false);
    playback_.ReplaceQueue(Without({1, 2}));
    EXPECT_EQ(player_.next, "");
}

}  // namespace
